#include "app/OpenDialog.h"

#include "platform/text/FileNames.h"

#include <QFileDialog>

TOpenDialog::TOpenDialog(QObject* AOwner) : QObject(AOwner) {
    setObjectName(QStringLiteral("OpenDialog"));
}

bool TOpenDialog::Execute(QWidget* AParent) {
    // The dialog answers with a URL, which carries every byte of the name;
    // its plain-text answer would turn a byte that is not UTF-8 into U+FFFD.
    const QString folder = !FInitialFolder.isEmpty() ? FInitialFolder : FolderOfFileName(FFileName);
    const QUrl start = folder.isEmpty() ? QUrl() : UrlOfFileName(folder);
    const QUrl chosen = QFileDialog::getOpenFileUrl(AParent, QString(), start, QString(), nullptr,
                                                    {}, {QStringLiteral("file")});
    if (chosen.isEmpty())
        return false;
    FFileName = FileNameOfUrl(chosen);
    return true;
}
