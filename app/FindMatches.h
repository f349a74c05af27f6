#pragma once

#include <QtGlobal>
#include <span>
#include <vector>

// The matches of one search among the rows of the record list, as they come
// in. A search looks at the rows in turn from the one it starts at, going
// round the end, so that the match nearest that row is known first; until it
// is done, the rows looked at are one run from the start row onwards.
// Rows are counted from 0 here, as positions in the list.
class TFindMatches {
public:
    TFindMatches() = default;
    TFindMatches(qsizetype ARows, qsizetype AStart);

    // The next ALooked rows of the run have been looked at; AFound are those
    // of them that match, in the order they were looked at.
    void Add(qsizetype ALooked, std::span<const qint32> AFound);

    qsizetype Rows() const { return FRows; }
    bool IsComplete() const { return FLooked == FRows; }
    // The matches found so far.
    qsizetype Count() const { return qsizetype(FBefore.size() + FAfter.size()); }

    struct TNearest {
        enum TState {
            Found,   // Row is the nearest match
            Unknown, // rows not looked at yet lie before the nearest match found
            None,    // no row matches
        } State;
        qsizetype Row = -1;
        bool Wrapped = false; // went round the end to get there
    };
    // The nearest match after ARow (before it, going back), going round the
    // end; with AInclusive, ARow itself counts.
    TNearest Nearest(qsizetype ARow, bool AForward, bool AInclusive) const;

    // Which match ARow is, counted from 1 in row order; 0 when ARow is not
    // one or when the search is not done.
    qsizetype OrdinalOf(qsizetype ARow) const;

private:
    bool WasLooked(qsizetype ARow) const;
    // The match at AIndex in row order.
    qsizetype At(qsizetype AIndex) const;

    qsizetype FRows = 0;
    qsizetype FStart = 0;
    qsizetype FLooked = 0;
    // Row order is FBefore, then FAfter: the run reaches the rows before the
    // start row last.
    std::vector<qint32> FBefore; // matches before the start row
    std::vector<qint32> FAfter;  // matches from the start row on
};
