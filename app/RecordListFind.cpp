/*
 * Drives the find bar over the record list. Each query change starts a fresh TRecordFinder search
 * from the current row, and a requested move waits in FPending until the known matches reach the
 * row it needs, then selects that row through the grid. ShowCount rebuilds the bar's status after
 * every change of query, results or current row. Go to Line checks the typed number against the
 * store's lines and the rows listed. Finder rows count from 0, while the grid's Row and the
 * model's line lookups count one higher.
 */
#include "app/RecordListFind.h"

#include "app/LineNumberText.h"
#include "app/MessageGrid.h"
#include "app/QuillonApplication.h"
#include "app/StatusLine.h"

#include <QLineEdit>

namespace {

const QString LookingNote = QStringLiteral("Looking\u2026");
const QString NoMatchNote = QStringLiteral("No match");
const QString SearchStoppedNote = QStringLiteral("The search stopped before the end.");
const QString NoRecordsNote = QStringLiteral("No records are listed.");

// 1 gives "1 match"; anything else, 0 included, gives the plural.
QString Matches(qsizetype ACount) {
    return TStatusLine::CountText(ACount) +
           (ACount == 1 ? QStringLiteral(" match") : QStringLiteral(" matches"));
}

} // namespace

TRecordListFind::TRecordListFind(TFindBar* ABar, TMessageGrid* AGrid, QObject* AParent)
    : QObject(AParent), FBar(ABar), FGrid(AGrid), FFinder(new TRecordFinder(this)) {
    ConnectHandler(FBar, &TFindBar::QueryChanged, this, [this] {
        // As the text is typed, the current row stays while it matches.
        Search(TMove{CurrentRow(), true, true});
    });
    connect(FBar, &TFindBar::NextAsked, this, [this](bool AForward) {
        TQuillonApplication::RunHandler([&] { FindNext(AForward); });
    });
    connect(FBar, &TFindBar::GoToLineAsked, this, [this](const QString& AText) {
        TQuillonApplication::RunHandler([&] { GoToLine(AText); });
    });
    ConnectHandler(FBar, &TFindBar::Closed, this, [this] {
        Stop();
        FGrid->setFocus();
    });
    ConnectHandler(FFinder, &TRecordFinder::MatchesAdded, this, [this] {
        MakePendingMove();
        ShowCount();
    });
    // The finder's error is rethrown inside RunHandler, after the bar already says the search
    // stopped.
    connect(FFinder, &TRecordFinder::Failed, this, [this](const std::exception_ptr& AError) {
        Stop(); // the other workers too: the count would stay short
        FFailed = true;
        ShowCount();
        TQuillonApplication::RunHandler([&] { std::rethrow_exception(AError); });
    });
    // Other lines, or other rows shown: the matches found are of rows gone.
    ConnectHandler(FGrid->Model(), &QAbstractItemModel::modelReset, this, [this] {
        // An active search is run again on the new rows without a move, so the selection stays; a
        // Go to Line bar only refreshes which lines exist.
        if (FFinder->IsActive())
            Search(std::nullopt);
        else if (FBar->IsOpen() && FBar->Mode() == TFindBar::TMode::GoToLine)
            ShowLines();
    });
    ConnectHandler(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this] { ShowCount(); });
}

qsizetype TRecordListFind::CurrentRow() const {
    // Grid row 5 is finder row 4.
    return FGrid->Row() - 1;
}

TFindScope TRecordListFind::Scope() const {
    const TMessageGridModel* model = FGrid->Model();
    TFindScope scope{model->SharedLines(), std::nullopt};
    // With Only Bad Records the finder walks the listed bad lines, so its rows are the list's
    // rows.
    if (model->OnlyBad())
        scope.Listed = model->BadLines();
    return scope;
}

void TRecordListFind::ShowFind() {
    FBar->Open(TFindBar::TMode::Find);
    // Reopening keeps a running or finished search and its count.
    if (!FFinder->IsActive())
        Search(std::nullopt);
    ShowCount();
}

void TRecordListFind::FindNext(bool AForward) {
    // With nothing to find there is nothing to move to, so the bar opens instead.
    if (FBar->Query().Text.isEmpty())
        return ShowFind();
    if (!FBar->IsOpen() || FBar->Mode() != TFindBar::TMode::Find)
        FBar->Open(TFindBar::TMode::Find, false);
    if (!FFinder->IsActive())
        Search(std::nullopt);
    // An invalid query was cleared by Search, and the bar already shows why.
    if (!FQueryError.isEmpty())
        return;
    // Not inclusive: the current row itself never counts as the next match.
    FPending = TMove{CurrentRow(), AForward, false};
    MakePendingMove();
    ShowCount();
}

void TRecordListFind::Search(std::optional<TMove> AMove) {
    FPending.reset();
    FFailed = false;
    const TFindQuery query = FBar->Query();
    // Building a matcher is how the query is checked; Find must not get an invalid one.
    FQueryError = TLineMatcher(query).Error();
    if (query.Text.isEmpty() || !FQueryError.isEmpty()) {
        FFinder->Clear();
    } else {
        FFinder->Find(query, Scope(), CurrentRow());
        FPending = AMove;
        MakePendingMove(); // an empty list is searched at once
    }
    ShowCount();
}

void TRecordListFind::Stop() {
    FFinder->Clear();
    FPending.reset();
}

void TRecordListFind::MakePendingMove() {
    if (!FPending)
        return;
    const TFindMatches::TNearest nearest =
        FFinder->Matches().Nearest(FPending->From, FPending->Forward, FPending->Inclusive);
    // While the answer is still unknown, the move stays pending and is tried again on the next
    // MatchesAdded.
    if (nearest.State == TFindMatches::TNearest::Unknown)
        return;
    const bool forward = FPending->Forward;
    FPending.reset();
    // A finished search with no match drops the move without selecting anything.
    if (nearest.State == TFindMatches::TNearest::None)
        return;
    SelectRow(nearest.Row);
    if (nearest.Wrapped)
        emit Wrapped(forward);
}

// As a selection by the user: the breakout follows, and the list scrolls the
// row into sight as it does for the keys.
void TRecordListFind::SelectRow(qsizetype ARow) {
    FGrid->setCurrentIndex(FGrid->Model()->index(int(ARow), 0));
}

void TRecordListFind::ShowCount() {
    if (!FBar->IsOpen() || FBar->Mode() != TFindBar::TMode::Find)
        return;
    if (!FQueryError.isEmpty())
        return FBar->SetStatus(FQueryError, true);
    if (FFailed)
        return FBar->SetStatus(SearchStoppedNote, true);
    if (!FFinder->IsActive())
        return FBar->SetStatus(QString());
    const TFindMatches& matches = FFinder->Matches();
    // While pieces are still running, the count covers only the run already joined from the start
    // row.
    if (!matches.IsComplete()) {
        const qsizetype count = matches.Count();
        return FBar->SetStatus(count == 0 ? LookingNote
                                          : Matches(count) + QStringLiteral(" so far\u2026"));
    }
    if (matches.Count() == 0)
        return FBar->SetStatus(NoMatchNote, true);
    // An ordinal of 0 shows the total alone; otherwise the status reads, for example, "3 of 12
    // matches".
    const qsizetype ordinal = matches.OrdinalOf(CurrentRow());
    FBar->SetStatus(ordinal == 0 ? Matches(matches.Count())
                                 : TStatusLine::CountText(ordinal) + QStringLiteral(" of ") +
                                       Matches(matches.Count()));
}

void TRecordListFind::ShowGoToLine() {
    // The bar shows one thing at a time: no count is kept up meanwhile.
    Stop();
    const qsizetype line = FGrid->Model()->LineOfRow(FGrid->Row());
    // Lines are shown counted from 1; a negative line leaves the box empty.
    FBar->edGoToLine->setText(line >= 0 ? QString::number(line + 1) : QString());
    FBar->Open(TFindBar::TMode::GoToLine);
    ShowLines();
}

// Which lines there are to go to.
void TRecordListFind::ShowLines() {
    const TMessageGridModel* model = FGrid->Model();
    const qsizetype lines = model->LineCount();
    if (lines == 0)
        return FBar->SetStatus(NoRecordsNote);
    QString text =
        QStringLiteral("The records are lines 1 to %1").arg(TStatusLine::CountText(lines));
    if (model->OnlyBad())
        text += QStringLiteral("; only the bad ones are listed");
    FBar->SetStatus(text + u'.');
}

void TRecordListFind::GoToLine(const QString& AText) {
    const TMessageGridModel* model = FGrid->Model();
    const qsizetype lines = model->LineCount();
    const std::optional<qsizetype> number = ParseLineNumber(AText);
    // The no-records check comes first, so an empty list never asks for a number.
    if (lines == 0)
        return FBar->SetStatus(NoRecordsNote, true);
    if (!number)
        return FBar->SetStatus(
            QStringLiteral("Type a line number from 1 to %1.").arg(TStatusLine::CountText(lines)),
            true);
    if (*number < 1 || *number > lines)
        return FBar->SetStatus(
            QStringLiteral("There is no line %1: the records are lines 1 to %2.")
                .arg(TStatusLine::CountText(*number), TStatusLine::CountText(lines)),
            true);
    const qsizetype line = *number - 1;
    const int row = model->NearestRowOfLine(line);
    // With Only Bad Records the nearest listed row may belong to another line, which means the
    // typed line is hidden.
    if (model->LineOfRow(row) != line)
        return FBar->SetStatus(
            QStringLiteral("Line %1 is not listed: only the bad records are shown.")
                .arg(TStatusLine::CountText(*number)),
            true);
    SelectRow(row - 1);
    FBar->Close();
}
