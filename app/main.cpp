#include "QuillonApplication.h"
#include "frmMain.h"

#include "platform/text/FileNames.h"

int main(int argc, char** argv) {
    TQuillonApplication application(argc, argv);
    // The application object has taken its own options out of argv: what is
    // left names a record file to open at start.
    const QString file = argc > 1 ? DecodeFileName(argv[1]) : QString();
    return application.Run([&application, &file] {
        TfmMain window;
        window.show();
        // A file that cannot be read shows its error; the window stays.
        if (!file.isEmpty())
            TQuillonApplication::RunHandler([&] { window.OpenMessageFile(file); });
        return application.exec();
    });
}
