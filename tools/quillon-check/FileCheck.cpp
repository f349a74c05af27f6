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
    TLineChecker(const TSegmentMatrices& Matrices, const TRecordReport& Report, qint64 FirstLine)
        : FMatrices(Matrices), FReport(Report), FNumber(FirstLine) {}

    void operator()(QStringView Line) { Check(TCheckedRecord(FNumber++, Line, FMatrices, FCut)); }
    // A line of Windows-1252 bytes, as the file stores it.
    void operator()(QByteArrayView Line) {
        Check(TCheckedRecord(FNumber++, Line, FMatrices, FCut, FText));
    }

    TReportedRun& Run() { return FRun; }

private:
    void Check(TCheckedRecord&& Record) {
        FRun.Tally.Count(Record.Measured().Segment.Title, Record.Verdict);
        FReport.Record(Record, FRun.Text);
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
    void Put(T&& Item) {
        const std::lock_guard lock(FMutex);
        FItems.push_back(std::move(Item));
    }

private:
    std::mutex FMutex;
    std::vector<T> FItems;
};

TReportedRun CheckPiece(const TLinePiece& Piece, const TSegmentMatrices& Matrices,
                        const TRecordReport& Report, TUtf8Text&& Text) {
    TLineChecker checker(Matrices, Report, Piece.FirstLine);
    checker.Run().Text = std::move(Text);
    thread_local QString decoded; // each worker's, kept from piece to piece
    ForEachPieceLineAsStored(Piece, decoded, std::ref(checker));
    return std::move(checker.Run());
}

// Writes a run's text and counts its tally into the file's; the run then
// starts again, its text's memory kept.
void WriteRun(TReportedRun& Run, TRecordReport& Report, TRecordTally& Tally) {
    Report.WriteRecords(Run.Text);
    Tally.Add(Run.Tally);
    Run.Text.Clear();
    Run.Tally = {};
}

// Every core, up to a few: each worker holds a piece's report in memory, and
// reading and writing keep pace with no more than that.
unsigned WorkerCount() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

} // namespace

bool CheckRecords(TTextFileReader& Reader, const QString& FileName,
                  const TSegmentMatrices& Matrices, TRecordReport& Report) {
    Report.BeginFile(FileName);
    TRecordTally tally;
    TShelf<TUtf8Text> texts;
    TShelf<QByteArray> pieceBytes;
    TOrderedPool<TReportedRun> pool(WorkerCount());
    // A few pieces ahead keep every worker busy; more would only hold memory.
    const size_t ahead = WorkerCount() + 2;
    TLinePieceReader pieces(Reader, PieceBytes);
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
                    [&Matrices, &Report, &texts, &pieceBytes, piece = std::move(piece)]() mutable {
                        TReportedRun run = CheckPiece(piece, Matrices, Report, texts.Take());
                        pieceBytes.Put(std::move(piece.Bytes));
                        return run;
                    });
            while (pool.Waiting() > (more ? ahead : 0)) {
                TReportedRun run = pool.TakeNext();
                WriteRun(run, Report, tally);
                texts.Put(std::move(run.Text));
            }
        }
    } catch (...) {
        Report.EndFileEarly(tally);
        throw;
    }
    if (readError) {
        Report.EndFileEarly(tally);
        std::rethrow_exception(readError);
    }
    Report.EndFile(tally);
    return tally.AllMatched();
}

bool CheckRecordText(QStringView Text, const QString& Name, const TSegmentMatrices& Matrices,
                     TRecordReport& Report) {
    Report.BeginFile(Name);
    TRecordTally tally;
    TLineChecker checker(Matrices, Report, 1);
    ForEachLine(Text, [&](QStringView line) {
        checker(line);
        if (checker.Run().Text.Size() >= WriteAt)
            WriteRun(checker.Run(), Report, tally);
    });
    WriteRun(checker.Run(), Report, tally);
    Report.EndFile(tally);
    return tally.AllMatched();
}
