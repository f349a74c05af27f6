#include "app/FieldValueAccessible.h"

#include "app/FieldValueView.h"

#include <algorithm>

TFieldValueAccessible::TFieldValueAccessible(TFieldValueView* View)
    : QAccessibleWidget(View, QAccessible::EditableText) {}

TFieldValueView* TFieldValueAccessible::View() const {
    return static_cast<TFieldValueView*>(widget());
}

QString TFieldValueAccessible::text(QAccessible::Text Kind) const {
    if (Kind == QAccessible::Value)
        return View()->Text();
    return QAccessibleWidget::text(Kind);
}

QAccessible::State TFieldValueAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.selectableText = true;
    return state;
}

void* TFieldValueAccessible::interface_cast(QAccessible::InterfaceType Type) {
    if (Type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
}

// The view has one selection at most: from its anchor to its cursor.

void TFieldValueAccessible::selection(int SelectionIndex, int* StartOffset, int* EndOffset) const {
    *StartOffset = *EndOffset = 0;
    if (SelectionIndex != 0 || selectionCount() == 0)
        return;
    const qsizetype cursor = View()->CursorPosition();
    const qsizetype anchor = View()->AnchorPosition();
    *StartOffset = int(std::min(cursor, anchor));
    *EndOffset = int(std::max(cursor, anchor));
}

int TFieldValueAccessible::selectionCount() const {
    return View()->CursorPosition() != View()->AnchorPosition() ? 1 : 0;
}

void TFieldValueAccessible::addSelection(int StartOffset, int EndOffset) {
    setSelection(0, StartOffset, EndOffset);
}

void TFieldValueAccessible::removeSelection(int SelectionIndex) {
    if (SelectionIndex == 0)
        View()->SetCursorPosition(View()->CursorPosition());
}

void TFieldValueAccessible::setSelection(int SelectionIndex, int StartOffset, int EndOffset) {
    if (SelectionIndex == 0)
        View()->SetSelection(StartOffset, EndOffset);
}

int TFieldValueAccessible::cursorPosition() const {
    return int(View()->CursorPosition());
}

void TFieldValueAccessible::setCursorPosition(int Position) {
    View()->SetCursorPosition(Position);
}

QString TFieldValueAccessible::text(int StartOffset, int EndOffset) const {
    const QString& text = View()->Text();
    const qsizetype from = std::clamp<qsizetype>(StartOffset, 0, text.size());
    const qsizetype to =
        EndOffset < 0 ? text.size() : std::clamp<qsizetype>(EndOffset, from, text.size());
    return text.mid(from, to - from);
}

int TFieldValueAccessible::characterCount() const {
    return int(View()->Text().size());
}

QRect TFieldValueAccessible::characterRect(int Offset) const {
    const QRect local = View()->CharacterRect(Offset);
    return QRect(View()->mapToGlobal(local.topLeft()), local.size());
}

int TFieldValueAccessible::offsetAtPoint(const QPoint& Point) const {
    return int(View()->CharacterAt(View()->mapFromGlobal(Point)));
}

void TFieldValueAccessible::scrollToSubstring(int StartIndex, int EndIndex) {
    View()->ScrollToShow(StartIndex, EndIndex);
}

// Every character of a value looks alike: no attributes to tell.
QString TFieldValueAccessible::attributes(int, int* StartOffset, int* EndOffset) const {
    *StartOffset = 0;
    *EndOffset = characterCount();
    return QString();
}
