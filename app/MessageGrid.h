#pragma once

#include "RecordLines.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QTableView>
#include <functional>

// The record list's cells: one column; row 0 is the fixed header row, which
// holds no text; rows 1 to n hold the record lines; there are always at least
// two rows. The view shows the header row as its (empty) column header, so the
// model's row r is the list's row r + 1.
class TMessageGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Rows of the list, the header row included.
    int RowCount() const { return 1 + DataRows(); }
    // The text of a row of the list; empty for the header row and empty rows.
    QString Cell(int Row) const;
    // What the list shows of a row: the whole line up to ShownLength
    // characters; of a longer line its first ShownLength characters and
    // GoesOnMark. No column is wide enough to show more, and laying out a line
    // of millions of characters on every paint would stall the window.
    QString ShownCell(int Row) const;
    static constexpr qsizetype ShownLength = 4096;
    static constexpr char16_t GoesOnMark = u'\u2026';

    // Cuts the list to two rows, row 1 empty.
    void Clear();
    // Makes the lines rows 1 to n (at least two rows in all).
    void Assign(TRecordLines&& Lines);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
    int DataRows() const { return int(std::max<qsizetype>(1, FLines.Count())); }

    TRecordLines FLines;
};

class TMessageGrid;

// Asks the grid's row-selection handler before the current row moves, so the
// handler sees the row that is about to be selected and may refuse it.
class TGridSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    TGridSelectionModel(TMessageGridModel* Model, TMessageGrid* Grid);

    void setCurrentIndex(const QModelIndex& Index,
                         QItemSelectionModel::SelectionFlags Command) override;
    void select(const QItemSelection& Selection,
                QItemSelectionModel::SelectionFlags Command) override;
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
    explicit TMessageGrid(QWidget* Parent);

    static constexpr int DefaultColWidth = 500;
    static constexpr int DefaultRowHeight = 16;
    static constexpr int GridLineWidth = 1;

    TMessageGridModel* Model() const { return FModel; }
    int RowCount() const { return FModel->RowCount(); }
    QString Cells(int Col, int Row) const;
    // The current row; 1 when no data row has been chosen.
    int Row() const;

    // Cuts the list to two rows with row 1 empty and current; no row is
    // selected by the user's rules, so the selection handler is not asked.
    void Clear();
    // Fills rows 1 to n with Lines; row 1 becomes current without asking the
    // selection handler.
    void Assign(TRecordLines&& Lines);

    // Asked before a row becomes current by the mouse, the keys or the wheel:
    // (Sender, ACol, ARow, CanSelect).
    std::function<void(QObject*, int, int, bool&)> OnSelectCell;
    // Asked for each wheel notch before the grid moves its selection:
    // (Sender, Shift, MousePos, Handled). Handled = true keeps the grid still.
    std::function<void(QObject*, Qt::KeyboardModifiers, const QPoint&, bool&)> OnMouseWheel;

protected:
    void wheelEvent(QWheelEvent* Event) override;
    // Copy takes the whole line of the current row, not what the list shows of it.
    void keyPressEvent(QKeyEvent* Event) override;

private:
    friend class TGridSelectionModel;
    void SetCurrentRowQuietly(int Row);

    TMessageGridModel* FModel;
    bool FQuiet = false;     // the grid moves its own current row: nobody is asked
    int FWheelRemainder = 0; // wheel movement short of a whole notch
};
