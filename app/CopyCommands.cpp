#include "app/CopyCommands.h"

#include "app/ControlMaking.h"
#include "app/FieldValueView.h"
#include "app/FieldsText.h"
#include "app/MessageGrid.h"
#include "app/QuillonApplication.h"
#include "app/ScrollBox.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace {

QAction* MakeItem(QMenu* Menu, const char* Name, const QString& Caption) {
    return Named(Menu->addAction(Caption), Name);
}

QMenu* MakeMenu(QWidget* Parent, const char* Name, const QString& AccessibleName) {
    QMenu* menu = Named(new QMenu(Parent), Name);
    menu->setAccessibleName(AccessibleName);
    return menu;
}

void SetClipboard(const QString& Text) {
    QGuiApplication::clipboard()->setText(Text);
}

} // namespace

TCopyCommands::TCopyCommands(TMessageGrid* Grid, QWidget* Breakout, TScrollBox* FieldRows)
    : QObject(Grid), FGrid(Grid), FBreakout(Breakout), FFieldRows(FieldRows) {
    pmMessage = MakeMenu(Grid, "pmMessage", QStringLiteral("Record list commands"));
    miCopyRecord = MakeItem(pmMessage, "miCopyRecord", QStringLiteral("&Copy Record"));
    // The list itself answers Ctrl+C; the menu shows the key and answers it
    // only while it is open.
    miCopyRecord->setShortcut(QKeySequence::Copy);
    miCopyRecord->setShortcutContext(Qt::WidgetShortcut);
    miCopyLineNumber = MakeItem(pmMessage, "miCopyLineNumber", QStringLiteral("Copy &Line Number"));

    pmBreakout = MakeMenu(Breakout, "pmBreakout", QStringLiteral("Breakout commands"));
    miCopyValue = MakeItem(pmBreakout, "miCopyValue", QStringLiteral("Copy &Value"));
    miCopyAllFields = MakeItem(pmBreakout, "miCopyAllFields", QStringLiteral("Copy &All Fields"));

    ConnectHandler(miCopyRecord, &QAction::triggered, this, [this] { FGrid->CopyCurrentRecord(); });
    ConnectHandler(miCopyLineNumber, &QAction::triggered, this, [this] { CopyLineNumber(); });
    ConnectHandler(miCopyValue, &QAction::triggered, this, [this] {
        if (FMenuField)
            SetClipboard(FMenuField->Text());
    });
    ConnectHandler(miCopyAllFields, &QAction::triggered, this, [this] { CopyAllFields(); });

    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        TQuillonApplication::RunHandler([&] { ShowMessageMenu(Pos); });
    });
    // Asked for anywhere in the breakout: over a field, its menu copies that field.
    Breakout->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Breakout, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        TQuillonApplication::RunHandler([&] { ShowBreakoutMenu(Pos); });
    });
}

qsizetype TCopyCommands::CurrentLine() const {
    return FGrid->Model()->LineOfRow(FGrid->Row());
}

void TCopyCommands::ShowMessageMenu(const QPoint& Pos) {
    const bool onRecord = CurrentLine() >= 0;
    miCopyRecord->setEnabled(onRecord);
    miCopyLineNumber->setEnabled(onRecord);
    // The list's position is its viewport's, as for every item view.
    pmMessage->popup(FGrid->viewport()->mapToGlobal(Pos));
}

TFieldValueView* TCopyCommands::FieldValueOf(QWidget* Widget) const {
    // Field rows are the children of the box's host; a row holds one value view.
    QWidget* host = FFieldRows->Host();
    while (Widget && Widget->parentWidget() != host)
        Widget = Widget->parentWidget();
    return Widget ? Widget->findChild<TFieldValueView*>() : nullptr;
}

void TCopyCommands::ShowBreakoutMenu(const QPoint& Pos) {
    FMenuField = FieldValueOf(FBreakout->childAt(Pos));
    miCopyValue->setEnabled(FMenuField != nullptr);
    miCopyAllFields->setEnabled(CurrentLine() >= 0);
    pmBreakout->popup(FBreakout->mapToGlobal(Pos));
}

void TCopyCommands::CopyLineNumber() {
    const qsizetype line = CurrentLine();
    if (line >= 0)
        SetClipboard(QString::number(line + 1));
}

void TCopyCommands::CopyAllFields() {
    if (CurrentLine() >= 0)
        SetClipboard(FieldsText(BreakoutMessage(FGrid->Cells(0, FGrid->Row()), SharedMatrices())));
}
