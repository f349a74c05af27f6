#pragma once

#include <QAccessibleWidget>

class TFieldValueView;

// What assistive technology sees of a field value view: a read-only line of
// text whose text is the record's own characters (a blank is a blank, not the
// mark the view paints for it), with its cursor and selection, which a screen
// reader may read and move. The text is the view's value as well.
class TFieldValueAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TFieldValueAccessible(TFieldValueView* AView);

    QString text(QAccessible::Text AKind) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType AType) override;

    void selection(int ASelectionIndex, int* AStartOffset, int* AEndOffset) const override;
    int selectionCount() const override;
    void addSelection(int AStartOffset, int AEndOffset) override;
    void removeSelection(int ASelectionIndex) override;
    void setSelection(int ASelectionIndex, int AStartOffset, int AEndOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int APosition) override;
    QString text(int AStartOffset, int AEndOffset) const override;
    int characterCount() const override;
    QRect characterRect(int AOffset) const override;
    int offsetAtPoint(const QPoint& APoint) const override;
    void scrollToSubstring(int AStartIndex, int AEndIndex) override;
    QString attributes(int AOffset, int* AStartOffset, int* AEndOffset) const override;

private:
    TFieldValueView* View() const;
};
