/*
 * Runs a Qt save dialog built from the public fields and writes the chosen path back to FileName.
 */
#include "app/SaveDialog.h"

#include "platform/text/FileNames.h"

#include <QFileDialog>

TSaveDialog::TSaveDialog(QObject* AOwner) : QObject(AOwner) {
    setObjectName(QStringLiteral("SaveDialog"));
}

bool TSaveDialog::Execute(QWidget* AParent) {
    QFileDialog dialog(AParent, Title, QString(), Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(DefaultSuffix);
    // Only local files can be chosen.
    dialog.setSupportedSchemes({QStringLiteral("file")});
    // Without InitialFolder, the dialog opens in the folder of the FileName given before.
    const QString folder = !InitialFolder.isEmpty() ? InitialFolder : FolderOfFileName(FileName);
    if (!folder.isEmpty())
        dialog.setDirectoryUrl(UrlOfFileName(folder));
    // The answer is a URL, which carries every byte of the name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return false;
    FileName = FileNameOfUrl(dialog.selectedUrls().first());
    return true;
}
