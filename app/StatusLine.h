#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QLabel;
class QMainWindow;
class QStatusBar;
class QTimer;
class TElidedLabel;
class TMessageGridModel;

// The line under the window: on the left the source of the records listed,
// or for a while a note on what just happened; on the right the count of the
// records, what their verdicts count, and the files-only mark of a window
// without a site.
class TStatusLine : public QObject {
    Q_OBJECT
public:
    // Builds the status bar of Window, which owns it and this object.
    explicit TStatusLine(QMainWindow* AWindow);

    // Controls.
    QStatusBar* StatusBar;
    TElidedLabel* lblStatusSource;
    QLabel* lblStatusRecords;
    QLabel* lblStatusVerdicts;
    QLabel* lblStatusSite;

    // What the window says of itself when it has no site database.
    static QString FilesOnlyNote();
    // Counts as the window shows them, grouped in thousands whatever the
    // desktop's language: the window speaks English.
    static QString CountText(qsizetype ACount);
    // A count of records: "1 record", "1,234 records".
    static QString RecordCountText(qsizetype ACount);

    // Names the source of the records listed.
    void ShowSource(const QString& ACaption);
    // Counts the records Model lists and the verdicts judged so far.
    void ShowCounts(const TMessageGridModel& AModel);
    void ShowFilesOnly();

    // Notes shown for a while in place of the source.
    enum class TNote {
        NoBadRecords,
        OnlyBadRecord,
        WrappedToFirst,
        WrappedToLast,
        NoBadFields,
        LastBadField,
        FetchCancelled,
    };
    void ShowNote(TNote ANote);
    void ShowNote(const QString& AText);
    // Shows how far a long task has come, in place of the source until ClearNote.
    void ShowProgress(const QString& AText);
    // Says that no segment type has the name Name (or that none is chosen,
    // when Name is blank) and which ones there are.
    void ShowUnknownSegmentType(const QString& AName);
    void ClearNote();

    // While a fetch runs: what is being fetched and for how long.
    void StartFetchProgress(const QString& ASubject);
    void EndFetchProgress();

    // While the site is being checked.
    void ShowSiteCheck();
    void EndSiteCheck();

private:
    void ShowFetchProgress();

    QString FFetchSubject;
    QElapsedTimer FFetchClock;
    QTimer* FFetchProgressTimer;
};
