#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The system's file-save dialog, which asks before it replaces a file. Title
// says what is saved; Filter and DefaultSuffix are the kind of file and the
// suffix a name typed without one gets. Execute answers false when the user
// cancels; FileName is the chosen file's full path (platform/text/FileNames.h).
// Tests put a subclass in its place to answer it.
class TSaveDialog : public QObject {
    Q_OBJECT
public:
    explicit TSaveDialog(QObject* AOwner);

    virtual bool Execute(QWidget* AParent);

    QString Title;
    QString Filter;
    QString DefaultSuffix;
    QString InitialFolder;
    QString FileName;
};
