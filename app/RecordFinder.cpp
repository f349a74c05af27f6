#include "app/RecordFinder.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

// How many rows a worker looks at between looks at whether it should stop
// or report.
constexpr qsizetype CheckInterval = 1024;
// How long matches found wait to be reported: the count grows in steps that
// can be read, and the window is not flooded with reports.
constexpr qint64 ReportInterval = 40'000'000; // nanoseconds
// Fewer rows than this a piece are not worth a thread of their own.
constexpr qsizetype LeastPieceRows = 65536;
constexpr unsigned MostWorkers = 4;

size_t PieceCount(qsizetype ARows) {
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, MostWorkers);
    return size_t(std::clamp<qsizetype>(ARows / LeastPieceRows, 1, cores));
}

} // namespace

qsizetype TFindScope::Rows() const {
    if (Listed)
        return qsizetype(Listed->size());
    return Lines ? Lines->Count() : 0;
}

qsizetype TFindScope::LineOfRow(qsizetype ARow) const {
    return Listed ? (*Listed)[size_t(ARow)] : ARow;
}

TRecordFinder::TRecordFinder(QObject* AParent) : QObject(AParent) {}

TRecordFinder::~TRecordFinder() {
    Stop();
}

void TRecordFinder::Stop() {
    for (std::jthread& worker : FWorkers)
        worker.request_stop();
    FWorkers.clear(); // joins them
    ++FGeneration;
}

void TRecordFinder::Clear() {
    Stop();
    FMatches = TFindMatches();
    FWaiting.clear();
    FLeft.clear();
    FPiece = 0;
    FActive = false;
}

void TRecordFinder::Find(const TFindQuery& AQuery, TFindScope AScope, qsizetype AStartRow) {
    Clear();
    FActive = true;
    const qsizetype rows = AScope.Rows();
    if (AStartRow < 0 || AStartRow >= rows)
        AStartRow = 0;
    FMatches = TFindMatches(rows, AStartRow);
    if (rows == 0)
        return;
    const auto search =
        std::make_shared<const TSearch>(TSearch{AQuery, std::move(AScope), AStartRow});
    const size_t pieces = PieceCount(rows);
    FWaiting.resize(pieces);
    for (size_t piece = 0; piece < pieces; ++piece) {
        const qsizetype first = rows * qsizetype(piece) / qsizetype(pieces);
        const qsizetype last = rows * qsizetype(piece + 1) / qsizetype(pieces);
        FLeft.push_back(last - first);
        FWorkers.emplace_back([this, generation = FGeneration, search, piece, first,
                               last](const std::stop_token& AStop) {
            Work(AStop, generation, *search, piece, first, last);
        });
    }
}

void TRecordFinder::Work(const std::stop_token& AStop, std::uint64_t AGeneration,
                         const TSearch& ASearch, size_t APiece, qsizetype AFirst, qsizetype ALast) {
    // Reports go to the owner's thread, where one for a search that has since
    // been replaced is dropped.
    const auto report = [&](TReport&& AFound) {
        QMetaObject::invokeMethod(
            this,
            [this, AGeneration, APiece, found = std::move(AFound)]() mutable {
                Report(AGeneration, APiece, std::move(found));
            },
            Qt::QueuedConnection);
    };
    try {
        const TLineMatcher matcher(ASearch.Query);
        const TFindScope& scope = ASearch.Scope;
        const qsizetype rows = scope.Rows();
        QString buffer;
        TReport found{0, {}};
        bool reportedAny = false;
        QElapsedTimer sinceReport;
        sinceReport.start();
        for (qsizetype step = AFirst; step < ALast; ++step) {
            const qsizetype walked = ASearch.StartRow + step;
            const qsizetype row = walked < rows ? walked : walked - rows;
            if (matcher.Matches(scope.Lines->LineView(scope.LineOfRow(row), buffer)))
                found.Found.push_back(qint32(row));
            ++found.Looked;
            // The first match goes at once: the window shows it while the
            // rest are counted.
            const bool first = !reportedAny && !found.Found.empty();
            if (!first && found.Looked % CheckInterval != 0)
                continue;
            if (AStop.stop_requested())
                return;
            if (first || sinceReport.nsecsElapsed() >= ReportInterval) {
                report(std::exchange(found, TReport{0, {}}));
                reportedAny = true;
                sinceReport.restart();
            }
        }
        report(std::move(found));
    } catch (...) {
        // Nothing may escape a thread: the owner hears of it in its own.
        QMetaObject::invokeMethod(
            this,
            [this, AGeneration, error = std::current_exception()] { Fail(AGeneration, error); },
            Qt::QueuedConnection);
    }
}

void TRecordFinder::Report(std::uint64_t AGeneration, size_t APiece, TReport&& AFound) {
    if (AGeneration != FGeneration)
        return;
    FWaiting[APiece].push_back(std::move(AFound));
    // The matches known stay one run from the start row: a piece's reports
    // join them once every piece before it is done.
    bool added = false;
    while (FPiece < FWaiting.size() && !FWaiting[FPiece].empty()) {
        for (const TReport& report : FWaiting[FPiece]) {
            FMatches.Add(report.Looked, report.Found);
            FLeft[FPiece] -= report.Looked;
        }
        FWaiting[FPiece].clear();
        added = true;
        if (FLeft[FPiece] > 0)
            break;
        ++FPiece;
    }
    if (added)
        emit MatchesAdded();
}

void TRecordFinder::Fail(std::uint64_t AGeneration, const std::exception_ptr& AError) {
    if (AGeneration != FGeneration)
        return;
    emit Failed(AError);
}
