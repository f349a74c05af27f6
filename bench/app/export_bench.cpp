// Times writing the records of a big source to files, as the window's File >
// Export Check Results… and File > Save Records As… write them: on the
// export's worker thread, until the owner hears that the file is whole. While
// it runs, a timer in the owner's thread ticks every millisecond; the longest
// gap between two ticks tells whether the owner (the window) stays free.
// The worker's own processor time is given too, a figure that the load of
// other programs on the machine changes little. Memory: the peak resident
// size the export adds, against what the lines themselves take (the export
// reads them where they are, without a copy).
//
//   export_bench [--records N] [--runs N]
//
// The records (default a million, every layout in turn, fixed-width and
// delimited, about one in ten faulty) are generated into a temporary file and
// read as File > Open reads them.

#include "app/CheckResults.h"
#include "app/FileExport.h"
#include "app/SavedRecords.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/RecordGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

struct TRun {
    double Milliseconds;
    double WorkerCpuMilliseconds; // the worker's own processor time: what a quiet machine takes
    double LongestGapMilliseconds;
    long AddedPeakKiB;
};

double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

TRun Export(const QString& APath, qsizetype ACount, const TExportWriter& AWriter) {
    TFileExport exporter;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    bool done = false;
    QString error;
    QObject::connect(&exporter, &TFileExport::Finished, [&](const QString&, const QString& AError) {
        done = true;
        error = AError;
    });
    std::atomic<double> workerCpu = 0;
    const TExportWriter timed = [&](TExportSink& AOut) {
        const double start = ThreadCpuMilliseconds();
        const bool whole = AWriter(AOut);
        workerCpu = ThreadCpuMilliseconds() - start;
        return whole;
    };
    ResetPeakMemory();
    const long before = ProcessStatusKiB("VmRSS:");
    clock.start();
    sinceTick.start();
    ticks.start();
    exporter.Start(APath, ACount, timed);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    ticks.stop();
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return {ms, workerCpu, double(longestGap) / 1e6, ProcessStatusKiB("VmHWM:") - before};
}

void Report(const char* AWhat, const QString& APath, qsizetype ACount, const TExportWriter& AWriter,
            int ARuns, double ATargetMs) {
    std::vector<TRun> runs;
    for (int i = 0; i < ARuns; ++i)
        runs.push_back(Export(APath, ACount, AWriter));
    std::sort(runs.begin(), runs.end(),
              [](const TRun& A_, const TRun& AB) { return A_.Milliseconds < AB.Milliseconds; });
    const TRun& median = runs[runs.size() / 2];
    double longestGap = 0;
    long addedPeak = 0;
    for (const TRun& run : runs) {
        longestGap = std::max(longestGap, run.LongestGapMilliseconds);
        addedPeak = std::max(addedPeak, run.AddedPeakKiB);
    }
    std::printf("%s: best %.0f ms, median %.0f ms", AWhat, runs.front().Milliseconds,
                median.Milliseconds);
    if (ATargetMs > 0)
        std::printf(" (target < %.0f ms)", ATargetMs);
    std::printf("; the worker's processor time: median %.0f ms", median.WorkerCpuMilliseconds);
    std::printf("\n  file %.1f MiB; longest gap of the owner's 1 ms timer %.1f ms; "
                "peak memory added %.1f MiB\n",
                double(QFileInfo(APath).size()) / (1 << 20), longestGap, double(addedPeak) / 1024);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    long records = 1000000;
    int runs = 5;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--records")
            records = args[i + 1].toLong();
        else if (args[i] == u"--runs")
            runs = std::max(1, args[i + 1].toInt());
    }

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("records.txt"));
    std::FILE* file = std::fopen(QFile::encodeName(source).constData(), "wb");
    if (!file)
        qFatal("cannot write %s", qPrintable(source));
    WriteRecords(SharedMatrices(), {.Count = records, .FaultyPercent = 10}, file);
    std::fclose(file);

    const long beforeLines = ProcessStatusKiB("VmRSS:");
    const auto lines = std::make_shared<const TRecordLines>(ReadRecordLines(source));
    std::printf("%ld records, %.1f MiB of file; the lines take %.1f MiB (resident %.1f MiB more)\n",
                records, double(QFileInfo(source).size()) / (1 << 20),
                double(lines->MemoryUsed()) / (1 << 20),
                double(ProcessStatusKiB("VmRSS:") - beforeLines) / 1024);

    Report(
        "Export Check Results", dir.filePath(QStringLiteral("results.csv")), lines->Count(),
        [lines](TExportSink& AOut) { return WriteCheckResults(*lines, SharedMatrices(), AOut); },
        runs, 2000);
    Report(
        "Save Records As", dir.filePath(QStringLiteral("saved.txt")), lines->Count(),
        [lines](TExportSink& AOut) { return WriteRecordLines(*lines, AOut); }, runs, 0);
    return 0;
}
