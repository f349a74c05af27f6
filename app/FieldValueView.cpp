/*
 * Implements a one-line, read-only viewer that scrolls by whole characters. FFirst is the index of
 * the leftmost character in sight, and a position's x is the text's left edge plus (position -
 * FFirst) times the width of '0' in the view's font. The key and mouse handlers all end in
 * SetSelection, which clamps both ends to the text, scrolls the cursor into sight, repaints and
 * reports changes to accessibility. Painting draws only the slice from FFirst, with blanks shown
 * as VisibleSpace, then draws the selected part again, clipped, in highlight colours.
 */
#include "app/FieldValueView.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

namespace {

// Room between the frame and the characters, as an edit leaves it.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;
// Characters an edit of the default width shows.
constexpr int DefaultShownCount = 17;

} // namespace

// Strong focus lets both Tab and a click bring keys here; input methods are off because no key
// ever inserts text.
TFieldValueView::TFieldValueView(QWidget* AParent) : QWidget(AParent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setBackgroundRole(QPalette::Base);
}

// The text is taken by value, so the replacement changes only this copy and the caller's text
// keeps its real blanks.
QString TFieldValueView::ShownForm(QString AText) {
    return AText.replace(u' ', VisibleSpace);
}

void TFieldValueView::SetText(const QString& AText) {
    // The event is built before FText changes, so it carries the old text alongside the new one.
    QAccessibleTextUpdateEvent changed(this, 0, FText, AText);
    FText = AText;
    FCursor = FAnchor = FFirst = 0;
    update();
    QAccessible::updateAccessibility(&changed);
}

void TFieldValueView::SetCursorPosition(qsizetype APosition, bool ASelect) {
    // Without Select the anchor moves along and any selection collapses. With it the anchor stays:
    // anchor 3 and Shift+Right from 5 select 3 to 6.
    SetSelection(ASelect ? FAnchor : APosition, APosition);
}

void TFieldValueView::SetSelection(qsizetype AAnchor, qsizetype ACursor) {
    const qsizetype oldCursor = FCursor;
    const qsizetype oldAnchor = FAnchor;
    // Out-of-range ends are ordinary input: Left at position 0 asks for -1, and PositionAt may
    // give FFirst - 1 or a position past the end; all are clamped into 0..size.
    FAnchor = std::clamp<qsizetype>(AAnchor, 0, FText.size());
    FCursor = std::clamp<qsizetype>(ACursor, 0, FText.size());
    // Scrolling comes before update, so the repaint uses the new FFirst.
    ScrollToCursor();
    update();
    TellCursorMoves(oldCursor, oldAnchor);
}

void TFieldValueView::TellCursorMoves(qsizetype AOldCursor, qsizetype AOldAnchor) {
    if (FCursor != AOldCursor) {
        QAccessibleTextCursorEvent moved(this, int(FCursor));
        QAccessible::updateAccessibility(&moved);
    }
    const auto range = [](qsizetype A_, qsizetype AB) {
        return std::pair(std::min(A_, AB), std::max(A_, AB));
    };
    // The ranges are compared without direction, so swapping the ends (2..5 to 5..2) sends no
    // selection event. A collapse from 2..5 to 5..5 does send one.
    if (range(FCursor, FAnchor) != range(AOldCursor, AOldAnchor)) {
        const auto [from, to] = range(FCursor, FAnchor);
        QAccessibleTextSelectionEvent selected(this, int(from), int(to));
        QAccessible::updateAccessibility(&selected);
    }
}

QString TFieldValueView::SelectedText() const {
    const qsizetype from = std::min(FCursor, FAnchor);
    return FText.mid(from, std::max(FCursor, FAnchor) - from);
}

QRect TFieldValueView::CharacterRect(qsizetype APosition) const {
    const QRect text = TextRect();
    // The pitch stays fractional until the end; toAlignedRect then takes the smallest whole-pixel
    // rectangle that covers the cell.
    const qreal left = text.left() + qreal(APosition - FFirst) * Pitch();
    return QRectF(left, text.top(), Pitch(), text.height()).toAlignedRect();
}

qsizetype TFieldValueView::CharacterAt(const QPoint& APoint) const {
    const QRect text = TextRect();
    if (!text.contains(APoint))
        return -1;
    // floor picks the cell that holds the point: with pitch 8, x 15 past the left edge falls in
    // cell 1 of those in sight.
    const qsizetype at = FFirst + qsizetype(std::floor(qreal(APoint.x() - text.left()) / Pitch()));
    return at < FText.size() ? at : -1;
}

void TFieldValueView::ScrollToShow(qsizetype AFrom, qsizetype ATo) {
    const qsizetype from = std::clamp<qsizetype>(std::min(AFrom, ATo), 0, FText.size());
    const qsizetype to = std::clamp<qsizetype>(std::max(AFrom, ATo), 0, FText.size());
    const qsizetype shown = ShownCount();
    if (from >= FFirst && to <= FFirst + shown)
        return;
    // Nothing moves when the range is already in sight. Otherwise From goes to the left edge,
    // unless that would leave empty room after the text: with 100 characters, 20 shown and From
    // 95, FFirst becomes 80.
    FFirst = std::max<qsizetype>(0, std::min(from, FText.size() - shown));
    update();
}

qsizetype TFieldValueView::ShownCount() const {
    // Only whole cells count; the partly visible next character is drawn by paintEvent but not
    // counted.
    return qsizetype(std::floor(qreal(TextRect().width()) / Pitch()));
}

QSize TFieldValueView::sizeHint() const {
    const int frameWidth = FrameOption().lineWidth;
    const QFontMetrics metrics = fontMetrics();
    return {int(std::ceil(Pitch() * DefaultShownCount)) + 2 * (frameWidth + HorizontalMargin),
            metrics.height() + 2 * (frameWidth + VerticalMargin)};
}

QStyleOptionFrame TFieldValueView::FrameOption() const {
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    return frame;
}

QRect TFieldValueView::TextRect() const {
    const QStyleOptionFrame frame = FrameOption();
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &frame, this)
        .adjusted(HorizontalMargin, VerticalMargin, -HorizontalMargin, -VerticalMargin);
}

qreal TFieldValueView::Pitch() const {
    // Held to at least 1 so that no division by the pitch divides by zero.
    return std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(u'0'));
}

qsizetype TFieldValueView::PositionAt(int AX) const {
    const QRect text = TextRect();
    // A point left of the text gives one before FFirst, so each mouse move while dragging there
    // scrolls back one character.
    if (AX < text.left())
        return FFirst - 1;
    if (AX > text.right())
        return FFirst + ShownCount() + 1;
    // lround picks the nearer gap between characters: with pitch 8, x 13 past the left edge is
    // 1.625 and rounds to 2.
    return FFirst + qsizetype(std::lround(qreal(AX - text.left()) / Pitch()));
}

void TFieldValueView::ScrollToCursor() {
    const qsizetype shown = ShownCount();
    // First FFirst is pulled back if the text would end before the view does, as after a widening
    // resize. Then FFirst moves just enough to show the cursor; a cursor at FFirst + shown is the
    // right edge's gap and counts as in sight.
    FFirst = std::min(FFirst, std::max<qsizetype>(0, FText.size() - shown));
    if (FCursor < FFirst)
        FFirst = FCursor;
    else if (FCursor > FFirst + shown)
        FFirst = FCursor - shown;
}

void TFieldValueView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame frame = FrameOption();
    frame.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

    const QRect text = TextRect();
    const qreal pitch = Pitch();
    const QFontMetricsF metrics(font());
    // Centres one line of the font vertically in the text rectangle.
    const QPointF baseline(text.left(),
                           text.top() + (text.height() - metrics.height()) / 2 + metrics.ascent());
    // One character more than fit, so that a cut one shows its left part.
    const QString shown = ShownForm(FText.mid(FFirst, ShownCount() + 1));
    const auto xOf = [&](qsizetype APosition) {
        return text.left() + qreal(APosition - FFirst) * pitch;
    };
    painter.setClipRect(text);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(baseline, shown);

    // The selection is cut to the drawn slice; when none of it is in sight, from is not less than
    // to and nothing is highlighted.
    const qsizetype from = std::max(std::min(FCursor, FAnchor), FFirst);
    const qsizetype to = std::min(std::max(FCursor, FAnchor), FFirst + shown.size());
    if (from < to) {
        // The selected characters again, in the selection's colours: drawn
        // from the same place, they stand exactly where they stood.
        const QRectF selection(xOf(from), text.top(), xOf(to) - xOf(from), text.height());
        painter.fillRect(selection, palette().brush(QPalette::Highlight));
        // Clipping to the selection lets the whole line be drawn again while only the selected
        // cells change colour.
        painter.setClipRect(selection.intersected(text));
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(baseline, shown);
        // The clip is restored so that the cursor bar is clipped to the text rectangle again.
        painter.setClipRect(text);
    }
    if (hasFocus())
        painter.fillRect(QRectF(xOf(FCursor), text.top(), 1, text.height()),
                         palette().brush(QPalette::Text));
}

bool TFieldValueView::MoveByKey(QKeyEvent* AEvent) {
    struct TMove {
        QKeySequence::StandardKey Key;
        bool Select;
        int Step; // -1 or 1 a character; 0 to the start; 2 to the end
    };
    static const TMove moves[] = {
        {QKeySequence::MoveToPreviousChar, false, -1},
        {QKeySequence::MoveToNextChar, false, 1},
        {QKeySequence::MoveToStartOfLine, false, 0},
        {QKeySequence::MoveToStartOfBlock, false, 0},
        {QKeySequence::MoveToStartOfDocument, false, 0},
        {QKeySequence::MoveToEndOfLine, false, 2},
        {QKeySequence::MoveToEndOfBlock, false, 2},
        {QKeySequence::MoveToEndOfDocument, false, 2},
        {QKeySequence::SelectPreviousChar, true, -1},
        {QKeySequence::SelectNextChar, true, 1},
        {QKeySequence::SelectStartOfLine, true, 0},
        {QKeySequence::SelectStartOfBlock, true, 0},
        {QKeySequence::SelectStartOfDocument, true, 0},
        {QKeySequence::SelectEndOfLine, true, 2},
        {QKeySequence::SelectEndOfBlock, true, 2},
        {QKeySequence::SelectEndOfDocument, true, 2},
    };
    for (const TMove& move : moves) {
        if (!AEvent->matches(move.Key))
            continue;
        // The start and end steps ignore the cursor. The one-character steps may ask for -1 or
        // size + 1, which SetSelection clamps.
        const qsizetype target = move.Step == 0   ? 0
                                 : move.Step == 2 ? FText.size()
                                                  : FCursor + move.Step;
        SetCursorPosition(target, move.Select);
        return true;
    }
    return false;
}

void TFieldValueView::keyPressEvent(QKeyEvent* AEvent) {
    if (MoveByKey(AEvent)) {
        AEvent->accept();
    } else if (AEvent->matches(QKeySequence::SelectAll)) {
        // The anchor is put at 0 and the cursor at the end, so the view scrolls to the text's end.
        SetSelection(0, FText.size());
        AEvent->accept();
    } else if (AEvent->matches(QKeySequence::Copy)) {
        // Copy with nothing selected leaves the clipboard as it was, but the key is still taken.
        if (FCursor != FAnchor)
            QGuiApplication::clipboard()->setText(SelectedText());
        AEvent->accept();
    } else {
        AEvent->ignore(); // Enter and the like are the window's
    }
}

void TFieldValueView::mousePressEvent(QMouseEvent* AEvent) {
    if (AEvent->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(AEvent);
    SetCursorPosition(PositionAt(AEvent->position().toPoint().x()),
                      AEvent->modifiers().testFlag(Qt::ShiftModifier));
}

void TFieldValueView::mouseMoveEvent(QMouseEvent* AEvent) {
    // Dragging with the left button always extends the selection; PositionAt's beyond-edge values
    // make it scroll.
    if (AEvent->buttons().testFlag(Qt::LeftButton))
        SetCursorPosition(PositionAt(AEvent->position().toPoint().x()), true);
}

void TFieldValueView::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    // A new width changes ShownCount, so FFirst is adjusted again.
    ScrollToCursor();
}

void TFieldValueView::focusInEvent(QFocusEvent* AEvent) {
    QWidget::focusInEvent(AEvent);
    // The cursor bar is painted only while the view has focus, so focus changes repaint.
    update();
}

void TFieldValueView::focusOutEvent(QFocusEvent* AEvent) {
    QWidget::focusOutEvent(AEvent);
    update();
}
