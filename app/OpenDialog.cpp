#include "OpenDialog.h"

#include <QFileDialog>
#include <QFileInfo>

TOpenDialog::TOpenDialog(QObject* Owner) : QObject(Owner) {
    setObjectName(QStringLiteral("OpenDialog"));
}

bool TOpenDialog::Execute(QWidget* Parent) {
    const QString chosen =
        QFileDialog::getOpenFileName(Parent, QString(), QFileInfo(FFileName).path());
    if (chosen.isEmpty())
        return false;
    FFileName = QFileInfo(chosen).absoluteFilePath();
    return true;
}
