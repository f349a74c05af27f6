/*
 * Adapts a TFieldValueView to Qt's accessibility interfaces by asking the view for its text,
 * cursor, anchor and character geometry, and by asking it to scroll. The same object serves as the
 * widget interface and, through interface_cast, as the text interface. Selections map onto the
 * view's single anchor-to-cursor range, so only index 0 is ever acted on. The view's qsizetype
 * offsets are narrowed to int on the way out.
 */
#include "app/FieldValueAccessible.h"

#include "app/FieldValueView.h"

#include <algorithm>

TFieldValueAccessible::TFieldValueAccessible(TFieldValueView* AView)
    : QAccessibleWidget(AView, QAccessible::EditableText) {}

TFieldValueView* TFieldValueAccessible::View() const {
    return static_cast<TFieldValueView*>(widget());
}

QString TFieldValueAccessible::text(QAccessible::Text AKind) const {
    if (AKind == QAccessible::Value)
        return View()->Text();
    return QAccessibleWidget::text(AKind);
}

QAccessible::State TFieldValueAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.selectableText = true;
    return state;
}

void* TFieldValueAccessible::interface_cast(QAccessible::InterfaceType AType) {
    if (AType == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(AType);
}

// The view has one selection at most: from its anchor to its cursor.

void TFieldValueAccessible::selection(int ASelectionIndex, int* AStartOffset,
                                      int* AEndOffset) const {
    *AStartOffset = *AEndOffset = 0;
    // There is no selection when the cursor equals the anchor, and any index but 0 names none; in
    // both cases the offsets stay 0 and 0.
    if (ASelectionIndex != 0 || selectionCount() == 0)
        return;
    const qsizetype cursor = View()->CursorPosition();
    const qsizetype anchor = View()->AnchorPosition();
    *AStartOffset = int(std::min(cursor, anchor));
    *AEndOffset = int(std::max(cursor, anchor));
}

int TFieldValueAccessible::selectionCount() const {
    return View()->CursorPosition() != View()->AnchorPosition() ? 1 : 0;
}

void TFieldValueAccessible::addSelection(int AStartOffset, int AEndOffset) {
    // The view holds one selection only, so adding a selection replaces the one it has.
    setSelection(0, AStartOffset, AEndOffset);
}

void TFieldValueAccessible::removeSelection(int ASelectionIndex) {
    // Moving the cursor to where it already is brings the anchor onto it, which ends the selection
    // and leaves the cursor in place.
    if (ASelectionIndex == 0)
        View()->SetCursorPosition(View()->CursorPosition());
}

void TFieldValueAccessible::setSelection(int ASelectionIndex, int AStartOffset, int AEndOffset) {
    if (ASelectionIndex == 0)
        View()->SetSelection(AStartOffset, AEndOffset);
}

int TFieldValueAccessible::cursorPosition() const {
    return int(View()->CursorPosition());
}

void TFieldValueAccessible::setCursorPosition(int APosition) {
    View()->SetCursorPosition(APosition);
}

QString TFieldValueAccessible::text(int AStartOffset, int AEndOffset) const {
    const QString& text = View()->Text();
    const qsizetype from = std::clamp<qsizetype>(AStartOffset, 0, text.size());
    // A negative end means the text's end. Otherwise the end is clamped to no less than the start,
    // so a reversed range such as 5 to 2 gives an empty string.
    const qsizetype to =
        AEndOffset < 0 ? text.size() : std::clamp<qsizetype>(AEndOffset, from, text.size());
    return text.mid(from, to - from);
}

int TFieldValueAccessible::characterCount() const {
    return int(View()->Text().size());
}

QRect TFieldValueAccessible::characterRect(int AOffset) const {
    const QRect local = View()->CharacterRect(AOffset);
    // The view gives the rectangle in its own coordinates; only the corner is mapped to the
    // screen, because the size is the same in both.
    return QRect(View()->mapToGlobal(local.topLeft()), local.size());
}

int TFieldValueAccessible::offsetAtPoint(const QPoint& APoint) const {
    // The screen point is mapped into the view first; CharacterAt answers -1 off the text
    // rectangle or past the last character.
    return int(View()->CharacterAt(View()->mapFromGlobal(APoint)));
}

void TFieldValueAccessible::scrollToSubstring(int AStartIndex, int AEndIndex) {
    View()->ScrollToShow(AStartIndex, AEndIndex);
}

// Every character of a value looks alike: no attributes to tell.
QString TFieldValueAccessible::attributes(int, int* AStartOffset, int* AEndOffset) const {
    *AStartOffset = 0;
    *AEndOffset = characterCount();
    return QString();
}
