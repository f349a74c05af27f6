#include "MessageGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

QString TMessageGridModel::Cell(int Row) const {
    const int line = Row - 1;
    return line >= 0 && line < FLines.Count() ? FLines.Line(line) : QString();
}

QString TMessageGridModel::ShownCell(int Row) const {
    const qsizetype line = Row - 1;
    if (line < 0 || line >= FLines.Count() || FLines.LineLength(line) <= ShownLength)
        return Cell(Row);
    return FLines.Line(line, ShownLength) + GoesOnMark;
}

void TMessageGridModel::Clear() {
    beginResetModel();
    FLines.Clear();
    endResetModel();
}

void TMessageGridModel::Assign(TRecordLines&& Lines) {
    beginResetModel();
    FLines = std::move(Lines);
    endResetModel();
}

int TMessageGridModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : DataRows();
}

int TMessageGridModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : 1;
}

QVariant TMessageGridModel::data(const QModelIndex& Index, int Role) const {
    if (Role != Qt::DisplayRole || !Index.isValid())
        return {};
    return ShownCell(Index.row() + 1);
}

QVariant TMessageGridModel::headerData(int, Qt::Orientation, int) const {
    return {};
}

Qt::ItemFlags TMessageGridModel::flags(const QModelIndex& Index) const {
    return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

TGridSelectionModel::TGridSelectionModel(TMessageGridModel* Model, TMessageGrid* Grid)
    : QItemSelectionModel(Model, Grid), FGrid(Grid) {}

void TGridSelectionModel::setCurrentIndex(const QModelIndex& Index,
                                          QItemSelectionModel::SelectionFlags Command) {
    if (!FGrid->FQuiet && Index.isValid() && Index.row() != currentIndex().row() &&
        FGrid->OnSelectCell) {
        bool canSelect = true;
        FGrid->OnSelectCell(FGrid, Index.column(), Index.row() + 1, canSelect);
        if (!canSelect) {
            FRefusedRow = Index.row();
            return;
        }
    }
    FRefusedRow = -1;
    QItemSelectionModel::setCurrentIndex(Index, Command);
}

void TGridSelectionModel::select(const QItemSelection& Selection,
                                 QItemSelectionModel::SelectionFlags Command) {
    // A click selects after it has asked to move the current row; a refused
    // row stays unselected.
    if (FRefusedRow >= 0 && Selection.contains(model()->index(FRefusedRow, 0)))
        return;
    QItemSelectionModel::select(Selection, Command);
}

TMessageGrid::TMessageGrid(QWidget* Parent)
    : QTableView(Parent), FModel(new TMessageGridModel(this)) {
    setModel(FModel);
    QItemSelectionModel* standard = selectionModel();
    setSelectionModel(new TGridSelectionModel(FModel, this));
    delete standard;

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // Fixed row heights: a million rows must never be measured. A row's pitch
    // is its height and the grid line under it.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(DefaultRowHeight + GridLineWidth);

    // The header row: as high as a row, without text; the column's width may
    // be dragged.
    QHeaderView* columns = horizontalHeader();
    columns->setMinimumSectionSize(1);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultSectionSize(DefaultColWidth + GridLineWidth);
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);
    columns->setFixedHeight(DefaultRowHeight + GridLineWidth);

    SetCurrentRowQuietly(1);
}

QString TMessageGrid::Cells(int Col, int Row) const {
    return Col == 0 ? FModel->Cell(Row) : QString();
}

int TMessageGrid::Row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

void TMessageGrid::SetCurrentRowQuietly(int Row) {
    FQuiet = true;
    const QModelIndex index = FModel->index(Row - 1, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    FQuiet = false;
}

void TMessageGrid::Clear() {
    FModel->Clear();
    SetCurrentRowQuietly(1);
}

void TMessageGrid::Assign(TRecordLines&& Lines) {
    FModel->Assign(std::move(Lines));
    SetCurrentRowQuietly(1);
}

void TMessageGrid::keyPressEvent(QKeyEvent* Event) {
    if (!Event->matches(QKeySequence::Copy))
        return QTableView::keyPressEvent(Event);
    Event->accept();
    QGuiApplication::clipboard()->setText(Cells(0, Row()));
}

void TMessageGrid::wheelEvent(QWheelEvent* Event) {
    const int delta = Event->angleDelta().y();
    if (delta == 0)
        return QTableView::wheelEvent(Event); // sideways: scroll the wide column
    Event->accept();
    FWheelRemainder += delta;
    const int notch = QWheelEvent::DefaultDeltasPerStep;
    while (FWheelRemainder >= notch || FWheelRemainder <= -notch) {
        const bool up = FWheelRemainder > 0;
        FWheelRemainder += up ? -notch : notch;
        bool handled = false;
        if (OnMouseWheel)
            OnMouseWheel(this, Event->modifiers(), Event->position().toPoint(), handled);
        if (handled)
            continue;
        // Each notch selects the next row down, or the previous one up, while
        // there is one.
        const int row = Row() + (up ? -1 : 1);
        if (row >= 1 && row < RowCount())
            setCurrentIndex(FModel->index(row - 1, 0));
    }
}
