// Draws the main window offscreen and writes it to a PNG: for checking the
// layout by eye and for the screenshots in the README.
//
//   quillon-screenshot [--file PATH] [--segment INDEX] [--key KEY] [--execute] [--row N]
//                      [--only-bad] [--next-bad N] [--next-bad-field N] [--fixed-width-font]
//                      [--find TEXT] [--size WxH] --out PNG
//
// --file opens PATH through File > Open; --segment picks an item of the
// segment combo as the user would; --key types KEY into the key edit;
// --execute clicks Execute, fetching records from the records database;
// --row selects that row of the record list as a click would; --only-bad
// turns on View > Only Bad Records; --next-bad presses F8 (View > Next Bad
// Record) N times, then --next-bad-field F9 (View > Next Bad Field) N times;
// --fixed-width-font turns on View > Fixed-Width Font; --find opens Edit > Find
// and types TEXT; --size resizes the window's client area first. The picture is
// taken once every record has its verdict and every match of TEXT is counted.
// The window is created as the program creates it, so the site settings file
// must be found (beside a Brixholt.App folder in the tool's path, or in
// Brixholt.Cfg below the working folder). An error ends the tool with its
// message on standard error and the exit status 1.

#include "app/FindBar.h"
#include "app/MessageGrid.h"
#include "app/OpenDialog.h"
#include "app/QuillonApplication.h"
#include "app/RecordListFind.h"
#include "app/frmMain.h"
#include "retrieval/RecordRetrieval.h"

#include "platform/errors/Exception.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Answers the file-open dialog with a path given on the command line.
class TGivenFile : public TOpenDialog {
public:
    TGivenFile(QObject* AOwner, const QString& APath) : TOpenDialog(AOwner) { SetFileName(APath); }
    bool Execute(QWidget*) override { return true; }
};

struct TOptions {
    QString File;
    QString Key;
    bool Execute = false;
    int Row = 0;
    bool OnlyBad = false;
    int NextBad = 0;
    QString Find;
    int NextBadField = 0;
    bool FixedWidthFont = false;
    int Segment = -2;
    QSize Size;
    QString Out;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: quillon-screenshot [--file PATH] [--segment INDEX] [--key KEY] "
                         "[--execute] [--row N] [--only-bad] [--next-bad N] [--next-bad-field N] "
                         "[--fixed-width-font] [--find TEXT] [--size WxH] --out PNG\n");
    std::exit(2);
}

TOptions ParseOptions(const QStringList& AArgs) {
    TOptions options;
    for (qsizetype i = 1; i < AArgs.size(); ++i) {
        const QString& arg = AArgs[i];
        if (arg == u"--execute") {
            options.Execute = true;
            continue;
        }
        if (arg == u"--only-bad") {
            options.OnlyBad = true;
            continue;
        }
        if (arg == u"--fixed-width-font") {
            options.FixedWidthFont = true;
            continue;
        }
        if (i + 1 >= AArgs.size())
            Usage();
        const QString value = AArgs[++i];
        if (arg == u"--file") {
            options.File = QFileInfo(value).absoluteFilePath();
        } else if (arg == u"--key") {
            options.Key = value;
        } else if (arg == u"--row") {
            options.Row = value.toInt();
        } else if (arg == u"--next-bad") {
            options.NextBad = value.toInt();
        } else if (arg == u"--find") {
            options.Find = value;
        } else if (arg == u"--next-bad-field") {
            options.NextBadField = value.toInt();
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

// Draws the window as the options ask. An error raised on the way by a
// handler of the window is shown by the application object; it is raised
// again here, so that the tool ends with it.
int TakeScreenshot(const TOptions& AOptions, const std::optional<QString>& AFailure) {
    const auto check = [&AFailure] {
        if (AFailure)
            throw Exception(*AFailure);
    };
    // The files the tool opens are not the user's recent files.
    QTemporaryDir userConfig;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userConfig.path()));
    // A site only for a shot that fetches: files open without one.
    TfmMain window(AOptions.Execute ? std::make_unique<TRecordRetrieval>() : nullptr);
    if (AOptions.Size.isValid())
        window.resize(window.size() - window.centralWidget()->size() + AOptions.Size);
    window.show();
    QApplication::processEvents();
    check();

    if (!AOptions.File.isEmpty()) {
        window.SetOpenDialog(new TGivenFile(&window, AOptions.File));
        window.miOpen->trigger();
        check();
    }
    if (AOptions.Segment >= -1) {
        window.cbSegment->setCurrentIndex(AOptions.Segment);
        emit window.cbSegment->activated(AOptions.Segment);
    }
    if (!AOptions.Key.isNull())
        window.edRecordKey->setText(AOptions.Key);
    if (AOptions.Execute) {
        window.btnExecute->click();
        while (window.Fetching())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        check();
    }
    if (AOptions.Row > 0 && AOptions.Row < window.grdMessage->RowCount())
        window.grdMessage->setCurrentIndex(window.grdMessage->Model()->index(AOptions.Row - 1, 0));
    if (AOptions.OnlyBad)
        window.miOnlyBad->trigger();
    for (int i = 0; i < AOptions.NextBad; ++i)
        window.miNextBad->trigger();
    for (int i = 0; i < AOptions.NextBadField; ++i)
        window.miNextBadField->trigger();
    if (AOptions.FixedWidthFont)
        window.miFixedWidthFont->trigger();
    while (!window.grdMessage->Model()->Verdicts().IsComplete())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!AOptions.Find.isNull()) {
        window.miFind->trigger();
        window.pnlFind->edFind->setText(AOptions.Find);
        const TRecordFinder& finder = window.findChild<TRecordListFind*>()->Finder();
        while (finder.IsActive() && !finder.Matches().IsComplete())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QApplication::processEvents();
    check();
    if (qEnvironmentVariableIsSet("QUILLON_SCREENSHOT_DEBUG"))
        for (QWidget* w : window.findChildren<QWidget*>())
            if (!w->objectName().isEmpty())
                std::fprintf(stderr, "%s %d,%d %dx%d %s\n", qPrintable(w->objectName()), w->x(),
                             w->y(), w->width(), w->height(), w->isVisible() ? "" : "hidden");

    if (!window.grab().save(AOptions.Out, "PNG"))
        throw Exception(QStringLiteral("Cannot write %1").arg(AOptions.Out));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TQuillonApplication application(argc, argv);
    // There is no one to close an error box: the first error is kept instead.
    std::optional<QString> failure;
    application.ExceptionPresenter = [&failure](const QString& AMessage) {
        if (!failure)
            failure = AMessage;
    };
    const TOptions options = ParseOptions(application.arguments());
    return application.Run([&] { return TakeScreenshot(options, failure); });
}
