// Draws the main window offscreen and writes it to a PNG: for checking the
// layout by eye and for the screenshots in the README.
//
//   quillon-screenshot [--file PATH] [--row N] [--segment INDEX] [--size WxH] --out PNG
//
// --file opens PATH through File > Open; --row selects that row of the record
// list as a click would; --segment picks an item of the segment combo as the
// user would; --size resizes the window's client area first.

#include "MessageGrid.h"
#include "OpenDialog.h"
#include "QuillonApplication.h"
#include "frmMain.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

// Answers the file-open dialog with a path given on the command line.
class TGivenFile : public TOpenDialog {
public:
    TGivenFile(QObject* Owner, const QString& Path) : TOpenDialog(Owner) { SetFileName(Path); }
    bool Execute(QWidget*) override { return true; }
};

struct TOptions {
    QString File;
    int Row = 0;
    int Segment = -2;
    QSize Size;
    QString Out;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: quillon-screenshot [--file PATH] [--row N] [--segment INDEX] "
                         "[--size WxH] --out PNG\n");
    std::exit(2);
}

TOptions ParseOptions(const QStringList& Args) {
    TOptions options;
    for (qsizetype i = 1; i < Args.size(); ++i) {
        const QString& arg = Args[i];
        if (i + 1 >= Args.size())
            Usage();
        const QString value = Args[++i];
        if (arg == u"--file") {
            options.File = QFileInfo(value).absoluteFilePath();
        } else if (arg == u"--row") {
            options.Row = value.toInt();
        } else if (arg == u"--segment") {
            options.Segment = value.toInt();
        } else if (arg == u"--size") {
            const QStringList parts = value.split(u'x');
            if (parts.size() != 2)
                Usage();
            options.Size = QSize(parts[0].toInt(), parts[1].toInt());
        } else if (arg == u"--out") {
            options.Out = value;
        } else {
            Usage();
        }
    }
    if (options.Out.isEmpty())
        Usage();
    return options;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TQuillonApplication application(argc, argv);
    application.ExceptionPresenter = [](const QString& Message) {
        std::fprintf(stderr, "error: %s\n", qPrintable(Message));
    };
    const TOptions options = ParseOptions(application.arguments());

    TfmMain window;
    if (options.Size.isValid())
        window.resize(window.size() - window.centralWidget()->size() + options.Size);
    window.show();
    QApplication::processEvents();

    if (!options.File.isEmpty()) {
        window.SetOpenDialog(new TGivenFile(&window, options.File));
        window.miOpen->trigger();
    }
    if (options.Segment >= -1) {
        window.cbSegment->setCurrentIndex(options.Segment);
        emit window.cbSegment->activated(options.Segment);
    }
    if (options.Row > 0 && options.Row < window.grdMessage->RowCount())
        window.grdMessage->setCurrentIndex(window.grdMessage->Model()->index(options.Row - 1, 0));
    QApplication::processEvents();
    if (qEnvironmentVariableIsSet("QUILLON_SCREENSHOT_DEBUG"))
        for (QWidget* w : window.findChildren<QWidget*>())
            if (!w->objectName().isEmpty())
                std::fprintf(stderr, "%s %d,%d %dx%d %s\n", qPrintable(w->objectName()), w->x(),
                             w->y(), w->width(), w->height(), w->isVisible() ? "" : "hidden");

    if (!window.grab().save(options.Out, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(options.Out));
        return 1;
    }
    return 0;
}
