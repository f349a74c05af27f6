#include "app/QuillonApplication.h"
#include "app/SiteStart.h"
#include "app/frmMain.h"

#include "platform/os/Version.h"
#include "platform/text/FileNames.h"
#include "retrieval/RecordRetrieval.h"

#include <QStringList>
#include <cstring>

namespace {

const QString FilesOnlyOption = QStringLiteral("--files-only");

} // namespace

int main(int argc, char** argv) {
    // Answered before the application object exists: that one needs a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion("quillon") ? 0 : 1;
    TQuillonApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromUtf8(QuillonVersion()));
    // The application object has taken its own options out of argv: what is
    // left is --files-only, then a record file to open at start.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << DecodeFileName(argv[i]);
    const bool filesOnly = !arguments.isEmpty() && arguments.first() == FilesOnlyOption;
    if (filesOnly)
        arguments.removeFirst();
    const QString file = arguments.value(0);
    return application.Run([&application, &file, filesOnly] {
        // A site that fails ends the start before any window shows.
        TfmMain window(filesOnly ? nullptr : OpenSite());
        window.show();
        // A file that cannot be read shows its error; the window stays.
        if (!file.isEmpty())
            TQuillonApplication::RunHandler([&] { window.OpenMessageFile(file); });
        return application.exec();
    });
}
