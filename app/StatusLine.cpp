/*
 * Builds and drives the window's status bar. An elided source label on the left takes the spare
 * width, and permanent labels on the right hold the record count, the verdict counts and the
 * files-only mark. Messages show over the source: notes vanish after five seconds, while progress
 * stays until cleared. Fetch progress is redrawn every quarter second by a timer that
 * StartFetchProgress starts and EndFetchProgress stops. Counts are always grouped in the English
 * locale.
 */
#include "app/StatusLine.h"

#include "app/ControlMaking.h"
#include "app/ElidedLabel.h"
#include "app/MessageGrid.h"
#include "retrieval/SegmentTypes.h"

#include <QLocale>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// How long a note stays before the bar clears it by itself.
constexpr int NoteMilliseconds = 5000;
// The shown seconds of a fetch lag its clock by at most this much.
constexpr int FetchProgressMilliseconds = 250;

// One shared constant, so that EndSiteCheck can recognise its own message by comparing text.
const QString SiteCheckNote = QStringLiteral("Checking the site\u2026");

QString NoteText(TStatusLine::TNote ANote) {
    switch (ANote) {
    case TStatusLine::TNote::NoBadRecords:
        return u"No record differs from its layout."_s;
    case TStatusLine::TNote::OnlyBadRecord:
        return u"No other record differs from its layout."_s;
    case TStatusLine::TNote::WrappedToFirst:
        return u"Passed the last record: went on from the first."_s;
    case TStatusLine::TNote::WrappedToLast:
        return u"Passed the first record: went on from the last."_s;
    case TStatusLine::TNote::NoBadFields:
        return u"No field differs from its layout."_s;
    case TStatusLine::TNote::LastBadField:
        return u"No field differs after this one."_s;
    case TStatusLine::TNote::FetchCancelled:
        return u"Fetch cancelled."_s;
    }
    // Reached only for a value outside the listed enumerators; it gives an empty note.
    return QString();
}

} // namespace

TStatusLine::TStatusLine(QMainWindow* AWindow) : QObject(AWindow) {
    StatusBar = Named(new QStatusBar(AWindow), "StatusBar");
    AWindow->setStatusBar(StatusBar);
    // A long name gives up its middle rather than push the counts out of
    // sight; its tooltip holds it whole.
    lblStatusSource = Named(new TElidedLabel(StatusBar), "lblStatusSource");
    // Ignored lets the label shrink below its text's width, so its stretch of 1 gives it only the
    // room the permanent labels leave.
    lblStatusSource->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar->addWidget(lblStatusSource, 1);
    lblStatusRecords = Named(PlainLabel(QString(), StatusBar), "lblStatusRecords");
    StatusBar->addPermanentWidget(lblStatusRecords);
    lblStatusVerdicts = Named(PlainLabel(QString(), StatusBar), "lblStatusVerdicts");
    StatusBar->addPermanentWidget(lblStatusVerdicts);
    lblStatusSite = Named(PlainLabel(QString(), StatusBar), "lblStatusSite");
    StatusBar->addPermanentWidget(lblStatusSite);
    // Hidden until ShowFilesOnly shows the files-only mark.
    lblStatusSite->hide();

    FFetchProgressTimer = new QTimer(this);
    FFetchProgressTimer->setInterval(FetchProgressMilliseconds);
    connect(FFetchProgressTimer, &QTimer::timeout, this, [this] { ShowFetchProgress(); });
}

QString TStatusLine::CountText(qsizetype ACount) {
    // Thousands are grouped with commas: 1234 gives "1,234".
    return QLocale(QLocale::English).toString(qint64(ACount));
}

QString TStatusLine::RecordCountText(qsizetype ACount) {
    // Only exactly 1 takes the singular; 0 gives "0 records".
    return CountText(ACount) + (ACount == 1 ? u" record"_s : u" records"_s);
}

QString TStatusLine::FilesOnlyNote() {
    return u"Files only: no site database"_s;
}

void TStatusLine::ShowSource(const QString& ACaption) {
    lblStatusSource->setText(ACaption);
    lblStatusSource->setToolTip(ACaption);
}

void TStatusLine::ShowCounts(const TMessageGridModel& AModel) {
    const qsizetype records = AModel.LineCount();
    const TListVerdicts& verdicts = AModel.Verdicts();
    QString shown = RecordCountText(records);
    if (AModel.OnlyBad())
        shown = CountText(AModel.BadRowCount()) + u" of "_s + shown + u" shown"_s;
    lblStatusRecords->setText(shown);
    // The order matters. An empty list shows no verdict text, and a failed check outranks an
    // unfinished one, so the mismatched and unknown counts appear only once every verdict is in.
    if (records == 0)
        lblStatusVerdicts->clear();
    else if (verdicts.HasFailed())
        lblStatusVerdicts->setText(u"not all checked"_s);
    else if (!verdicts.IsComplete())
        lblStatusVerdicts->setText(u"checking\u2026"_s);
    else
        lblStatusVerdicts->setText(CountText(verdicts.Counts().Mismatched) + u" mismatched, "_s +
                                   CountText(verdicts.Counts().Unknown) + u" unknown"_s);
}

void TStatusLine::ShowFilesOnly() {
    lblStatusSite->setText(FilesOnlyNote());
    lblStatusSite->show();
}

void TStatusLine::ShowNote(TNote ANote) {
    ShowNote(NoteText(ANote));
}

void TStatusLine::ShowNote(const QString& AText) {
    StatusBar->showMessage(AText, NoteMilliseconds);
}

void TStatusLine::ShowProgress(const QString& AText) {
    StatusBar->showMessage(AText);
}

// Execute with a name that names no segment type fetches nothing, which
// alone would read as a report without records.
void TStatusLine::ShowUnknownSegmentType(const QString& AName) {
    // A name that is blank after trimming, such as "  ", counts as none chosen. Any other name is
    // quoted as typed, spaces included.
    const QString problem = AName.trimmed().isEmpty()
                                ? u"No segment type is chosen."_s
                                : u"No segment type is named \"%1\"."_s.arg(AName);
    StatusBar->showMessage(problem + u" Segment types: "_s + SegmentTypeNames().join(u", "_s) +
                               u'.',
                           NoteMilliseconds);
}

void TStatusLine::ClearNote() {
    StatusBar->clearMessage();
}

void TStatusLine::StartFetchProgress(const QString& ASubject) {
    FFetchSubject = ASubject;
    FFetchClock.start();
    FFetchProgressTimer->start();
    // Shown at once, so the bar need not wait a quarter second for the first tick; the clock
    // restarts with each fetch.
    ShowFetchProgress();
}

void TStatusLine::EndFetchProgress() {
    FFetchProgressTimer->stop();
    StatusBar->clearMessage();
}

// Elapsed seconds are whole and truncated: 2999 ms shows "2 s".
void TStatusLine::ShowFetchProgress() {
    // One arg() for both: a key that reads "%2" is the key, not a place for the seconds.
    StatusBar->showMessage(u"Fetching %1\u2026 %2 s"_s.arg(
        FFetchSubject, QString::number(FFetchClock.elapsed() / 1000)));
}

void TStatusLine::ShowSiteCheck() {
    StatusBar->showMessage(SiteCheckNote);
}

// The check's note goes, unless another has taken its place meanwhile.
void TStatusLine::EndSiteCheck() {
    if (StatusBar->currentMessage() == SiteCheckNote)
        StatusBar->clearMessage();
}
