/*
 * Adds the Save Records and Export Check Results commands to the File menu. Each asks for a file
 * name, then starts a background export with a writer that holds its own share of the listed
 * lines. A timer puts the progress on the status line every 250 ms, and the export's Finished
 * signal ends it: the timer stops, the commands are re-enabled, and a failure surfaces as an error
 * through RunHandler.
 */
#include "app/RecordExport.h"

#include "app/CheckResults.h"
#include "app/ControlMaking.h"
#include "app/MessageGrid.h"
#include "app/QuillonApplication.h"
#include "app/RecentFiles.h"
#include "app/SaveDialog.h"
#include "app/SavedRecords.h"
#include "app/StatusLine.h"

#include "platform/errors/Exception.h"
#include "platform/text/FileNames.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

namespace {

const QString SaveRecordsCommand = QStringLiteral("Save Records As");
const QString ExportResultsCommand = QStringLiteral("Export Check Results");
const QString RecordFilter = QStringLiteral("Record files (*.txt);;All files (*)");
const QString ResultsFilter = QStringLiteral("CSV files (*.csv);;All files (*)");
constexpr int ProgressMilliseconds = 250;

} // namespace

TRecordExport::TRecordExport(QMainWindow* AWindow, QMenu* AFileMenu, QAction* ABefore,
                             const TMessageGridModel* ARecords, TStatusLine* AStatusLine)
    : QObject(AWindow), FWindow(AWindow), FRecords(ARecords), FStatusLine(AStatusLine),
      FSaveDialog(new TSaveDialog(this)), FProgressTimer(new QTimer(this)) {
    miSaveRecords =
        Named(new QAction(QStringLiteral("Save Records &As\u2026"), AFileMenu), "miSaveRecords");
    miSaveRecords->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    miExportResults = Named(new QAction(QStringLiteral("&Export Check Results\u2026"), AFileMenu),
                            "miExportResults");
    AFileMenu->insertActions(ABefore, {miSaveRecords, miExportResults});

    ConnectHandler(miSaveRecords, &QAction::triggered, this,
                   [this] { miSaveRecordsClick(miSaveRecords); });
    ConnectHandler(miExportResults, &QAction::triggered, this,
                   [this] { miExportResultsClick(miExportResults); });
    // Nothing to write while no record is listed (before the first fill,
    // after an empty one, while a fetch runs).
    connect(ARecords, &QAbstractItemModel::modelReset, this, [this] { UpdateEnabled(); });
    // End throws on failure, so it runs inside RunHandler, which shows the error and keeps it from
    // unwinding through the signal code.
    connect(&FExport, &TFileExport::Finished, this,
            [this](const QString& AFileName, const QString& Error) {
                TQuillonApplication::RunHandler([&] { End(AFileName, Error); });
            });
    FProgressTimer->setInterval(ProgressMilliseconds);
    connect(FProgressTimer, &QTimer::timeout, this, [this] { ShowProgress(); });
    UpdateEnabled();
}

// Takes ownership of the new dialog and deletes the one it replaces.
void TRecordExport::SetSaveDialog(TSaveDialog* ADialog) {
    ADialog->setParent(this);
    delete FSaveDialog;
    FSaveDialog = ADialog;
}

void TRecordExport::UpdateEnabled() {
    // Both commands are off while an export runs, so there is only one export at a time.
    const bool canWrite = !FExport.Running() && FRecords->LineCount() > 0;
    miSaveRecords->setEnabled(canWrite);
    miExportResults->setEnabled(canWrite);
}

// With OnlyBad, the title also counts the hidden records: 10 lines with 3 shown rows gives the
// hidden count 7, as a reminder that all lines are written, not only the shown ones.
QString TRecordExport::RecordsTitle(const QString& ACommand) const {
    const qsizetype count = FRecords->LineCount();
    QString title = QStringLiteral("%1: All %2").arg(ACommand, TStatusLine::RecordCountText(count));
    if (FRecords->OnlyBad())
        title += QStringLiteral(", the %1 hidden too")
                     .arg(TStatusLine::CountText(count - FRecords->BadRowCount()));
    return title;
}

bool TRecordExport::AskFileName(const QString& ACommand, const QString& AFilter,
                                const QString& ASuffix) {
    FSaveDialog->Title = RecordsTitle(ACommand);
    FSaveDialog->Filter = AFilter;
    FSaveDialog->DefaultSuffix = ASuffix;
    // The folder of the file saved last, else of the file opened last.
    FSaveDialog->InitialFolder =
        FSaveDialog->FileName.isEmpty() ? TRecentFiles().LastFolder() : QString();
    return FSaveDialog->Execute(FWindow);
}

void TRecordExport::miSaveRecordsClick(QObject*) {
    if (!AskFileName(SaveRecordsCommand, RecordFilter, QStringLiteral("txt")))
        return;
    const QString records = TStatusLine::RecordCountText(FRecords->LineCount());
    // The writer shares the lines: a list replaced meanwhile does not pull them away.
    Start(QStringLiteral("Saving %1").arg(records), QStringLiteral("Saved %1").arg(records),
          [lines = FRecords->SharedLines()](TExportSink& AOut) {
              return WriteRecordLines(*lines, AOut);
          });
}

void TRecordExport::miExportResultsClick(QObject*) {
    if (!AskFileName(ExportResultsCommand, ResultsFilter, QStringLiteral("csv")))
        return;
    const QString records = TStatusLine::RecordCountText(FRecords->LineCount());
    Start(QStringLiteral("Exporting the check results of %1").arg(records),
          QStringLiteral("Exported the check results of %1").arg(records),
          [lines = FRecords->SharedLines()](TExportSink& AOut) {
              return WriteCheckResults(*lines, SharedMatrices(), AOut);
          });
}

void TRecordExport::Start(const QString& ADoing, const QString& ADone, TExportWriter AWriter) {
    FDoing = ADoing;
    FDone = ADone;
    // UpdateEnabled comes after the export has started so that Running already disables the
    // commands; progress is shown at once because the timer first fires after one interval.
    FExport.Start(FSaveDialog->FileName, FRecords->LineCount(), std::move(AWriter));
    UpdateEnabled();
    ShowProgress();
    FProgressTimer->start();
}

void TRecordExport::ShowProgress() {
    FStatusLine->ShowProgress(QStringLiteral("%1 to %2\u2026 %3%")
                                  .arg(FDoing, FExport.FileName())
                                  .arg(int(FExport.Progress() * 100)));
}

void TRecordExport::End(const QString& AFileName, const QString& AError) {
    // The timer is stopped and the commands re-enabled before the error is thrown, so a failed
    // export still leaves the menu usable; the done note is shown only on success.
    FProgressTimer->stop();
    FStatusLine->ClearNote();
    UpdateEnabled();
    if (!AError.isEmpty())
        throw Exception(AError);
    FStatusLine->ShowNote(QStringLiteral("%1 to %2").arg(FDone, AFileName));
}
