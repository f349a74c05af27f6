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

TMessageGridModel::TMessageGridModel(QObject* Parent)
    : QAbstractTableModel(Parent), FLines(std::make_shared<TRecordLines>()),
      FVerdicts(SharedMatrices()) {
    connect(&FVerdicts, &TListVerdicts::Completed, this, &TMessageGridModel::VerdictsComplete);
    connect(&FVerdicts, &TListVerdicts::Failed, this, &TMessageGridModel::VerdictsFailed);
}

int TMessageGridModel::DataRows() const {
    const qsizetype lines = FOnlyBad ? qsizetype(FBadLines.size()) : FLines->Count();
    return int(std::max<qsizetype>(1, lines));
}

qsizetype TMessageGridModel::LineOfRow(int Row) const {
    const qsizetype index = Row - 1;
    if (FOnlyBad)
        return index >= 0 && index < qsizetype(FBadLines.size()) ? FBadLines[size_t(index)] : -1;
    return index >= 0 && index < FLines->Count() ? index : -1;
}

int TMessageGridModel::NearestRowOfLine(qsizetype Line) const {
    if (!FOnlyBad)
        return Line >= 0 && Line < FLines->Count() ? int(Line + 1) : 1;
    if (FBadLines.empty())
        return 1;
    const auto at = std::lower_bound(FBadLines.begin(), FBadLines.end(), Line);
    const auto shown = at == FBadLines.end() ? at - 1 : at;
    return int(shown - FBadLines.begin()) + 1;
}

QString TMessageGridModel::Cell(int Row) const {
    const qsizetype line = LineOfRow(Row);
    return line >= 0 ? FLines->Line(line) : QString();
}

QString TMessageGridModel::ShownCell(int Row) const {
    const qsizetype line = LineOfRow(Row);
    if (line < 0)
        return QString();
    if (FLines->LineLength(line) <= ShownLength)
        return FLines->Line(line);
    return FLines->Line(line, ShownLength) + GoesOnMark;
}

void TMessageGridModel::ShowRowsOf(std::shared_ptr<const TRecordLines> Lines) {
    beginResetModel();
    FLines = std::move(Lines);
    FVerdicts.Judge(FLines);
    if (FOnlyBad)
        PickBadRows();
    endResetModel();
}

void TMessageGridModel::Clear() {
    ShowRowsOf(std::make_shared<TRecordLines>());
}

void TMessageGridModel::Assign(TRecordLines&& Lines) {
    ShowRowsOf(std::make_shared<TRecordLines>(std::move(Lines)));
}

void TMessageGridModel::PickBadRows() {
    FBadLines.clear();
    for (qsizetype line = 0; line < FLines->Count(); ++line)
        if (FVerdicts.At(line) != TRecordVerdict::Match)
            FBadLines.push_back(qint32(line));
    FBadLines.shrink_to_fit();
}

void TMessageGridModel::SetOnlyBad(bool OnlyBad) {
    if (OnlyBad == FOnlyBad)
        return;
    beginResetModel();
    FOnlyBad = OnlyBad;
    if (FOnlyBad)
        PickBadRows();
    else
        FBadLines = {};
    endResetModel();
}

int TMessageGridModel::NextBadRow(int Row, bool Forward, bool& Wrapped) const {
    Wrapped = false;
    const int rows = FOnlyBad ? int(FBadLines.size()) : int(FLines->Count());
    if (rows == 0)
        return -1;
    if (FOnlyBad) { // every row is a bad one
        int next = Row + (Forward ? 1 : -1);
        Wrapped = next < 1 || next > rows;
        return Wrapped ? (Forward ? 1 : rows) : next;
    }
    const qsizetype from = std::clamp<qsizetype>(Row - 1, 0, rows - 1);
    const qsizetype line = FVerdicts.FindNotMatching(from, Forward);
    if (line < 0)
        return -1;
    Wrapped = Forward ? line <= from : line >= from;
    return int(line + 1);
}

int TMessageGridModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : DataRows();
}

int TMessageGridModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : 1;
}

QVariant TMessageGridModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid())
        return {};
    switch (Role) {
    case Qt::DisplayRole:
        return ShownCell(Index.row() + 1);
    case Qt::DecorationRole:
    case Qt::AccessibleDescriptionRole:
    case VerdictRole: {
        const qsizetype line = LineOfRow(Index.row() + 1);
        if (line < 0)
            return {};
        const TRecordVerdict verdict = FVerdicts.At(line);
        if (Role == Qt::DecorationRole)
            return VerdictMark(verdict);
        if (Role == Qt::AccessibleDescriptionRole)
            return RecordVerdictText(verdict);
        return int(verdict);
    }
    default:
        return {};
    }
}

QVariant TMessageGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    // Only the rows' header says anything: the line number of a row's record.
    if (Orientation != Qt::Vertical || Role != Qt::DisplayRole)
        return {};
    const qsizetype line = LineOfRow(Section + 1);
    return line >= 0 ? QVariant(QString::number(line + 1)) : QVariant();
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

void TMessageGrid::SetOnlyBad(bool OnlyBad) {
    const qsizetype line = FModel->LineOfRow(Row());
    // Across, the list stays where the user left it: taken before the new
    // current row scrolls it.
    const int across = horizontalScrollBar()->value();
    FModel->SetOnlyBad(OnlyBad);
    verticalHeader()->setVisible(OnlyBad);
    const int row = FModel->NearestRowOfLine(line);
    // The model was reset: no row is current, so any row counts as a move.
    if (FModel->LineOfRow(row) == line)
        SetCurrentRowQuietly(row);
    else
        setCurrentIndex(FModel->index(row - 1, 0));
    scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
    horizontalScrollBar()->setValue(across);
}

bool TMessageGrid::GoToBadRow(bool Forward, bool& Wrapped) {
    const int row = FModel->NextBadRow(Row(), Forward, Wrapped);
    if (row < 0)
        return false;
    setCurrentIndex(FModel->index(row - 1, 0)); // and scrolls it into sight
    return true;
}

void TMessageGrid::keyPressEvent(QKeyEvent* Event) {
    if (!Event->matches(QKeySequence::Copy))
        return QTableView::keyPressEvent(Event);
    Event->accept();
    CopyCurrentRecord();
}

void TMessageGrid::CopyCurrentRecord() const {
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
