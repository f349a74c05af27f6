/*
 * Builds two context menus, one on the record grid and one on the breakout panel, and connects
 * their items to clipboard copies. Each menu enables its items as it opens, from the grid's
 * current row mapped to a source line by the model. The breakout menu also finds the field row the
 * click fell in and keeps that row's value view in a guarded pointer for Copy Value. Copy All
 * Fields breaks out the grid's first column of the current row again with the shared matrices,
 * rather than reading the panel.
 */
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

QAction* MakeItem(QMenu* AMenu, const char* AName, const QString& ACaption) {
    return Named(AMenu->addAction(ACaption), AName);
}

QMenu* MakeMenu(QWidget* AParent, const char* AName, const QString& AAccessibleName) {
    QMenu* menu = Named(new QMenu(AParent), AName);
    menu->setAccessibleName(AAccessibleName);
    return menu;
}

void SetClipboard(const QString& AText) {
    QGuiApplication::clipboard()->setText(AText);
}

} // namespace

TCopyCommands::TCopyCommands(TMessageGrid* AGrid, QWidget* ABreakout, TScrollBox* AFieldRows)
    : QObject(AGrid), FGrid(AGrid), FBreakout(ABreakout), FFieldRows(AFieldRows) {
    // Each menu is parented to the widget it serves.
    pmMessage = MakeMenu(AGrid, "pmMessage", QStringLiteral("Record list commands"));
    miCopyRecord = MakeItem(pmMessage, "miCopyRecord", QStringLiteral("&Copy Record"));
    // The list itself answers Ctrl+C; the menu shows the key and answers it
    // only while it is open.
    miCopyRecord->setShortcut(QKeySequence::Copy);
    miCopyRecord->setShortcutContext(Qt::WidgetShortcut);
    miCopyLineNumber = MakeItem(pmMessage, "miCopyLineNumber", QStringLiteral("Copy &Line Number"));

    pmBreakout = MakeMenu(ABreakout, "pmBreakout", QStringLiteral("Breakout commands"));
    miCopyValue = MakeItem(pmBreakout, "miCopyValue", QStringLiteral("Copy &Value"));
    miCopyAllFields = MakeItem(pmBreakout, "miCopyAllFields", QStringLiteral("Copy &All Fields"));

    ConnectHandler(miCopyRecord, &QAction::triggered, this, [this] { FGrid->CopyCurrentRecord(); });
    ConnectHandler(miCopyLineNumber, &QAction::triggered, this, [this] { CopyLineNumber(); });
    ConnectHandler(miCopyValue, &QAction::triggered, this, [this] {
        // FMenuField is a QPointer, so if the row was deleted after the menu opened, it reads null
        // and nothing is copied.
        if (FMenuField)
            SetClipboard(FMenuField->Text());
    });
    ConnectHandler(miCopyAllFields, &QAction::triggered, this, [this] { CopyAllFields(); });

    AGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(AGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        TQuillonApplication::RunHandler([&] { ShowMessageMenu(APos); });
    });
    // Asked for anywhere in the breakout: over a field, its menu copies that field.
    ABreakout->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ABreakout, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        TQuillonApplication::RunHandler([&] { ShowBreakoutMenu(APos); });
    });
}

qsizetype TCopyCommands::CurrentLine() const {
    // A negative line means the current row shows no record, and each command is then disabled or
    // does nothing.
    return FGrid->Model()->LineOfRow(FGrid->Row());
}

void TCopyCommands::ShowMessageMenu(const QPoint& APos) {
    const bool onRecord = CurrentLine() >= 0;
    miCopyRecord->setEnabled(onRecord);
    miCopyLineNumber->setEnabled(onRecord);
    // The list's position is its viewport's, as for every item view.
    pmMessage->popup(FGrid->viewport()->mapToGlobal(APos));
}

TFieldValueView* TCopyCommands::FieldValueOf(QWidget* AWidget) const {
    // Field rows are the children of the box's host; a row holds one value view.
    QWidget* host = FFieldRows->Host();
    // This climbs from the clicked widget until its parent is the host. A click on the title panel
    // or in empty space, or a null from childAt, ends at null and gives no field.
    while (AWidget && AWidget->parentWidget() != host)
        AWidget = AWidget->parentWidget();
    return AWidget ? AWidget->findChild<TFieldValueView*>() : nullptr;
}

void TCopyCommands::ShowBreakoutMenu(const QPoint& APos) {
    FMenuField = FieldValueOf(FBreakout->childAt(APos));
    miCopyValue->setEnabled(FMenuField != nullptr);
    miCopyAllFields->setEnabled(CurrentLine() >= 0);
    pmBreakout->popup(FBreakout->mapToGlobal(APos));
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
