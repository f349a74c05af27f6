#pragma once

#include <QAccessibleWidget>

class TFieldValueView;

// What assistive technology sees of a field value view: a read-only line of
// text whose text is the record's own characters (a blank is a blank, not the
// mark the view paints for it), with its cursor and selection, which a screen
// reader may read and move. The text is the view's value as well.
class TFieldValueAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TFieldValueAccessible(TFieldValueView* View);

    QString text(QAccessible::Text Kind) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType Type) override;

    void selection(int SelectionIndex, int* StartOffset, int* EndOffset) const override;
    int selectionCount() const override;
    void addSelection(int StartOffset, int EndOffset) override;
    void removeSelection(int SelectionIndex) override;
    void setSelection(int SelectionIndex, int StartOffset, int EndOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int Position) override;
    QString text(int StartOffset, int EndOffset) const override;
    int characterCount() const override;
    QRect characterRect(int Offset) const override;
    int offsetAtPoint(const QPoint& Point) const override;
    void scrollToSubstring(int StartIndex, int EndIndex) override;
    QString attributes(int Offset, int* StartOffset, int* EndOffset) const override;

private:
    TFieldValueView* View() const;
};
