#pragma once

#include "app/FileExport.h"

#include <QObject>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QTimer;
class TMessageGridModel;
class TSaveDialog;
class TStatusLine;

// File > Save Records As… and File > Export Check Results…: the records of
// the source listed (a fetched report or an opened file) written as a text
// file that opens again as the same records, or their check results as CSV.
// Both write every record of the source, also while View > Only Bad Records
// hides some, and the dialog's title says so. The file is written on a worker
// while the status line shows how far it has come; a file that cannot be
// written is reported, and a file of that name stays as it was.
class TRecordExport : public QObject {
    Q_OBJECT
public:
    // Adds the two items to FileMenu before Before.
    TRecordExport(QMainWindow* AWindow, QMenu* AFileMenu, QAction* ABefore,
                  const TMessageGridModel* ARecords, TStatusLine* AStatusLine);

    QAction* miSaveRecords;
    QAction* miExportResults;

    TSaveDialog* SaveDialog() const { return FSaveDialog; }
    // Puts another dialog in place of the file-save dialog; this object owns it.
    void SetSaveDialog(TSaveDialog* ADialog);

    // Whether a file is being written.
    bool Running() const { return FExport.Running(); }

    void miSaveRecordsClick(QObject* ASender);
    void miExportResultsClick(QObject* ASender);

private:
    // Asks for the file to write; false when the user cancels.
    bool AskFileName(const QString& ACommand, const QString& AFilter, const QString& ASuffix);
    // Which records a command writes, for the dialog's title.
    QString RecordsTitle(const QString& ACommand) const;
    void Start(const QString& ADoing, const QString& ADone, TExportWriter AWriter);
    void ShowProgress();
    void End(const QString& AFileName, const QString& AError);
    void UpdateEnabled();

    QMainWindow* FWindow;
    const TMessageGridModel* FRecords;
    TStatusLine* FStatusLine;
    TSaveDialog* FSaveDialog;
    TFileExport FExport;
    QTimer* FProgressTimer;
    QString FDoing; // what the status line says while the file is written
    QString FDone;  // and once it is
};
