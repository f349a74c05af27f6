#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The file-open dialog: no filter, no default extension. Execute asks the
// user for a file and answers false when the user cancels; FileName is the
// chosen file's full path, in the form of platform/text/FileNames.h, which
// opens the file whatever bytes its name holds. The dialog starts in
// InitialFolder when one is set, else in the folder of the file chosen last.
// Tests put a subclass in its place to answer it.
class TOpenDialog : public QObject {
    Q_OBJECT
public:
    explicit TOpenDialog(QObject* AOwner);

    virtual bool Execute(QWidget* AParent);
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& AFileName) { FFileName = AFileName; }
    QString InitialFolder() const { return FInitialFolder; }
    void SetInitialFolder(const QString& AFolder) { FInitialFolder = AFolder; }

private:
    QString FFileName;
    QString FInitialFolder;
};
