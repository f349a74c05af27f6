#include "tools/quillon-check/FileCheck.h"

#include "tools/quillon-check/OrderedPool.h"

#include "platform/text/LinePieces.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Lines are read and reported in pieces of about this many bytes: large
// enough that handing a piece to another thread costs next to nothing, small
// enough that the JSON of the few pieces in flight stays a few MiB.
constexpr qsizetype PieceBytes = 256 << 10;

// Report text written at once when the records are checked in one thread.
constexpr size_t WriteAt = 1 << 16;

// What the report says of a run of lines, and their tally.
struct TReportedRun {
    TUtf8Text Text;
    TRecordTally Tally;
};

// Measures and reports each line that it is handed, numbering them on.
class TLineChecker {
public:
    TLineChecker(const TSegmentMatrices& AMatrices, const TRecordReport& AReport, qint64 AFirstLine)
        : FMatrices(AMatrices), FReport(AReport), FNumber(AFirstLine) {}

    void operator()(QStringView ALine) { Check(TCheckedRecord(FNumber++, ALine, FMatrices, FCut)); }
    // A line of Windows-1252 bytes, as the file stores it.
    void operator()(QByteArrayView ALine) {
        Check(TCheckedRecord(FNumber++, ALine, FMatrices, FCut, FText));
    }

    TReportedRun& Run() { return FRun; }

private:
    void Check(TCheckedRecord&& ARecord) {
        FRun.Tally.Count(ARecord.Measured().Segment.Title, ARecord.Verdict);
        FReport.Record(ARecord, FRun.Text);
    }

    const TSegmentMatrices& FMatrices;
    const TRecordReport& FReport;
    qint64 FNumber;
    TRecordCut FCut;
    QString FText; // a stored line's text, decoded for a report that shows it
    TReportedRun FRun;
};

// Memory that has served its piece (a report text, the bytes of a piece),
// kept for the pieces to come: a report text grows to a few MiB for a piece's
// JSON, and fresh memory for every piece would cost more than the JSON itself.
template <class T> class TShelf {
public:
    T Take() {
        const std::lock_guard lock(FMutex);
        if (FItems.empty())
            return {};
        T item = std::move(FItems.back());
        FItems.pop_back();
        return item;
    }
    void Put(T&& AItem) {
        const std::lock_guard lock(FMutex);
        FItems.push_back(std::move(AItem));
    }

private:
    std::mutex FMutex;
    std::vector<T> FItems;
};

TReportedRun CheckPiece(const TLinePiece& APiece, const TSegmentMatrices& AMatrices,
                        const TRecordReport& AReport, TUtf8Text&& AText) {
    TLineChecker checker(AMatrices, AReport, APiece.FirstLine);
    checker.Run().Text = std::move(AText);
    thread_local QString decoded; // each worker's, kept from piece to piece
    ForEachPieceLineAsStored(APiece, decoded, std::ref(checker));
    return std::move(checker.Run());
}

// Writes a run's text and counts its tally into the file's; the run then
// starts again, its text's memory kept.
void WriteRun(TReportedRun& ARun, TRecordReport& AReport, TRecordTally& ATally) {
    AReport.WriteRecords(ARun.Text);
    ATally.Add(ARun.Tally);
    ARun.Text.Clear();
    ARun.Tally = {};
}

// Every core, up to a few: each worker holds a piece's report in memory, and
// reading and writing keep pace with no more than that.
unsigned WorkerCount() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

} // namespace

bool CheckRecords(TTextFileReader& AReader, const QString& AFileName,
                  const TSegmentMatrices& AMatrices, TRecordReport& AReport) {
    AReport.BeginFile(AFileName);
    TRecordTally tally;
    TShelf<TUtf8Text> texts;
    TShelf<QByteArray> pieceBytes;
    TOrderedPool<TReportedRun> pool(WorkerCount());
    // A few pieces ahead keep every worker busy; more would only hold memory.
    const size_t ahead = WorkerCount() + 2;
    TLinePieceReader pieces(AReader, PieceBytes);
    std::exception_ptr readError; // the lines read before it are still reported
    try {
        for (bool more = true; more;) {
            TLinePiece piece;
            piece.Bytes = pieceBytes.Take();
            try {
                more = pieces.Next(piece);
            } catch (...) {
                readError = std::current_exception();
                more = false;
            }
            if (more)
                pool.Submit(
                    [&AMatrices, &AReport, &texts, &pieceBytes, piece = std::move(piece)]() mutable {
                        TReportedRun run = CheckPiece(piece, AMatrices, AReport, texts.Take());
                        pieceBytes.Put(std::move(piece.Bytes));
                        return run;
                    });
            while (pool.Waiting() > (more ? ahead : 0)) {
                TReportedRun run = pool.TakeNext();
                WriteRun(run, AReport, tally);
                texts.Put(std::move(run.Text));
            }
        }
    } catch (...) {
        AReport.EndFileEarly(tally);
        throw;
    }
    if (readError) {
        AReport.EndFileEarly(tally);
        std::rethrow_exception(readError);
    }
    AReport.EndFile(tally);
    return tally.AllMatched();
}

bool CheckRecordText(QStringView AText, const QString& AName, const TSegmentMatrices& AMatrices,
                     TRecordReport& AReport) {
    AReport.BeginFile(AName);
    TRecordTally tally;
    TLineChecker checker(AMatrices, AReport, 1);
    ForEachLine(AText, [&](QStringView ALine) {
        checker(ALine);
        if (checker.Run().Text.Size() >= WriteAt)
            WriteRun(checker.Run(), AReport, tally);
    });
    WriteRun(checker.Run(), AReport, tally);
    AReport.EndFile(tally);
    return tally.AllMatched();
}
