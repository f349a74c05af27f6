#pragma once

#include "app/ListVerdicts.h"
#include "records/RecordLines.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

// The record list's cells: one column; row 0 is the fixed header row, which
// holds no text; rows 1 to n hold the record lines; there are always at least
// two rows. The view shows the header row as its (empty) column header, so the
// model's row r is the list's row r + 1.
//
// Each row carries the verdict of its record (VerdictRole) and shows it as a
// small mark before its text (Qt::DecorationRole), which a screen reader
// reads as the row's description (Qt::AccessibleDescriptionRole). With
// OnlyBad the rows are the records whose verdict is not Match, in line order,
// and the vertical header gives each row its line number in the source.
class TMessageGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TMessageGridModel(QObject* AParent);

    // The verdict of a row's record, a TRecordVerdict as an int; nothing for
    // a row without a record.
    static constexpr int VerdictRole = Qt::UserRole;

    // Rows of the list, the header row included.
    int RowCount() const { return 1 + DataRows(); }
    // The text of a row of the list; empty for the header row and empty rows.
    QString Cell(int ARow) const;
    // What the list shows of a row: the whole line up to ShownLength
    // characters; of a longer line its first ShownLength characters and
    // GoesOnMark. No column is wide enough to show more, and laying out a line
    // of millions of characters on every paint would stall the window.
    QString ShownCell(int ARow) const;
    static constexpr qsizetype ShownLength = 4096;
    static constexpr char16_t GoesOnMark = u'\u2026';

    // The index of a row's line in the source; -1 for a row without one.
    qsizetype LineOfRow(int ARow) const;
    // The row that shows Line, or, when it is hidden, the nearest shown row
    // after it (before it when none is after); 1 when no row shows a line.
    int NearestRowOfLine(qsizetype ALine) const;

    // Cuts the list to two rows, row 1 empty.
    void Clear();
    // Makes the lines rows 1 to n (at least two rows in all).
    void Assign(TRecordLines&& ALines);

    qsizetype LineCount() const { return FLines->Count(); }
    // The lines, shared with whoever reads them on another thread.
    std::shared_ptr<const TRecordLines> SharedLines() const { return FLines; }
    const TListVerdicts& Verdicts() const { return FVerdicts; }

    bool OnlyBad() const { return FOnlyBad; }
    // With OnlyBad, the rows that show a record; 0 without.
    qsizetype BadRowCount() const { return qsizetype(FBadLines.size()); }
    // With OnlyBad, the line of each row, in row order; empty without.
    const std::vector<qint32>& BadLines() const { return FBadLines; }
    // Hides the rows of matching records, or shows every row again. Hiding
    // judges at once the records the background has not come to yet.
    void SetOnlyBad(bool AOnlyBad);

    // The next row after Row (before it, going back) whose record's verdict
    // is not Match, going round the end; Wrapped tells whether it went round.
    // -1 when there is none.
    int NextBadRow(int ARow, bool AForward, bool& AWrapped) const;

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

signals:
    // Every record has its verdict: the counts are final.
    void VerdictsComplete();
    // Judging in the background stopped on Error.
    void VerdictsFailed(std::exception_ptr AError);

private:
    int DataRows() const;
    void ShowRowsOf(std::shared_ptr<const TRecordLines> ALines);
    void PickBadRows();

    std::shared_ptr<const TRecordLines> FLines; // shared with the verdicts' worker
    TListVerdicts FVerdicts;
    bool FOnlyBad = false;
    std::vector<qint32> FBadLines; // with OnlyBad, the line of each row
};

class TMessageGrid;

// Asks the grid's row-selection handler before the current row moves, so the
// handler sees the row that is about to be selected and may refuse it.
class TGridSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    TGridSelectionModel(TMessageGridModel* AModel, TMessageGrid* AGrid);

    void setCurrentIndex(const QModelIndex& AIndex,
                         QItemSelectionModel::SelectionFlags ACommand) override;
    void select(const QItemSelection& ASelection,
                QItemSelectionModel::SelectionFlags ACommand) override;
    using QItemSelectionModel::select;

private:
    TMessageGrid* FGrid;
    int FRefusedRow = -1;
};

// The record list: a grid of one column over TMessageGridModel with fixed row
// heights, whole-row selection of one row at a time and no editing. Rows are
// numbered as the list numbers them (row 0 is the header row).
class TMessageGrid : public QTableView {
    Q_OBJECT
public:
    explicit TMessageGrid(QWidget* AParent);

    static constexpr int DefaultColWidth = 500;
    static constexpr int DefaultRowHeight = 16;
    static constexpr int GridLineWidth = 1;

    TMessageGridModel* Model() const { return FModel; }
    int RowCount() const { return FModel->RowCount(); }
    QString Cells(int ACol, int ARow) const;
    // The current row; 1 when no data row has been chosen.
    int Row() const;

    // Cuts the list to two rows with row 1 empty and current; no row is
    // selected by the user's rules, so the selection handler is not asked.
    void Clear();
    // Fills rows 1 to n with Lines; row 1 becomes current without asking the
    // selection handler.
    void Assign(TRecordLines&& ALines);

    // Shows only the rows of records whose verdict is not Match, each with its
    // line number beside it, or every row again. The current record stays
    // current while it is shown; otherwise the nearest shown one becomes
    // current as a selection by the user does.
    void SetOnlyBad(bool AOnlyBad);
    // Makes the next row (the previous one, going back) whose record's verdict
    // is not Match current, as a selection by the user does, going round the
    // end. False when there is none; Wrapped tells whether it went round.
    bool GoToBadRow(bool AForward, bool& AWrapped);

    // Puts the whole line of the current row on the clipboard (Ctrl+C).
    void CopyCurrentRecord() const;

    // Asked before a row becomes current by the mouse, the keys or the wheel:
    // (Sender, ACol, ARow, CanSelect).
    std::function<void(QObject*, int, int, bool&)> OnSelectCell;
    // Asked for each wheel notch before the grid moves its selection:
    // (Sender, Shift, MousePos, Handled). Handled = true keeps the grid still.
    std::function<void(QObject*, Qt::KeyboardModifiers, const QPoint&, bool&)> OnMouseWheel;

protected:
    void wheelEvent(QWheelEvent* AEvent) override;
    // Copy takes the whole line of the current row, not what the list shows of it.
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    friend class TGridSelectionModel;
    void SetCurrentRowQuietly(int ARow);

    TMessageGridModel* FModel;
    bool FQuiet = false;     // the grid moves its own current row: nobody is asked
    int FWheelRemainder = 0; // wheel movement short of a whole notch
};
