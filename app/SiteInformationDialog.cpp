/*
 * Builds a dialog that shows a report read-only, without wrapping and in the terminal font. Its
 * two buttons copy the whole report to the clipboard and close the dialog.
 */
#include "app/SiteInformationDialog.h"

#include "app/Graphics.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSiteInformationDialog::TSiteInformationDialog(const QString& AReport, QWidget* AParent)
    : QDialog(AParent) {
    setObjectName(QStringLiteral("dlgSiteInformation"));
    setWindowTitle(QStringLiteral("Site Information"));
    memReport = new QPlainTextEdit(AReport, this);
    memReport->setObjectName(QStringLiteral("memReport"));
    memReport->setReadOnly(true);
    // Each report line stays one line on screen and scrolls sideways when it is long.
    memReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    memReport->setFont(TerminalFont());
    memReport->setAccessibleName(QStringLiteral("Site information"));
    btnCopy = new QPushButton(QStringLiteral("&Copy"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter in the dialog closes it rather than copying.
    btnClose->setDefault(true);
    // Copies the whole text, whatever part of it is selected.
    connect(btnCopy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(memReport->toPlainText()); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memReport);
    layout->addLayout(buttons);
    resize(760, 420);
}
