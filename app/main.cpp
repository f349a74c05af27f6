#include "QuillonApplication.h"
#include "frmMain.h"

int main(int argc, char** argv) {
    TQuillonApplication application(argc, argv);
    TfmMain window;
    window.show();
    return application.exec();
}
