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

TFieldValueView::TFieldValueView(QWidget* Parent) : QWidget(Parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setBackgroundRole(QPalette::Base);
}

QString TFieldValueView::ShownForm(QString Text) {
    return Text.replace(u' ', VisibleSpace);
}

void TFieldValueView::SetText(const QString& Text) {
    QAccessibleTextUpdateEvent changed(this, 0, FText, Text);
    FText = Text;
    FCursor = FAnchor = FFirst = 0;
    update();
    QAccessible::updateAccessibility(&changed);
}

void TFieldValueView::SetCursorPosition(qsizetype Position, bool Select) {
    SetSelection(Select ? FAnchor : Position, Position);
}

void TFieldValueView::SetSelection(qsizetype Anchor, qsizetype Cursor) {
    const qsizetype oldCursor = FCursor;
    const qsizetype oldAnchor = FAnchor;
    FAnchor = std::clamp<qsizetype>(Anchor, 0, FText.size());
    FCursor = std::clamp<qsizetype>(Cursor, 0, FText.size());
    ScrollToCursor();
    update();
    TellCursorMoves(oldCursor, oldAnchor);
}

void TFieldValueView::TellCursorMoves(qsizetype OldCursor, qsizetype OldAnchor) {
    if (FCursor != OldCursor) {
        QAccessibleTextCursorEvent moved(this, int(FCursor));
        QAccessible::updateAccessibility(&moved);
    }
    const auto range = [](qsizetype A, qsizetype B) {
        return std::pair(std::min(A, B), std::max(A, B));
    };
    if (range(FCursor, FAnchor) != range(OldCursor, OldAnchor)) {
        const auto [from, to] = range(FCursor, FAnchor);
        QAccessibleTextSelectionEvent selected(this, int(from), int(to));
        QAccessible::updateAccessibility(&selected);
    }
}

QString TFieldValueView::SelectedText() const {
    const qsizetype from = std::min(FCursor, FAnchor);
    return FText.mid(from, std::max(FCursor, FAnchor) - from);
}

QRect TFieldValueView::CharacterRect(qsizetype Position) const {
    const QRect text = TextRect();
    const qreal left = text.left() + qreal(Position - FFirst) * Pitch();
    return QRectF(left, text.top(), Pitch(), text.height()).toAlignedRect();
}

qsizetype TFieldValueView::CharacterAt(const QPoint& Point) const {
    const QRect text = TextRect();
    if (!text.contains(Point))
        return -1;
    const qsizetype at = FFirst + qsizetype(std::floor(qreal(Point.x() - text.left()) / Pitch()));
    return at < FText.size() ? at : -1;
}

void TFieldValueView::ScrollToShow(qsizetype From, qsizetype To) {
    const qsizetype from = std::clamp<qsizetype>(std::min(From, To), 0, FText.size());
    const qsizetype to = std::clamp<qsizetype>(std::max(From, To), 0, FText.size());
    const qsizetype shown = ShownCount();
    if (from >= FFirst && to <= FFirst + shown)
        return;
    FFirst = std::max<qsizetype>(0, std::min(from, FText.size() - shown));
    update();
}

qsizetype TFieldValueView::ShownCount() const {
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
    return std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(u'0'));
}

qsizetype TFieldValueView::PositionAt(int X) const {
    const QRect text = TextRect();
    if (X < text.left())
        return FFirst - 1;
    if (X > text.right())
        return FFirst + ShownCount() + 1;
    return FFirst + qsizetype(std::lround(qreal(X - text.left()) / Pitch()));
}

void TFieldValueView::ScrollToCursor() {
    const qsizetype shown = ShownCount();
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
    const QPointF baseline(text.left(),
                           text.top() + (text.height() - metrics.height()) / 2 + metrics.ascent());
    // One character more than fit, so that a cut one shows its left part.
    const QString shown = ShownForm(FText.mid(FFirst, ShownCount() + 1));
    const auto xOf = [&](qsizetype Position) {
        return text.left() + qreal(Position - FFirst) * pitch;
    };
    painter.setClipRect(text);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(baseline, shown);

    const qsizetype from = std::max(std::min(FCursor, FAnchor), FFirst);
    const qsizetype to = std::min(std::max(FCursor, FAnchor), FFirst + shown.size());
    if (from < to) {
        // The selected characters again, in the selection's colours: drawn
        // from the same place, they stand exactly where they stood.
        const QRectF selection(xOf(from), text.top(), xOf(to) - xOf(from), text.height());
        painter.fillRect(selection, palette().brush(QPalette::Highlight));
        painter.setClipRect(selection.intersected(text));
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(baseline, shown);
        painter.setClipRect(text);
    }
    if (hasFocus())
        painter.fillRect(QRectF(xOf(FCursor), text.top(), 1, text.height()),
                         palette().brush(QPalette::Text));
}

bool TFieldValueView::MoveByKey(QKeyEvent* Event) {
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
        if (!Event->matches(move.Key))
            continue;
        const qsizetype target = move.Step == 0   ? 0
                                 : move.Step == 2 ? FText.size()
                                                  : FCursor + move.Step;
        SetCursorPosition(target, move.Select);
        return true;
    }
    return false;
}

void TFieldValueView::keyPressEvent(QKeyEvent* Event) {
    if (MoveByKey(Event)) {
        Event->accept();
    } else if (Event->matches(QKeySequence::SelectAll)) {
        SetSelection(0, FText.size());
        Event->accept();
    } else if (Event->matches(QKeySequence::Copy)) {
        if (FCursor != FAnchor)
            QGuiApplication::clipboard()->setText(SelectedText());
        Event->accept();
    } else {
        Event->ignore(); // Enter and the like are the window's
    }
}

void TFieldValueView::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(Event);
    SetCursorPosition(PositionAt(Event->position().toPoint().x()),
                      Event->modifiers().testFlag(Qt::ShiftModifier));
}

void TFieldValueView::mouseMoveEvent(QMouseEvent* Event) {
    if (Event->buttons().testFlag(Qt::LeftButton))
        SetCursorPosition(PositionAt(Event->position().toPoint().x()), true);
}

void TFieldValueView::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    ScrollToCursor();
}

void TFieldValueView::focusInEvent(QFocusEvent* Event) {
    QWidget::focusInEvent(Event);
    update();
}

void TFieldValueView::focusOutEvent(QFocusEvent* Event) {
    QWidget::focusOutEvent(Event);
    update();
}
