#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QPoint;
class QWidget;
class TFieldValueView;
class TMessageGrid;
class TScrollBox;

// The context menus that copy what the window shows, as the record's own
// characters (a blank stays a blank):
// - on the record list: Copy Record (the current row's whole line, as Ctrl+C
//   copies it) and Copy Line Number (its line in the source, counted from 1);
// - on the breakout: Copy Value (of the field the menu was opened on) and
//   Copy All Fields (a "name<TAB>value" line per field of the record shown).
class TCopyCommands : public QObject {
    Q_OBJECT
public:
    // Breakout is the panel whose menu it is; FieldRows the box of its field rows.
    TCopyCommands(TMessageGrid* AGrid, QWidget* ABreakout, TScrollBox* AFieldRows);

    QMenu* pmMessage;
    QAction* miCopyRecord;
    QAction* miCopyLineNumber;
    QMenu* pmBreakout;
    QAction* miCopyValue;
    QAction* miCopyAllFields;

private:
    void ShowMessageMenu(const QPoint& APos);
    void ShowBreakoutMenu(const QPoint& APos);
    // The value view of the field row that Widget lies in, if any.
    TFieldValueView* FieldValueOf(QWidget* AWidget) const;
    qsizetype CurrentLine() const;
    void CopyLineNumber();
    void CopyAllFields();

    TMessageGrid* FGrid;
    QWidget* FBreakout;
    TScrollBox* FFieldRows;
    QPointer<TFieldValueView> FMenuField; // the field the breakout's menu was opened on
};
