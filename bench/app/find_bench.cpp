// Times Find in the main window on a file of a million records, offscreen.
// For each query, typed into the find bar while the first row is current:
//  - the time until the first match is selected and painted;
//  - the time until every match is counted;
//  - the longest the window's event loop went without a turn while counting
//    (once the first match is shown), as a timer that asks for a turn every
//    millisecond sees it: how long a paint or a key would have waited.
// Then the longest a key takes while each key typed drops the search before,
// F3 from a match, and Go to Line to the last record.
//
//   find_bench [--records N]
//
// The records are written to a temporary file first: every layout in turn,
// fixed-width and delimited, about one in ten faulty.

#include "app/FindBar.h"
#include "app/MessageGrid.h"
#include "app/QuillonApplication.h"
#include "app/RecordListFind.h"
#include "app/frmMain.h"
#include "bench/app/BenchWindow.h"
#include "bench/support/RecordGenerator.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QString WriteRecords(long ACount) {
    const QString path = QDir::temp().filePath(QStringLiteral("quillon-find-bench.txt"));
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        qFatal("cannot write %s", qPrintable(path));
    WriteRecords(SharedMatrices(), {.Count = ACount, .FaultyPercent = 10}, file);
    std::fclose(file);
    return path;
}

double Milliseconds(qint64 ANanoseconds) {
    return double(ANanoseconds) / 1e6;
}

// The processor time of the whole process, every thread, so far: beside the
// time that passed, it tells the search's own cost from waiting for a core
// on a busy machine.
double ProcessorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& AT) {
        return double(AT.tv_sec) * 1e3 + double(AT.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Counts the longest time between two turns of the event loop while it runs,
// as a timer asking for a turn every millisecond sees it.
class TLoopGaps {
public:
    TLoopGaps() {
        FTurns.setInterval(1);
        QObject::connect(&FTurns, &QTimer::timeout, [this] {
            const qint64 now = FClock.nsecsElapsed();
            FLongest = std::max(FLongest, now - FLast);
            FLast = now;
        });
        FClock.start();
        FTurns.start();
    }
    double LongestMilliseconds() const { return Milliseconds(FLongest); }
    // Counts from now on.
    void Restart() {
        FLast = FClock.nsecsElapsed();
        FLongest = 0;
    }

private:
    QElapsedTimer FClock;
    QTimer FTurns;
    qint64 FLast = 0;
    qint64 FLongest = 0;
};

// The longest gap of the idle event loop over Milliseconds: what the machine
// itself adds to every gap measured.
void MeasureIdleGaps(int AMilliseconds) {
    const TLoopGaps gaps;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < AMilliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("idle event loop for %d ms: longest gap %.1f ms\n", AMilliseconds,
                gaps.LongestMilliseconds());
}

struct TQueryCase {
    const char* What;
    TFindQuery Query;
};

// Runs the event loop from the moment the query is typed until every match
// is counted, with a timer asking for a turn every millisecond.
void MeasureQuery(TfmMain& AWindow, const TQueryCase& ACase) {
    TMessageGrid* grid = AWindow.grdMessage;
    TFindBar* bar = AWindow.pnlFind;
    const TRecordFinder& finder = AWindow.findChild<TRecordListFind*>()->Finder();
    bar->edFind->clear();
    bar->cbMatchCase->setChecked(ACase.Query.MatchCase);
    bar->cbRegularExpression->setChecked(ACase.Query.RegularExpression);
    grid->setCurrentIndex(grid->Model()->index(0, 0));
    QCoreApplication::processEvents();

    qint64 firstShown = -1;
    bool found = false;
    // The window selects the first match as soon as it hears of it.
    const auto connection = QObject::connect(&finder, &TRecordFinder::MatchesAdded,
                                             [&] { found = finder.Matches().Count() > 0; });
    const double processorBefore = ProcessorMilliseconds();
    TLoopGaps gaps;
    QElapsedTimer clock;
    clock.start();
    bar->edFind->setText(ACase.Query.Text);
    while (!finder.Matches().IsComplete() || (found && firstShown < 0)) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (found && firstShown < 0) {
            QCoreApplication::processEvents(); // its breakout and the list painted
            firstShown = clock.nsecsElapsed();
            gaps.Restart();
        }
    }
    const qint64 counted = clock.nsecsElapsed();
    const double processor = ProcessorMilliseconds() - processorBefore;
    QObject::disconnect(connection);

    std::printf("%-40s %7lld matches  first shown %s  counted %6.1f ms (processor %6.1f ms)  "
                "longest gap %5.1f ms\n",
                ACase.What, static_cast<long long>(finder.Matches().Count()),
                firstShown < 0
                    ? "     -   "
                    : qPrintable(QStringLiteral("%1 ms").arg(Milliseconds(firstShown), 6, 'f', 1)),
                Milliseconds(counted), processor, gaps.LongestMilliseconds());
}

// Types a text a key at a time, a typist's pause between keys: each key
// starts a search that drops the one before, its workers stopped first.
void MeasureTyping(TfmMain& AWindow, const char* AText) {
    TFindBar* bar = AWindow.pnlFind;
    bar->cbMatchCase->setChecked(false);
    bar->cbRegularExpression->setChecked(false);
    bar->edFind->clear();
    bar->edFind->setFocus();
    double longest = 0;
    for (const char* key = AText; *key; ++key) {
        QElapsedTimer handling;
        handling.start();
        QTest::keyClick(bar->edFind, *key);
        longest = std::max(longest, Milliseconds(handling.nsecsElapsed()));
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 30)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    std::printf("typing \"%s\" a key every 30 ms: the longest key took %.1f ms\n", AText, longest);
}

void MeasureMoves(TfmMain& AWindow) {
    TMessageGrid* grid = AWindow.grdMessage;
    const TRecordFinder& finder = AWindow.findChild<TRecordListFind*>()->Finder();
    while (!finder.Matches().IsComplete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    const int from = grid->Row();
    AWindow.miFindNext->trigger();
    QCoreApplication::processEvents();
    std::printf("F3 from row %d to row %d, once counted, painted: %.1f ms\n", from, grid->Row(),
                Milliseconds(clock.nsecsElapsed()));

    const qsizetype last = grid->Model()->LineCount();
    clock.restart();
    AWindow.miGoToLine->trigger();
    AWindow.pnlFind->edGoToLine->setText(QString::number(last));
    QTest::keyClick(AWindow.pnlFind->edGoToLine, Qt::Key_Return);
    QCoreApplication::processEvents();
    std::printf("Go to Line %lld, painted: %.1f ms (row %d)\n", static_cast<long long>(last),
                Milliseconds(clock.nsecsElapsed()), grid->Row());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TQuillonApplication application(argc, argv);
    const QStringList args = application.arguments();
    const qsizetype given = args.indexOf(u"--records"_s);
    const long records = given > 0 ? args.value(given + 1).toLong() : 1000000;
    const QString path = WriteRecords(records);
    TBenchWindow bench;
    TfmMain& window = bench.Window();
    window.SetOpenDialog(new TGivenFile(&window, path));
    window.miOpen->trigger();
    // The verdicts are judged in the background: let them end, so that only
    // the search competes with the window.
    while (!window.grdMessage->Model()->Verdicts().IsComplete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("%lld records, %.1f MiB; %u hardware threads\n",
                static_cast<long long>(window.grdMessage->Model()->LineCount()),
                double(QFileInfo(path).size()) / 1048576.0, std::thread::hardware_concurrency());
    window.miFind->trigger();
    MeasureIdleGaps(1000);

    const TQueryCase cases[] = {
        {"text, common (\"xyz\")", {QStringLiteral("xyz"), false, false}},
        {"text, rare (\"no known segment\")", {QStringLiteral("no known segment"), false, false}},
        {"text, Match Case, none (\"Quillon\")", {QStringLiteral("Quillon"), true, false}},
        {"regular expression (\"\\|[0-9]{4}\\|\")",
         {QStringLiteral("\\|[0-9]{4}\\|"), false, true}},
        {"regular expression, none (\"Z{5}\")", {QStringLiteral("Z{5}"), false, true}},
    };
    for (const TQueryCase& c : cases)
        MeasureQuery(window, c);
    MeasureTyping(window, "no known segment");
    MeasureMoves(window);

    QFile::remove(path);
    return 0;
}
