#include "QuillonApplication.h"
#include "frmMain.h"

int main(int argc, char** argv) {
    TQuillonApplication application(argc, argv);
    return application.Run([&application] {
        TfmMain window;
        window.show();
        return application.exec();
    });
}
