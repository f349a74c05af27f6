// Times the main window on a big file, offscreen:
//  1. File > Open of a file of a million records (about 100 MB), until the
//     first record's breakout has been laid out and painted; with the peak
//     memory of the process against the file's size; then until every
//     record's verdict is known (they are judged in the background), and the
//     memory the verdicts take;
//  2. selecting 1,000 consecutive rows of 57-field Victim records, each
//     until its breakout has been painted: the median and the 90th percentile;
//     then View > Only Bad Records on and off, each until painted;
//  3. F8 (View > Next Bad Record) from the first row of a file of as many
//     records whose only bad record is ten from the end, once the verdicts
//     are known, until the breakout of that record has been painted;
//  4. File > Open of a file of one line of about 20 MiB (Victim records whose
//     line breaks were lost), and a repaint of the record list showing it.
//
//   window_bench [--records N] [--file PATH] [--keep] [--long-line-mib N]
//
// --records 0 or --long-line-mib 0 leave out the cases they size; --file
// takes the place of the generated records of case 1.
//
// Without --file the records are written to a temporary file first: 1,001
// Victim records, then every layout in turn, fixed-width and delimited, about
// one in ten faulty.

#include "app/MessageGrid.h"
#include "app/QuillonApplication.h"
#include "app/ScrollBox.h"
#include "app/frmMain.h"
#include "bench/app/BenchWindow.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/RecordGenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int VictimRows = 1001;

QString WriteRecords(long ACount) {
    TSegmentMatrices matrices;
    matrices.BuildMatrices();
    const QString path = QDir::temp().filePath(QStringLiteral("quillon-window-bench.txt"));
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        qFatal("cannot write %s", qPrintable(path));
    WriteRecords(matrices, {.Count = ACount, .FaultyPercent = 10, .LeadingVictims = VictimRows},
                 file);
    std::fclose(file);
    return path;
}

QString WriteLongLine(qint64 ABytes) {
    TSegmentMatrices matrices;
    matrices.BuildMatrices();
    std::mt19937 random(1);
    const std::string record = MakeRecord(matrices, VictimKind(), false, random);
    std::string line;
    line.reserve(size_t(ABytes) + record.size());
    while (qint64(line.size()) < ABytes)
        line += record;
    const QString path = QDir::temp().filePath(QStringLiteral("quillon-window-bench-line.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(line.data(), qint64(line.size())) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

double Percentile(std::vector<double> AValues, double AFraction) {
    std::sort(AValues.begin(), AValues.end());
    return AValues[size_t(AFraction * double(AValues.size() - 1) + 0.5)];
}

void OpenFile(TfmMain& AWindow, const QString& APath) {
    AWindow.SetOpenDialog(new TGivenFile(&AWindow, APath));
    AWindow.miOpen->trigger();
    QCoreApplication::processEvents(); // lay out and paint the list and the breakout
}

double Milliseconds(const QElapsedTimer& ATimer) {
    return double(ATimer.nsecsElapsed()) / 1e6;
}

// Runs the event loop until the record list knows every verdict.
void WaitForVerdicts(TfmMain& AWindow) {
    while (!AWindow.grdMessage->Model()->Verdicts().IsComplete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void MeasureManyRecords(TfmMain& AWindow, const QString& APath) {
    const qint64 fileBytes = QFileInfo(APath).size();
    const long baseKiB = ProcessStatusKiB("VmHWM:");
    QElapsedTimer opening;
    opening.start();
    OpenFile(AWindow, APath);
    const double openMs = Milliseconds(opening);
    WaitForVerdicts(AWindow);
    const double verdictsMs = Milliseconds(opening);
    const long peakKiB = ProcessStatusKiB("VmHWM:");
    const double limitMiB = 1.5 * double(fileBytes) / 1048576.0 + 64;
    const TListVerdicts& verdicts = AWindow.grdMessage->Model()->Verdicts();

    std::printf("file: %.1f MiB, %d rows\n", double(fileBytes) / 1048576.0,
                AWindow.grdMessage->RowCount() - 1);
    std::printf("open to first breakout: %.0f ms (target < 1000 ms)\n", openMs);
    std::printf(
        "peak memory: %.1f MiB (window alone %.1f MiB); target < %.1f MiB = 1.5 x file + 64 MiB\n",
        double(peakKiB) / 1024.0, double(baseKiB) / 1024.0, limitMiB);
    std::printf("first breakout: %s, %s fields\n", qPrintable(AWindow.lblSegmentTile->text()),
                qPrintable(QString::number(AWindow.sbMessage->Controls().size())));
    std::printf("every verdict known: %.0f ms after File > Open began (target < 1500 ms); %s\n",
                verdictsMs, qPrintable(AWindow.lblStatusVerdicts->text()));
    std::printf("memory for the verdicts: %.2f bytes per record (target <= 1)\n",
                double(verdicts.MemoryUsed()) / double(std::max<qsizetype>(1, verdicts.Count())));

    // 1,000 consecutive selections of Victim records, as the Down key makes them.
    TMessageGrid* grid = AWindow.grdMessage;
    const int selections = std::min(1000, grid->RowCount() - 2);
    std::vector<double> shown, handled;
    for (int row = 2; row < 2 + selections; ++row) {
        QElapsedTimer one;
        one.start();
        grid->setCurrentIndex(grid->Model()->index(row - 1, 0));
        handled.push_back(Milliseconds(one));
        QCoreApplication::processEvents();
        shown.push_back(Milliseconds(one));
    }
    if (selections > 0) {
        std::printf("selection of a %s record (%lld fields), %d rows:\n",
                    qPrintable(AWindow.lblSegmentTile->text()),
                    static_cast<long long>(AWindow.sbMessage->Controls().size()), selections);
        std::printf("  rebuilt:          median %.2f ms, 90th percentile %.2f ms\n",
                    Percentile(handled, 0.5), Percentile(handled, 0.9));
        std::printf(
            "  rebuilt, painted: median %.2f ms, 90th percentile %.2f ms (target < 15 ms)\n",
            Percentile(shown, 0.5), Percentile(shown, 0.9));
    }

    // View > Only Bad Records, on and off again, each until painted.
    for (const char* turn : {"on", "off"}) {
        QElapsedTimer toggling;
        toggling.start();
        AWindow.miOnlyBad->trigger();
        QCoreApplication::processEvents();
        std::printf("Only Bad Records %s: %.1f ms (%s)\n", turn, Milliseconds(toggling),
                    qPrintable(AWindow.lblStatusRecords->text()));
    }
}

QString WriteOneBadNearTheEnd(long ACount) {
    const TSegmentMatrices& matrices = SharedMatrices();
    std::mt19937 random(1);
    const std::string good = MakeRecord(matrices, VictimKind(), false, random) + "\r\n";
    const std::string bad = MakeRecord(matrices, VictimKind(), false, random, 3) + "\r\n";
    const QString path = QDir::temp().filePath(QStringLiteral("quillon-window-bench-f8.txt"));
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        qFatal("cannot write %s", qPrintable(path));
    for (long i = 0; i < ACount; ++i) {
        const std::string& record = i == ACount - 10 ? bad : good;
        std::fwrite(record.data(), 1, record.size(), file);
    }
    std::fclose(file);
    return path;
}

void MeasureNextBad(TfmMain& AWindow, const QString& APath) {
    OpenFile(AWindow, APath);
    WaitForVerdicts(AWindow);
    QCoreApplication::processEvents();
    QElapsedTimer pressing;
    pressing.start();
    AWindow.miNextBad->trigger();
    QCoreApplication::processEvents(); // paint the list and the breakout
    const double pressMs = Milliseconds(pressing);
    std::printf("F8 from row 1 of %d to row %d, the only bad record: %.1f ms (target < 50 ms)\n",
                AWindow.grdMessage->RowCount() - 1, AWindow.grdMessage->Row(), pressMs);
}

void MeasureLongLine(TfmMain& AWindow, const QString& APath) {
    QElapsedTimer opening;
    opening.start();
    OpenFile(AWindow, APath);
    const double openMs = Milliseconds(opening);
    std::vector<double> repaints;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer one;
        one.start();
        AWindow.grdMessage->viewport()->repaint();
        repaints.push_back(Milliseconds(one));
    }
    std::printf("one line of %.1f MiB (%s, %lld rows in its breakout):\n",
                double(QFileInfo(APath).size()) / 1048576.0,
                qPrintable(AWindow.lblSegmentTile->text()),
                static_cast<long long>(AWindow.sbMessage->Controls().size()));
    std::printf("  open to first breakout: %.0f ms\n", openMs);
    std::printf("  repaint of the record list: median %.1f ms of 3\n", Percentile(repaints, 0.5));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TQuillonApplication application(argc, argv);
    long records = 1000000;
    qint64 longLineMiB = 20;
    QString path;
    bool keep = false;
    const QStringList args = application.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--records" && i + 1 < args.size())
            records = args[++i].toLong();
        else if (args[i] == u"--long-line-mib" && i + 1 < args.size())
            longLineMiB = args[++i].toLongLong();
        else if (args[i] == u"--file" && i + 1 < args.size())
            path = args[++i];
        else if (args[i] == u"--keep")
            keep = true;
    }
    const bool generated = path.isEmpty();
    if (generated && records > 0) {
        QElapsedTimer writing;
        writing.start();
        path = WriteRecords(records);
        std::printf("wrote %ld records to %s in %.0f ms\n", records, qPrintable(path),
                    double(writing.elapsed()));
    }

    if (!path.isEmpty() && !QFileInfo::exists(path))
        qFatal("no such file: %s", qPrintable(path));
    TBenchWindow bench;
    TfmMain& window = bench.Window();

    if (!path.isEmpty())
        MeasureManyRecords(window, path);
    if (generated && !keep && !path.isEmpty())
        QFile::remove(path);
    if (records > 0) {
        const QString nextBadPath = WriteOneBadNearTheEnd(records);
        MeasureNextBad(window, nextBadPath);
        if (!keep)
            QFile::remove(nextBadPath);
    }
    if (longLineMiB > 0) {
        const QString linePath = WriteLongLine(longLineMiB << 20);
        MeasureLongLine(window, linePath);
        if (!keep)
            QFile::remove(linePath);
    }
    return 0;
}
