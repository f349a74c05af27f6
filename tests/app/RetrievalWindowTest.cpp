// Execute, from the key to the breakout, against the demo site through the
// real ODBC driver; and the start that fails before any window shows.

#include "tests/app/WindowFixture.h"

#include "app/SiteStart.h"
#include "retrieval/SegmentTypes.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

class RetrievalWindowTest : public WindowTest {
protected:
    // The user picks a segment type, types a key and clicks Execute.
    void Execute(int ASegmentType, const QString& AKey) {
        PickSegment(ASegmentType);
        W().edRecordKey->setText(AKey);
        Click();
    }
    void Click() {
        QTest::mouseClick(W().btnExecute, Qt::LeftButton);
        WaitForFetch();
    }

    static TRetrievalSite& Site() { return *ActiveSite; }

    // The last record statement the server received since AMark: its SQL text
    // or procedure name and its parameter values.
    static QJsonObject LastCall(size_t AMark) {
        const auto statements = Site().StatementsSince(AMark);
        return statements.empty() ? QJsonObject() : statements.back();
    }
    static QString Called(const QJsonObject& ACall) {
        const QString sql = ACall[u"sql"].toString();
        return sql.isEmpty() ? ACall[u"proc"].toString() : sql;
    }
    static QJsonObject Values(const QJsonObject& ACall) {
        return TRetrievalSite::ParamValues(ACall);
    }
};

TEST_F(RetrievalWindowTest, EverySegmentTypeGoesFromExecuteToTheBreakoutOfItsFirstRecord) {
    const struct {
        int Type;
        const char* Key;
        const char* Routine;
        int Rows;
        const char* Title;
    } cases[] = {
        {stAdmin, "2026-000102", "fnbx_MTIBRS_GetIncidentOffense", 1, "Admin"},
        {stOffense, "2026-000102", "fnbx_MTIBRS_GetSegments_Offense", 2, "Offense"},
        {stProperty, "2026-000102", "fnbx_MTIBRS_GetSegments_Property", 1, "Property"},
        {stVictim, "2026-000102", "fnbx_MTIBRS_GetSegments_Victim", 2, "Victim"},
        {stOffender, "2026-000102", "fnbx_MTIBRS_GetSegments_Offender", 1, "Offender"},
        {stArrestee, "2026-000102", "fnbx_MTIBRS_GetSegments_Arrestee", 1, "Arrestee"},
        {stZeroReporting, "2026-000102", "fnbx_MTIBRS_GetZeroReport", 1, "Zero-Report"},
        {stGAIncident, "2026-000102", "spbx_GAUCR_GetIncidentOffense", 2, "UCR Incident"},
        {stGAArrest, "AR-26-0002", "spbx_GAUCR_GetIncidentArrest", 2, "UCR Arrest"},
        {stGAClearance, "2026-000102", "spbx_GAUCR_GetClearances", 4, "UCR Clearance"},
        {stGAFVIncident, "2026-000103", "spbx_GAUCR_GetFamilyViolenceIncident", 3,
         "Family Violence Incident"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Routine);
        const QString key = QString::fromLatin1(c.Key);
        const size_t mark = Site().Mark();
        Execute(c.Type, key);

        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
        EXPECT_TRUE(Called(LastCall(mark)).contains(QLatin1StringView(c.Routine)));
        EXPECT_EQ(Grid().RowCount(), c.Rows + 1);
        EXPECT_FALSE(Grid().Cells(0, c.Rows).isEmpty());
        EXPECT_EQ(W().lblReportNumber->text(), QStringLiteral("Report Number: ") + key);
        EXPECT_TRUE(W().lblWarning->isHidden());
        EXPECT_TRUE(W().pnlBreakout->isVisible());
        EXPECT_EQ(W().lblSegmentTile->text(), QString::fromLatin1(c.Title));
        EXPECT_EQ(W().lblActualLength->text(), QString::number(Grid().Cells(0, 1).size()));
        EXPECT_TRUE(Grid().hasFocus());
    }
}

// What the user sets reaches the server: the key, Test Format, and the
// family-violence inputs for the family-violence incident only.
TEST_F(RetrievalWindowTest, TheInputsReachTheServer) {
    PickSegment(stGAFVIncident);
    W().edUCRReportKey->setText(QStringLiteral("FV-7"));
    W().edReportingYYMM->setText(QStringLiteral("2603"));
    W().edAgency->setText(QStringLiteral("GA06000"));
    W().cbZeroReport->setChecked(true);
    W().cbTestFormat->setChecked(true);
    size_t mark = Site().Mark();
    Execute(stGAFVIncident, QStringLiteral("2026-000103"));
    QJsonObject values = Values(LastCall(mark));
    EXPECT_EQ(values[u"@UCRReportKey"].toString(), u"FV-7");
    EXPECT_EQ(values[u"@OffenseNo"].toString(), u"2026-000103");
    EXPECT_EQ(values[u"@ReportingYYMM"].toString(), u"2603");
    EXPECT_EQ(values[u"@AgencyORI"].toString(), u"GA06000");
    EXPECT_EQ(values[u"@CreateZeroReport"].toBool(), true);
    EXPECT_EQ(values[u"@TestFormat"].toBool(), true);
    EXPECT_EQ(values[u"@DisableLogging"].toBool(), true);

    // Back on GA Incident the changed report key is not sent, nor on the
    // clearance the agency.
    mark = Site().Mark();
    Execute(stGAIncident, QStringLiteral("2026-000103"));
    EXPECT_EQ(Values(LastCall(mark))[u"@UCRReportKey"].toString(), u"GA UCR ReportKey");
    mark = Site().Mark();
    Execute(stGAClearance, QStringLiteral("2026-000103"));
    values = Values(LastCall(mark));
    EXPECT_EQ(values[u"@UCRReportKey"].toString(), u"GA UCR ReportKey");
    EXPECT_TRUE(values[u"@AgencyID"].isNull());
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(RetrievalWindowTest, AReportWithoutRecordsShowsNoDataFound) {
    Execute(stOffense, QStringLiteral("2026-000102"));
    // 2026-000101 has no property; the function answers null.
    Execute(stProperty, QStringLiteral("2026-000101"));
    EXPECT_TRUE(W().lblWarning->isVisible());
    EXPECT_TRUE(W().pnlBreakout->isHidden());
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(0, 1), "");

    // An empty text is no record either.
    Site().Server.Query(
        QStringLiteral("INSERT INTO site_records VALUES ('fnbx_MTIBRS_GetSegments_Offender', "
                       "'OF20260000000000000999', '')"));
    Site().Server.Query(QStringLiteral(
        "INSERT INTO Offense.Offense VALUES ('2026-000999', 'OF20260000000000000999')"));
    Execute(stOffense, QStringLiteral("2026-000102"));
    Execute(stOffender, QStringLiteral("2026-000999"));
    EXPECT_TRUE(W().lblWarning->isVisible());
    EXPECT_TRUE(W().pnlBreakout->isHidden());
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

// A segment type typed with a slip fetches nothing: the list shows "No Data
// Found" as for a report without records, and the status line says why and
// which segment types there are.
TEST_F(RetrievalWindowTest, AMistypedSegmentTypeNamesTheSegmentTypes) {
    const QString types = u" Segment types: "_s + SegmentTypeNames().join(u", "_s) + u'.';
    Execute(stOffense, QStringLiteral("2026-000102"));
    QLineEdit* text = W().cbSegment->lineEdit();
    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, "Ofense");
    ASSERT_EQ(W().cbSegment->currentIndex(), -1);
    Click();
    EXPECT_EQ(W().cbSegment->currentText(), "Ofense");
    EXPECT_TRUE(W().lblWarning->isVisible());
    EXPECT_TRUE(W().pnlBreakout->isHidden());
    EXPECT_EQ(GridRows(), QStringList{""});
    EXPECT_EQ(W().StatusBar->currentMessage(), u"No segment type is named \"Ofense\"."_s + types);

    text->clear();
    Click();
    EXPECT_EQ(W().StatusBar->currentMessage(), u"No segment type is chosen."_s + types);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

// The fetch's note shows the key as typed, even one that reads like a
// placeholder of the note's own text.
TEST_F(RetrievalWindowTest, TheFetchingNoteShowsTheKeyAsTyped) {
    PickSegment(stVictim);
    W().edRecordKey->setText(QStringLiteral("%2"));
    QTest::mouseClick(W().btnExecute, Qt::LeftButton);
    EXPECT_EQ(W().StatusBar->currentMessage(), u"Fetching Victim %2\u2026 0 s"_s);
    WaitForFetch();
}

// An offense number that is not in the offense table: the error box names it
// and shows the conversion error of a null value, and no segment function is
// called; the list is cut, the caption shows the key, and the breakout shows
// no record (the one before would read as one of this report).
TEST_F(RetrievalWindowTest, AnUnknownOffenseNumberShowsTheNullConversionError) {
    Execute(stVictim, QStringLiteral("2026-000102"));
    ASSERT_TRUE(W().pnlBreakout->isVisible());
    const QString shownTitle = W().lblSegmentTile->text();

    const size_t mark = Site().Mark();
    Execute(stVictim, QStringLiteral("1999-000001"));
    EXPECT_EQ(Errors, QStringList{"No offense numbered \"1999-000001\" was found.\nCould not "
                                  "convert variant of type (Null) into type (OleStr)"});
    EXPECT_FALSE(Called(LastCall(mark)).contains(u"fnbx_MTIBRS_GetSegments_Victim"));
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(0, 1), "");
    EXPECT_EQ(W().lblReportNumber->text(), "Report Number: 1999-000001");
    EXPECT_TRUE(W().pnlBreakout->isVisible());
    EXPECT_TRUE(W().lblWarning->isHidden());
    EXPECT_NE(shownTitle, "");
    EXPECT_EQ(W().lblSegmentTile->text(), "");
    EXPECT_TRUE(W().sbMessage->Controls().isEmpty());
    EXPECT_TRUE(W().lblExpectedLength->isHidden());

    // The window goes on working.
    Errors.clear();
    Execute(stVictim, QStringLiteral("2026-000102"));
    EXPECT_EQ(Grid().RowCount(), 3);
    EXPECT_TRUE(Errors.isEmpty());
}

// The server goes away between two retrievals: the error box shows the
// driver's message and the window stays usable, in the state a failure leaves.
TEST_F(RetrievalWindowTest, TheServerGoingAwayShowsTheErrorAndLeavesTheWindowUsable) {
    Execute(stAdmin, QStringLiteral("2026-000102"));
    ASSERT_TRUE(Errors.isEmpty());
    Site().Server.Stop();
    Execute(stOffense, QStringLiteral("2026-000102"));
    Site().Server.Restart();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_FALSE(Errors[0].isEmpty());
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(W().lblReportNumber->text(), "Report Number: 2026-000102");
    EXPECT_TRUE(W().pnlBreakout->isVisible());

    // The window still answers the user: a file opens.
    OpenText("    1 one\n");
    EXPECT_EQ(Grid().Cells(0, 1), "    1 one");
}

// The server went away and came back: the next Execute works on a new
// connection and the window is as before.
TEST_F(RetrievalWindowTest, ExecuteWorksAgainOnceTheServerIsBack) {
    Execute(stAdmin, QStringLiteral("2026-000102"));
    Site().Server.Stop();
    Execute(stAdmin, QStringLiteral("2026-000102"));
    Site().Server.Restart();
    Errors.clear();
    Execute(stAdmin, QStringLiteral("2026-000102"));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_FALSE(Grid().Cells(0, 1).isEmpty());
}

// Each failure while the window is created ends the start: the message goes
// to the error box and to standard error, the exit status is 1, and no window
// has been shown.
TEST(StartFailure, EndsTheProgramBeforeAnyWindowShows) {
    auto* app = qobject_cast<TQuillonApplication*>(QCoreApplication::instance());
    TRetrievalSite& site = *ActiveSite;
    const struct {
        const char* Name;
        std::function<void()> Prepare;
        QString Message;
    } cases[] = {
        {"no settings file", [&] { site.RemoveSettings(); },
         QStringLiteral("Brixholt.ini not found.\nLooked for it at: ")},
        {"no connection string", [&] { site.WriteSettingsWithoutConnection(); },
         QStringLiteral("Database connection information not found in ") +
             site.Os.NativePath(TRetrievalSite::SettingsFile) +
             QStringLiteral(" (DataProvider.ConnStr)")},
        {"ConnectLib out of reach",
         [&] {
             site.WriteSettings(site.Server.ConnectString());
             site.Server.Stop();
         },
         QStringLiteral("Cannot connect to server 127.0.0.1,%1").arg(site.Server.Port())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Prepare();
        QStringList shown;
        app->ExceptionPresenter = [&shown](const QString& AMessage) { shown << AMessage; };
        bool windowShown = false;
        testing::internal::CaptureStderr();
        const int status = app->Run([&] {
            TfmMain window(OpenSite());
            window.show();
            windowShown = true;
            return 0;
        });
        const QString written = QString::fromStdString(testing::internal::GetCapturedStderr());
        app->ExceptionPresenter = nullptr;

        EXPECT_EQ(status, 1);
        EXPECT_FALSE(windowShown);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(c.Message)) << shown[0].toStdString();
        EXPECT_TRUE(written.startsWith(c.Message)) << written.toStdString();
        // Where the settings file was looked for: every place, in order.
        if (c.Message.contains(u"Looked for")) {
            EXPECT_TRUE(
                shown[0].contains(u"apps/brixholt.cfg/brixholt.ini, "_s, Qt::CaseInsensitive))
                << shown[0].toStdString();
        }
    }
    site.Server.Restart();
    site.WriteSettings(site.Server.ConnectString());
}

// A fetch runs while the window stays free: Execute becomes Cancel, the inputs
// that would start another are off, and the status line says what is fetched.
// Esc cancels: the server is sent an attention, the window shows the state of
// a failed Execute with "Fetch cancelled.", and the session goes on serving.
TEST_F(RetrievalWindowTest, EscCancelsAHungFetchAndTheNextExecuteWorks) {
    const size_t mark = Site().Mark();
    ASSERT_EQ(Site().Server.Command("delay 30 fnbx_MTIBRS_GetSegments_Victim"), "ok");
    PickSegment(stVictim);
    W().edRecordKey->setText(QStringLiteral("2026-000102"));
    QTest::mouseClick(W().btnExecute, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !EventsSince(Site().Server, mark, QStringLiteral("rpc")).empty(); }, 5000));
    EXPECT_TRUE(W().Fetching());
    EXPECT_EQ(W().btnExecute->text(), "Cancel");
    EXPECT_TRUE(W().btnExecute->isEnabled());
    EXPECT_FALSE(W().edRecordKey->isEnabled());
    EXPECT_FALSE(W().cbSegment->isEnabled());
    EXPECT_FALSE(W().miOpen->isEnabled());
    EXPECT_EQ(Grid().cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(W().StatusBar->currentMessage().startsWith(u"Fetching Victim 2026-000102\u2026"))
        << W().StatusBar->currentMessage().toStdString();

    QTest::keyClick(&W(), Qt::Key_Escape);
    EXPECT_FALSE(W().Fetching());
    EXPECT_EQ(W().StatusBar->currentMessage(), "Fetch cancelled.");
    EXPECT_EQ(W().btnExecute->text(), "Execute");
    EXPECT_TRUE(W().edRecordKey->isEnabled());
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(W().lblReportNumber->text(), "Report Number: 2026-000102");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !EventsSince(Site().Server, mark, QStringLiteral("attention")).empty(); },
        2000));
    EXPECT_TRUE(Errors.isEmpty());

    Click();
    EXPECT_EQ(Grid().RowCount(), 3);
    EXPECT_EQ(W().lblSegmentTile->text(), "Victim");
    EXPECT_TRUE(Errors.isEmpty());
}

// About reads the driver's version off the connection, but never while a
// fetch has it: the fetch's thread is the only one to use it then.
TEST_F(RetrievalWindowTest, AboutLeavesTheConnectionToTheFetchThatHasIt) {
    Execute(stVictim, QStringLiteral("2026-000102"));
    const QString idle = MessageBoxText(W().miAbout);
    EXPECT_TRUE(idle.contains(QRegularExpression("\\nODBC driver: \\S+ \\S+\\n")))
        << idle.toStdString();

    const size_t mark = Site().Mark();
    ASSERT_EQ(Site().Server.Command("delay 30 fnbx_MTIBRS_GetSegments_Victim"), "ok");
    W().btnExecute->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !EventsSince(Site().Server, mark, QStringLiteral("rpc")).empty(); }, 5000));
    const QString busy = MessageBoxText(W().miAbout);
    EXPECT_TRUE(
        busy.contains("\nODBC driver: FreeTDS (its version shows once the fetch has ended)\n"))
        << busy.toStdString();
    QTest::keyClick(&W(), Qt::Key_Escape);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

// Closing the window during a fetch cancels it rather than waiting it out.
TEST_F(RetrievalWindowTest, ClosingTheWindowMidFetchEndsAtOnce) {
    ASSERT_EQ(Site().Server.Command("delay 30 spbx_GAUCR_GetIncidentOffense"), "ok");
    PickSegment(stGAIncident);
    W().edRecordKey->setText(QStringLiteral("2026-000102"));
    W().btnExecute->click();
    QTest::qWait(200);
    ASSERT_TRUE(W().Fetching());
    QElapsedTimer clock;
    clock.start();
    W().close();
    Window.reset();
    EXPECT_LT(clock.elapsed(), 1000);
}

// The server went away between two Executes: the box says the link was lost
// and how to get it back, and the next Execute connects again.
TEST_F(RetrievalWindowTest, ALostLinkSaysSoAndTheNextExecuteReconnects) {
    Execute(stOffense, QStringLiteral("2026-000102"));
    ASSERT_TRUE(Errors.isEmpty());
    Site().Server.Stop();
    Site().Server.Restart();
    Click();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].startsWith("The connection to the site database was lost. Execute "
                                     "again to reconnect.\n"))
        << Errors[0].toStdString();
    EXPECT_TRUE(W().sbMessage->Controls().isEmpty());
    EXPECT_EQ(W().sbMessage->verticalScrollBar()->maximum(), 0); // no range of gone rows
    Errors.clear();
    Click();
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(Grid().RowCount(), 3);
}

} // namespace
