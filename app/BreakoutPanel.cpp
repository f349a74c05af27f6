/*
 * Builds and refills the breakout half of the window. The constructor docks a title panel of fixed
 * height at the top and a scroll box that fills the rest. ShowRecord breaks a line out against the
 * shared matrices and deletes the previous rows. It then docks one row per field at the top of the
 * box's host, each with a right-aligned name, a value view and a coloured mark. FLastFieldEdit
 * chains the value views into the tab order after the given predecessor and is reset whenever the
 * rows are cleared. FocusedField and FocusField map between row index and keyboard focus through
 * the order of the box's controls.
 */
#include "app/BreakoutPanel.h"

#include "app/AccessibleNames.h"
#include "app/ControlMaking.h"
#include "app/FieldValueView.h"
#include "app/Graphics.h"
#include "app/Panel.h"
#include "app/ScrollBox.h"
#include "app/Shape.h"
#include "app/VerdictTexts.h"

#include <QApplication>
#include <QScrollBar>

namespace {

// Field rows.
constexpr int FieldRowHeight = 41;
// Names are right-aligned to this x: a name 80 pixels wide starts at 54.
constexpr int FieldNameRight = 134; // the name ends here, whatever its length
constexpr int FieldNameTop = 11;
constexpr int FieldValueLeft = 144;
constexpr int FieldValueTop = 8;
constexpr int FieldValueHeight = 24;
// A box 600 wide gives a value 400 wide at x 144, so the mark sits at 144 + 400 + 15 = 559.
constexpr int FieldValueMargin = 200; // the value is the box's width less this
constexpr int FieldMarkGap = 15;
constexpr int FieldMarkTop = 12;
constexpr int FieldMarkSize = 10;

constexpr int TitleHeight = 61;
constexpr int TitleMinimumWidth = 400;

// Anchored top and right, a control keeps its distance from the panel's right edge as the panel
// widens.
constexpr TAnchors TopRight = TAnchors(akTop) | akRight;

// Where a field lies in its record line, in columns counted from 1.
QString FieldPositionText(qsizetype AStart, qsizetype ALength) {
    // Start counts from 0 and the text counts from 1. Start 9 with length 4 gives "Columns 10 to
    // 13", length 1 gives "Column 10", and length 0 gives "Empty, at column 10".
    if (ALength == 0)
        return QStringLiteral("Empty, at column %1").arg(AStart + 1);
    if (ALength == 1)
        return QStringLiteral("Column %1").arg(AStart + 1);
    return QStringLiteral("Columns %1 to %2").arg(AStart + 1).arg(AStart + ALength);
}

QColor MarkColor(TLengthVerdict AVerdict) {
    switch (AVerdict) {
    case lvMatch:
        return clLime;
    case lvMismatch:
        return clRed;
    case lvNone:
        break;
    }
    // lvNone, a line that named no segment, gets the button face colour, the same as a cleared
    // mark.
    return clBtnFace();
}

} // namespace

TBreakoutPanel::TBreakoutPanel(TPanel* APanel, QWidget* ATabPredecessor,
                               const TSegmentMatrices& AMatrices)
    : FMatrices(AMatrices), FNameMetrics(WindowFont()), FValueFont(TerminalFont()),
      FTabPredecessor(ATabPredecessor) {
    // The title panel on top, the field rows under it.
    pnlTitle = Named(new TPanel(APanel), "pnlTitle");
    pnlTitle->resize(pnlTitle->width(), TitleHeight);
    pnlTitle->setMinimumWidth(TitleMinimumWidth);
    APanel->Dock(pnlTitle, TAlign::Top, {5, 0, 5, 0});
    TPanel* t = pnlTitle;
    lblSegmentTile = Named(PlainLabel(QString(), t), "lblSegmentTile");
    lblSegmentTile->setFont(TitleFont());
    t->Place(lblSegmentTile, QRect(QPoint(24, 13), lblSegmentTile->sizeHint()));
    shpMessage = Named(new TShape(t), "shpMessage");
    t->Place(shpMessage, QRect(304, 14, 16, 16), TopRight);
    Label1 = MakeLabel(t, "Label1", QStringLiteral("Expected Length:"), {23, 38});
    lblExpectedLength = MakeLabel(t, "lblExpectedLength", QStringLiteral("0"), {114, 38});
    Label2 = MakeLabel(t, "Label2", QStringLiteral("Actual Length:"), {229, 38}, TopRight);
    lblActualLength = MakeLabel(t, "lblActualLength", QStringLiteral("0"), {305, 38}, TopRight);
    sbMessage = Named(new TScrollBox(APanel), "sbMessage");
    APanel->Dock(sbMessage, TAlign::Client, {5, 0, 5, 15});
}

void TBreakoutPanel::ShowRecord(const QString& ALine) {
    // The box stays hidden and without its scroll bar while every row is deleted and added, and it
    // is shown once, with all of them in place.
    sbMessage->hide();
    ClearFieldRows();
    sbMessage->SetVertScrollBarVisible(false);

    const TBreakoutResult result = BreakoutMessage(ALine, FMatrices);
    SetCaption(lblSegmentTile, result.Title);
    FCurrentMatrix = result.Matrix;
    // The first row whose field differs is kept so that the scroll below can bring it into view.
    QWidget* firstDiffering = nullptr;
    for (const TBreakoutField& field : result.Fields) {
        QWidget* row = AddFieldRow(field);
        if (!firstDiffering && !field.Matches())
            firstDiffering = row;
    }
    ShowLengths(result);

    sbMessage->SetVertScrollBarVisible(true);
    sbMessage->show();
    // A record shows from its first field that differs, or from its top: a
    // scroll position kept from the record before could hide the one field
    // that makes this record red.
    sbMessage->verticalScrollBar()->setValue(0);
    if (firstDiffering)
        sbMessage->ensureWidgetVisible(firstDiffering, 0, 0);
}

// The record's mark and its lengths; a line that named no segment has no
// lengths worth showing.
void TBreakoutPanel::ShowLengths(const TBreakoutResult& AResult) {
    SetCaption(lblExpectedLength, QString::number(AResult.ExpectedLength));
    SetCaption(lblActualLength, QString::number(AResult.ActualLength));
    shpMessage->SetBrushColor(MarkColor(AResult.Verdict));
    shpMessage->SetVerdictText(
        RecordLengthText(AResult.Verdict, AResult.ExpectedLength, AResult.ActualLength));
    // The lengths are still set for lvNone but are hidden, and the mark's text alone says there is
    // no verdict.
    lblExpectedLength->setVisible(AResult.Verdict != lvNone);
    lblActualLength->setVisible(AResult.Verdict != lvNone);
}

void TBreakoutPanel::Clear() {
    ClearFieldRows();
    sbMessage->FitContent(); // no scroll range left from the rows that were there
    // After Clear, CurrentMatrix reads nullptr, just as for a line that named no segment.
    FCurrentMatrix = nullptr;
    SetCaption(lblSegmentTile, QString());
    shpMessage->SetBrushColor(clBtnFace());
    shpMessage->SetVerdictText(RecordLengthText(lvNone, 0, 0));
    lblExpectedLength->hide();
    lblActualLength->hide();
}

qsizetype TBreakoutPanel::FocusedField() const {
    const QWidget* focus = QApplication::focusWidget();
    // Rows are searched in the box's order, so the index matches the field's index in the
    // breakout; no focus widget gives -1.
    const QList<QWidget*> rows = sbMessage->Controls();
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i]->isAncestorOf(focus))
            return i;
    return -1;
}

void TBreakoutPanel::FocusField(qsizetype AIndex) {
    // value() gives nullptr for an index out of range, so -1 or an index past the last row does
    // nothing.
    QWidget* row = sbMessage->Controls().value(AIndex);
    if (!row)
        return;
    sbMessage->ensureWidgetVisible(row, 0, 0);
    // This relies on every row built by AddFieldRow holding one value view.
    row->findChild<TFieldValueView*>()->setFocus(Qt::ShortcutFocusReason);
}

void TBreakoutPanel::ClearFieldRows() {
    // The list is a copy taken before any deletion, so deleting rows does not shift it.
    const QList<QWidget*> rows = sbMessage->Controls();
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        delete rows[i];
    // With this reset, the next row's value follows FTabPredecessor again rather than a deleted
    // view.
    FLastFieldEdit = nullptr;
}

QWidget* TBreakoutPanel::AddFieldRow(const TBreakoutField& AField) {
    auto* row = new TPanel(sbMessage->Host());
    // Each new row is docked at the top of the host, under the rows added before it, at the box's
    // client width.
    row->resize(sbMessage->ClientWidth(), FieldRowHeight);
    sbMessage->Host()->Dock(row, TAlign::Top);

    // Where the field lies, and for one that differs, by how much.
    const QString note = FieldLengthNote(AField);
    // With a note, the tip reads, for example, "Columns 10 to 13", then a newline and the note; an
    // empty note adds no newline.
    const QString tip = FieldPositionText(AField.Start, AField.Value.size()) +
                        (note.isEmpty() ? QString() : u'\n' + note);
    auto* name = PlainLabel(AField.Name.toString(), row);
    name->setToolTip(tip);
    name->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Measured with the window's metrics: asking the label would lay its text
    // out once more, for every row of every selection.
    const QSize nameSize(FNameMetrics.horizontalAdvance(name->text()), FNameMetrics.height());
    row->Place(name, QRect(QPoint(FieldNameRight - nameSize.width(), FieldNameTop), nameSize));

    auto* value = new TFieldValueView(row);
    value->setFont(FValueFont);
    value->SetText(AField.Value.toString());
    value->setToolTip(tip);
    // The value's width comes from the box's whole width, less the margin, and its right anchor
    // keeps it stretching with the row.
    const int valueWidth = sbMessage->width() - FieldValueMargin;
    row->Place(value, QRect(FieldValueLeft, FieldValueTop, valueWidth, FieldValueHeight),
               TAnchors(akLeft) | akTop | akRight);
    // The first value follows the predecessor in the tab order, and each later one follows the
    // value before it.
    QWidget::setTabOrder(FLastFieldEdit ? FLastFieldEdit : FTabPredecessor, value);
    FLastFieldEdit = value;

    auto* mark = new TShape(row);
    row->Place(mark,
               QRect(FieldValueLeft + valueWidth + FieldMarkGap, FieldMarkTop, FieldMarkSize,
                     FieldMarkSize),
               TopRight);
    // Green means the field's characters are as many as its layout's width.
    mark->SetBrushColor(AField.Matches() ? clLime : clRed);
    mark->SetVerdictText(LengthVerdictText(AField.Width, AField.Value.size()));
    NameFieldRowForAccessibility(row, value, mark, AField.Name);
    // A widget added to a parent that is already visible stays hidden until it is shown.
    row->show();
    return row;
}
