/*
 * Shows the lines of a shared TRecordLines in a one-column table, either all of them or only those
 * whose verdict is not Match. The model judges through TListVerdicts, whose worker starts whenever
 * lines are given. Rows in the grid's own calls count from 1, one more than the view's row and the
 * line index, and header numbers show line index plus 1. TGridSelectionModel lets an OnSelectCell
 * handler refuse a move of the current row, unless the grid has set its quiet flag. TMessageGrid
 * adds fixed row heights, copying of the current record and wheel stepping by rows.
 */
#include "app/MessageGrid.h"

#include "app/VerdictMarks.h"
#include "app/VerdictTexts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

// Starts with an empty store, so FLines is never null.
TMessageGridModel::TMessageGridModel(QObject* AParent)
    : QAbstractTableModel(AParent), FLines(std::make_shared<TRecordLines>()),
      FVerdicts(SharedMatrices()) {
    connect(&FVerdicts, &TListVerdicts::Completed, this, &TMessageGridModel::VerdictsComplete);
    connect(&FVerdicts, &TListVerdicts::Failed, this, &TMessageGridModel::VerdictsFailed);
}

int TMessageGridModel::DataRows() const {
    const qsizetype lines = FOnlyBad ? qsizetype(FBadLines.size()) : FLines->Count();
    // Never fewer than one row, so an empty list still has a blank row that can be current.
    return int(std::max<qsizetype>(1, lines));
}

qsizetype TMessageGridModel::LineOfRow(int ARow) const {
    const qsizetype index = ARow - 1;
    if (FOnlyBad)
        return index >= 0 && index < qsizetype(FBadLines.size()) ? FBadLines[size_t(index)] : -1;
    return index >= 0 && index < FLines->Count() ? index : -1;
}

int TMessageGridModel::NearestRowOfLine(qsizetype ALine) const {
    if (!FOnlyBad)
        return ALine >= 0 && ALine < FLines->Count() ? int(ALine + 1) : 1;
    if (FBadLines.empty())
        return 1;
    const auto at = std::lower_bound(FBadLines.begin(), FBadLines.end(), ALine);
    const auto shown = at == FBadLines.end() ? at - 1 : at;
    return int(shown - FBadLines.begin()) + 1;
}

QString TMessageGridModel::Cell(int ARow) const {
    const qsizetype line = LineOfRow(ARow);
    return line >= 0 ? FLines->Line(line) : QString();
}

QString TMessageGridModel::ShownCell(int ARow) const {
    const qsizetype line = LineOfRow(ARow);
    if (line < 0)
        return QString();
    // Long lines are cut to ShownLength and marked with GoesOnMark; Cell still gives the whole
    // line.
    if (FLines->LineLength(line) <= ShownLength)
        return FLines->Line(line);
    return FLines->Line(line, ShownLength) + GoesOnMark;
}

void TMessageGridModel::ShowRowsOf(std::shared_ptr<const TRecordLines> ALines) {
    // The reset covers both the new lines and the new bad rows, so a view never sees old rows over
    // new lines.
    beginResetModel();
    FLines = std::move(ALines);
    FVerdicts.Judge(FLines);
    if (FOnlyBad)
        PickBadRows();
    endResetModel();
}

void TMessageGridModel::Clear() {
    ShowRowsOf(std::make_shared<TRecordLines>());
}

void TMessageGridModel::Assign(TRecordLines&& ALines) {
    ShowRowsOf(std::make_shared<TRecordLines>(std::move(ALines)));
}

void TMessageGridModel::PickBadRows() {
    FBadLines.clear();
    for (qsizetype line = 0; line < FLines->Count(); ++line)
        if (FVerdicts.At(line) != TRecordVerdict::Match)
            FBadLines.push_back(qint32(line));
    FBadLines.shrink_to_fit();
}

void TMessageGridModel::SetOnlyBad(bool AOnlyBad) {
    if (AOnlyBad == FOnlyBad)
        return;
    beginResetModel();
    FOnlyBad = AOnlyBad;
    if (FOnlyBad)
        PickBadRows();
    else
        FBadLines = {};
    endResetModel();
}

int TMessageGridModel::NextBadRow(int ARow, bool AForward, bool& AWrapped) const {
    AWrapped = false;
    const int rows = FOnlyBad ? int(FBadLines.size()) : int(FLines->Count());
    if (rows == 0)
        return -1;
    // Every shown row is a bad one, so the next is simply the adjacent row, going round: with 5
    // rows, forward from row 5 gives 6, which wraps to row 1.
    if (FOnlyBad) { // every row is a bad one
        int next = ARow + (AForward ? 1 : -1);
        AWrapped = next < 1 || next > rows;
        return AWrapped ? (AForward ? 1 : rows) : next;
    }
    // Clamped so that the blank row of an empty list, or a row out of range, still starts from a
    // real line.
    const qsizetype from = std::clamp<qsizetype>(ARow - 1, 0, rows - 1);
    const qsizetype line = FVerdicts.FindNotMatching(from, AForward);
    if (line < 0)
        return -1;
    // Forward, a line at or before From means the walk went round the end; a result equal to From
    // means the current line is the only bad one.
    AWrapped = AForward ? line <= from : line >= from;
    return int(line + 1);
}

int TMessageGridModel::rowCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : DataRows();
}

int TMessageGridModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : 1;
}

QVariant TMessageGridModel::data(const QModelIndex& AIndex, int ARole) const {
    if (!AIndex.isValid())
        return {};
    switch (ARole) {
    case Qt::DisplayRole:
        return ShownCell(AIndex.row() + 1);
    case Qt::DecorationRole:
    case Qt::AccessibleDescriptionRole:
    // All three roles need the row's verdict, so they share one lookup.
    case VerdictRole: {
        const qsizetype line = LineOfRow(AIndex.row() + 1);
        if (line < 0)
            return {};
        const TRecordVerdict verdict = FVerdicts.At(line);
        if (ARole == Qt::DecorationRole)
            return VerdictMark(verdict);
        if (ARole == Qt::AccessibleDescriptionRole)
            return RecordVerdictText(verdict);
        // VerdictRole gives the verdict's enum value as a plain int.
        return int(verdict);
    }
    default:
        return {};
    }
}

QVariant TMessageGridModel::headerData(int ASection, Qt::Orientation AOrientation,
                                       int ARole) const {
    // Only the rows' header says anything: the line number of a row's record.
    if (AOrientation != Qt::Vertical || ARole != Qt::DisplayRole)
        return {};
    const qsizetype line = LineOfRow(ASection + 1);
    return line >= 0 ? QVariant(QString::number(line + 1)) : QVariant();
}

Qt::ItemFlags TMessageGridModel::flags(const QModelIndex& AIndex) const {
    return AIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                            : Qt::NoItemFlags;
}

TGridSelectionModel::TGridSelectionModel(TMessageGridModel* AModel, TMessageGrid* AGrid)
    : QItemSelectionModel(AModel, AGrid), FGrid(AGrid) {}

void TGridSelectionModel::setCurrentIndex(const QModelIndex& AIndex,
                                          QItemSelectionModel::SelectionFlags ACommand) {
    // The handler is asked only for a move to another row, and never while the grid sets the row
    // quietly; it receives the row counted from 1.
    if (!FGrid->FQuiet && AIndex.isValid() && AIndex.row() != currentIndex().row() &&
        FGrid->OnSelectCell) {
        bool canSelect = true;
        FGrid->OnSelectCell(FGrid, AIndex.column(), AIndex.row() + 1, canSelect);
        if (!canSelect) {
            // Remembered so that the selection that follows the same click can be dropped.
            FRefusedRow = AIndex.row();
            return;
        }
    }
    // Cleared on every accepted move, so only the last refusal blocks a selection.
    FRefusedRow = -1;
    QItemSelectionModel::setCurrentIndex(AIndex, ACommand);
}

void TGridSelectionModel::select(const QItemSelection& ASelection,
                                 QItemSelectionModel::SelectionFlags ACommand) {
    // A click selects after it has asked to move the current row; a refused
    // row stays unselected.
    if (FRefusedRow >= 0 && ASelection.contains(model()->index(FRefusedRow, 0)))
        return;
    QItemSelectionModel::select(ASelection, ACommand);
}

TMessageGrid::TMessageGrid(QWidget* AParent)
    : QTableView(AParent), FModel(new TMessageGridModel(this)) {
    setModel(FModel);
    QItemSelectionModel* standard = selectionModel();
    setSelectionModel(new TGridSelectionModel(FModel, this));
    // setModel made a default selection model and setSelectionModel does not delete the one it
    // replaces, so it is deleted here.
    delete standard;

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves the focus on to the next control and not between cells.
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setIconSize(QSize(VerdictMarkSize, VerdictMarkSize));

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

    // Set quietly so no handler is asked while the grid is being built.
    SetCurrentRowQuietly(1);
}

QString TMessageGrid::Cells(int ACol, int ARow) const {
    return ACol == 0 ? FModel->Cell(ARow) : QString();
}

int TMessageGrid::Row() const {
    const QModelIndex current = currentIndex();
    // Gives row 1 when nothing is current, matching the row Clear and Assign make current.
    return current.isValid() ? current.row() + 1 : 1;
}

void TMessageGrid::SetCurrentRowQuietly(int ARow) {
    // The quiet flag makes TGridSelectionModel skip OnSelectCell for this one change.
    FQuiet = true;
    const QModelIndex index = FModel->index(ARow - 1, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    FQuiet = false;
}

void TMessageGrid::Clear() {
    FModel->Clear();
    SetCurrentRowQuietly(1);
}

void TMessageGrid::Assign(TRecordLines&& ALines) {
    FModel->Assign(std::move(ALines));
    SetCurrentRowQuietly(1);
}

void TMessageGrid::SetOnlyBad(bool AOnlyBad) {
    // Read before the reset, which loses the current index.
    const qsizetype line = FModel->LineOfRow(Row());
    // Across, the list stays where the user left it: taken before the new
    // current row scrolls it.
    const int across = horizontalScrollBar()->value();
    FModel->SetOnlyBad(AOnlyBad);
    // The row numbers show only while bad rows are picked, when row and line no longer agree.
    verticalHeader()->setVisible(AOnlyBad);
    const int row = FModel->NearestRowOfLine(line);
    // The model was reset: no row is current, so any row counts as a move.
    if (FModel->LineOfRow(row) == line)
        SetCurrentRowQuietly(row);
    else
        setCurrentIndex(FModel->index(row - 1, 0));
    scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
    horizontalScrollBar()->setValue(across);
}

bool TMessageGrid::GoToBadRow(bool AForward, bool& AWrapped) {
    // Below 0 when no line is bad, and the current row stays as it is.
    const int row = FModel->NextBadRow(Row(), AForward, AWrapped);
    if (row < 0)
        return false;
    setCurrentIndex(FModel->index(row - 1, 0)); // and scrolls it into sight
    return true;
}

void TMessageGrid::keyPressEvent(QKeyEvent* AEvent) {
    // Every key but Copy keeps the table's own handling.
    if (!AEvent->matches(QKeySequence::Copy))
        return QTableView::keyPressEvent(AEvent);
    AEvent->accept();
    CopyCurrentRecord();
}

void TMessageGrid::CopyCurrentRecord() const {
    // Copies the whole line, not the cut text shown in the cell.
    QGuiApplication::clipboard()->setText(Cells(0, Row()));
}

void TMessageGrid::wheelEvent(QWheelEvent* AEvent) {
    const int delta = AEvent->angleDelta().y();
    if (delta == 0)
        return QTableView::wheelEvent(AEvent); // sideways: scroll the wide column
    AEvent->accept();
    // Small deltas add up until they make a full notch, so three wheel events of 40 make one step
    // of 120.
    FWheelRemainder += delta;
    const int notch = QWheelEvent::DefaultDeltasPerStep;
    while (FWheelRemainder >= notch || FWheelRemainder <= -notch) {
        const bool up = FWheelRemainder > 0;
        FWheelRemainder += up ? -notch : notch;
        bool handled = false;
        // A handler may take any notch for itself by setting handled, and then that notch does not
        // move the row.
        if (OnMouseWheel)
            OnMouseWheel(this, AEvent->modifiers(), AEvent->position().toPoint(), handled);
        if (handled)
            continue;
        // Each notch selects the next row down, or the previous one up, while
        // there is one.
        const int row = Row() + (up ? -1 : 1);
        if (row >= 1 && row < RowCount())
            setCurrentIndex(FModel->index(row - 1, 0));
    }
}
