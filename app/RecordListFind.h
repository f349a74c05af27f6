#pragma once

#include "app/FindBar.h"
#include "app/RecordFinder.h"

#include <QObject>
#include <optional>

class TMessageGrid;

// Find and Go to Line on the record list: what the find bar asks for, done on
// the rows the list shows (with Only Bad Records, those rows alone). The
// search runs on a worker: the match nearest the current row is selected as
// soon as it is known and the count follows, while the window goes on
// painting. Other records in the list, or other rows shown, are counted again.
class TRecordListFind : public QObject {
    Q_OBJECT
public:
    TRecordListFind(TFindBar* ABar, TMessageGrid* AGrid, QObject* AParent);

    // Opens the bar to find, the text to find selected.
    void ShowFind();
    // Selects the next match after the current row (the previous one, going
    // back), going round the end; once the search knows it, if not yet.
    void FindNext(bool AForward);
    // Opens the bar to go to a line, the current row's line number selected.
    void ShowGoToLine();

    const TRecordFinder& Finder() const { return *FFinder; }

signals:
    // A move went round the end of the list (forward: from the last row to
    // the first).
    void Wrapped(bool AForward);

private:
    // A move asked for and not made yet: from which row, which way, and
    // whether that row itself counts.
    struct TMove {
        qsizetype From;
        bool Forward;
        bool Inclusive;
    };

    // Looks for the bar's query afresh; with AMove, selects the match it asks
    // for once known.
    void Search(std::optional<TMove> AMove);
    void MakePendingMove();
    void SelectRow(qsizetype ARow);
    void ShowCount();
    void ShowLines();
    void GoToLine(const QString& AText);
    void Stop();
    TFindScope Scope() const;
    qsizetype CurrentRow() const;

    TFindBar* FBar;
    TMessageGrid* FGrid;
    TRecordFinder* FFinder;
    std::optional<TMove> FPending;
    QString FQueryError; // what is wrong with the query; empty when nothing
    bool FFailed = false;
};
