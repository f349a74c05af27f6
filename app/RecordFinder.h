#pragma once

#include "app/FindMatches.h"
#include "app/FindQuery.h"
#include "records/RecordLines.h"

#include <QObject>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// The rows a search looks through: the lines of a store that the record list
// shows, in row order.
struct TFindScope {
    std::shared_ptr<const TRecordLines> Lines;
    // The line of each row when the list shows only some lines; none when it
    // shows every line.
    std::optional<std::vector<qint32>> Listed;

    qsizetype Rows() const;
    qsizetype LineOfRow(qsizetype ARow) const;
};

// Looks for a query among the rows of the record list on worker threads, so
// that a million records keep the window painting. The rows are cut into
// pieces, one a worker, in the order the search walks them from its start
// row; the matches come back to the owner's thread as the search goes on, the
// one nearest the start row first, and join the matches known once the pieces
// before theirs are done. A new search drops the old one and whatever it has
// yet to report.
class TRecordFinder : public QObject {
    Q_OBJECT
public:
    explicit TRecordFinder(QObject* AParent = nullptr);
    ~TRecordFinder() override;

    // Forgets the search before and looks for AQuery, which must be valid,
    // among the rows of AScope, from AStartRow (counted from 0) on, round the
    // end.
    void Find(const TFindQuery& AQuery, TFindScope AScope, qsizetype AStartRow);
    // Forgets the search before and looks for nothing.
    void Clear();

    // Whether a search was asked for and not cleared since, done or not.
    bool IsActive() const { return FActive; }
    const TFindMatches& Matches() const { return FMatches; }

signals:
    // More rows have been looked at: the first match as soon as it is found,
    // then more every little while, and the last of them.
    void MatchesAdded();
    // The search stopped on an error, such as running out of memory.
    void Failed(std::exception_ptr AError);

private:
    struct TSearch {
        TFindQuery Query;
        TFindScope Scope;
        qsizetype StartRow;
    };
    // Rows a worker has looked at, and which of them match.
    struct TReport {
        qsizetype Looked;
        std::vector<qint32> Found;
    };

    void Stop();
    // Looks at the rows AFirst to ALast - 1 of the walk from the start row.
    void Work(const std::stop_token& AStop, std::uint64_t AGeneration, const TSearch& ASearch,
              size_t APiece, qsizetype AFirst, qsizetype ALast);
    void Report(std::uint64_t AGeneration, size_t APiece, TReport&& AFound);
    void Fail(std::uint64_t AGeneration, const std::exception_ptr& AError);

    TFindMatches FMatches;
    bool FActive = false;
    std::uint64_t FGeneration = 0; // tells reports of an earlier search apart
    // Reports wait here until the pieces before theirs are done.
    std::vector<std::vector<TReport>> FWaiting;
    std::vector<qsizetype> FLeft; // of each piece, the rows not reported yet
    size_t FPiece = 0;            // the piece whose reports join the matches now
    std::vector<std::jthread> FWorkers;
};
