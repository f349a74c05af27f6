/*
 * Runs TRecordRetrieval against one shared test site whose server logs every statement it
 * receives. The tests check which SQL text or stored procedure each segment type sends, with which
 * parameter values, and what text comes back. The site is created before the first test and
 * destroyed after the last. Each test marks the statement log before acting and reads only what
 * follows that mark, so earlier traffic never counts. Retrievals get a fixed clock, so every
 * date-derived parameter has a known value.
 */
#include "retrieval/RecordRetrieval.h"
#include "retrieval/SegmentTypes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RetrievalSite.h"

#include "dbaccess/BxSQLDatabase.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Variant.h"
#include "platform/text/LineSplitter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// Compact output puts the object on one line. QJsonObject keeps its keys sorted, so two equal
// objects give equal text whatever order their keys were written in, and a failure prints both in
// full.
QString Json(const QJsonObject& AObject) {
    return QString::fromUtf8(QJsonDocument(AObject).toJson(QJsonDocument::Compact));
}

// Text that does not parse as a JSON object gives an empty object. A malformed expected literal
// would therefore compare as {} rather than fail on its own.
QJsonObject ParseJson(const char* AText) {
    return QJsonDocument::fromJson(AText).object();
}

// 9 March 2026, 14:05:06 local time: a month that needs its leading zero.
const QDateTime March9 = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 6));

// Every test shares the static Site, so whatever one test does to the settings file or the server
// must be undone before the next; TearDown does this.
class RecordRetrievalTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // No QApplication here: the ODBC driver converts text by the C locale.
        std::setlocale(LC_ALL, "");
        // One site serves the whole suite. Its server and settings file persist between tests.
        Site = std::make_unique<TRetrievalSite>();
    }
    static void TearDownTestSuite() { Site.reset(); }

    // Several tests remove the settings file or stop the server. Rewriting the settings with the
    // server's own connection string and sending "up" leaves the next test a running server and a
    // usable settings file. The reply must begin with "ok".
    void TearDown() override {
        Site->WriteSettings(Site->Server.ConnectString());
        EXPECT_EQ(Site->Server.Command(QStringLiteral("up")).left(2), u"ok");
    }

    // Constructing a retrieval already looks up the connection string, so the settings and server
    // must be in place first. Replacing Clock makes every reading return March9, which yields the
    // month, year and timestamp values written into the expected JSON below.
    static std::unique_ptr<TRecordRetrieval> MakeRetrieval() {
        auto retrieval = std::make_unique<TRecordRetrieval>();
        retrieval->Clock = [] { return March9; };
        return retrieval;
    }

    // The fixed report key, year-month and agency values built in here reappear unchanged in the
    // family-violence call's expected parameters.
    static TRetrievalRequest Request(int AType, const QString& AKey) {
        return {AType,
                AKey,
                false,
                QStringLiteral("FV-2026-0042"),
                QStringLiteral("2603"),
                QStringLiteral("GA06000"),
                true};
    }

    // The statements since AMark other than the ConnectLib reads of a connect.
    static std::vector<QJsonObject> RecordStatementsSince(size_t AMark) {
        std::vector<QJsonObject> statements = Site->StatementsSince(AMark);
        // Each connect reads the connection string from ConnectLib, and the first retrieval
        // connects. Dropping those reads leaves only the statements that fetch records.
        std::erase_if(statements, [](const QJsonObject& AStatement) {
            return AStatement[u"sql"].toString().contains(u"FROM ConnectLib");
        });
        return statements;
    }

    // Inline static, so it needs no definition outside the class.
    static inline std::unique_ptr<TRetrievalSite> Site;
};

// Each segment type runs its own statement with the values the window's
// inputs give; the five MTIBRS segment queries send identical values, the
// unique key found for the offense number first.
TEST_F(RecordRetrievalTest, EachSegmentTypeSendsItsStatementAndReturnsItsText) {
    // The five segment queries share these values. @P1 is the unique key returned by the lookup,
    // not the offense number itself. @P4 and @P5 are month and year taken from the clock.
    const char* const segmentValues =
        R"({"@P1":"OF20260000000000000123","@P2":"-DummyRptNo-","@P3":"BX123456789",
            "@P4":"03","@P5":"2026","@P6":true})";
    // Lines is the number of lines the site's stored text for that routine splits into.
    const struct {
        int Type;
        const char* Key;
        const char* Statement; // the SQL text, or the procedure's name
        const char* Values;
        int Lines;
    } cases[] = {
        {stAdmin, "2026-000123",
         "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetIncidentOffense] (@P1, @P2, @P3)",
         R"({"@P1":"2026-000123","@P2":"2026-03-09T14:05:06","@P3":true})", 2},
        {stOffense, "2026-000123",
         "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Offense] (@P1, @P2, @P3, @P4, @P5, "
         "@P6)",
         segmentValues, 3},
        {stProperty, "2026-000123",
         "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Property] (@P1, @P2, @P3, @P4, "
         "@P5, @P6)",
         segmentValues, 1},
        {stVictim, "2026-000123",
         "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Victim] (@P1, @P2, @P3, @P4, @P5, "
         "@P6)",
         segmentValues, 1},
        {stOffender, "2026-000123",
         "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Offender] (@P1, @P2, @P3, @P4, "
         "@P5, @P6)",
         segmentValues, 1},
        {stArrestee, "2026-000123",
         "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Arrestee] (@P1, @P2, @P3, @P4, "
         "@P5, @P6)",
         segmentValues, 1},
        {stZeroReporting, "ignored",
         "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetZeroReport] ( @P1, @P2)",
         R"({"@P1":"2026-03-09T14:05:06","@P2":true})", 1},
        {stGAIncident, "2026-000123", "spbx_GAUCR_GetIncidentOffense",
         R"({"@UCRReportKey":"GA UCR ReportKey","@OffenseNo":"2026-000123","@TestFormat":true,
             "@DisableLogging":true,"@Submission":null})",
         2},
        {stGAArrest, "AR-0001", "spbx_GAUCR_GetIncidentArrest",
         R"({"@UCRReportKey":"GA UCR ReportKey","@ArrestNo":"AR-0001","@TestFormat":true,
             "@DisableLogging":true,"@Submission":null})",
         1},
        {stGAClearance, "ignored", "spbx_GAUCR_GetClearances",
         R"({"@UCRReportKey":"GA UCR ReportKey","@AgencyID":null,"@ReportingDate":"2026-03-09T14:05:06",
             "@TestFormat":true,"@DisableLogging":true,"@Submission":null})",
         1},
        {stGAFVIncident, "2026-000123", "spbx_GAUCR_GetFamilyViolenceIncident",
         R"({"@UCRReportKey":"FV-2026-0042","@OffenseNo":"2026-000123","@TestFormat":true,
             "@ReportingYYMM":"2603","@AgencyORI":"GA06000","@CreateZeroReport":true,
             "@DisableLogging":true,"@Submission":null})",
         2},
    };
    const auto retrieval = MakeRetrieval();
    for (const auto& c : cases) {
        // Names the segment type in any failure, so the failing case can be found.
        SCOPED_TRACE(SegmentTypeNames()[c.Type].toStdString());
        TRetrievalRequest request = Request(c.Type, QString::fromLatin1(c.Key));
        // Set for every case; the procedure calls' expected values carry @TestFormat true.
        request.TestFormat = true;
        // Marked per case, so each case checks only its own retrieval's statements.
        const size_t mark = Site->Mark();
        const QStringList lines = SplitLines(retrieval->Retrieve(request));

        EXPECT_EQ(lines.size(), c.Lines);
        auto statements = RecordStatementsSince(mark);
        ASSERT_FALSE(statements.empty());
        // Relies on stOffense through stArrestee being contiguous. Those five types first run the
        // unique-key lookup. It is checked and removed here, so exactly one statement must remain
        // for the call itself.
        const bool looksUp = c.Type >= stOffense && c.Type <= stArrestee;
        if (looksUp) {
            EXPECT_EQ(statements.front()[u"sql"].toString(),
                      u"SELECT UniqueKey FROM Offense.dbo.Offense WHERE OffenseNo = @P1");
            EXPECT_EQ(Json(TRetrievalSite::ParamValues(statements.front())),
                      Json(ParseJson(R"({"@P1":"2026-000123"})")));
            statements.erase(statements.begin());
        }
        ASSERT_EQ(statements.size(), 1u);
        const QJsonObject& call = statements.front();
        const QString statement = QString::fromLatin1(c.Statement);
        // A procedure call is logged under "proc" and a query under "sql". Statement holds either,
        // so a match in either field passes, and the call's JSON is printed on failure.
        EXPECT_EQ(call[u"proc"].toString() == statement || call[u"sql"].toString() == statement,
                  true)
            << Json(call).toStdString();
        // Compared as serialised JSON. A null in the expected text means the parameter was sent as
        // null, as with @Submission and @AgencyID.
        EXPECT_EQ(Json(TRetrievalSite::ParamValues(call)), Json(ParseJson(c.Values)));
    }
}

// Month and year each take their own clock reading. The first reading falls in a year's last
// second and the second at the next midnight. The victim call therefore gets month "12" from the
// first reading and the later year from the second. This proves neither value reuses the other's
// reading.
TEST_F(RecordRetrievalTest, MonthAndYearAreReadFromTheClockEachTimeTheyAreSet) {
    const auto retrieval = MakeRetrieval();
    int readings = 0;
    // The year turns between the two readings.
    retrieval->Clock = [&readings] {
        return ++readings == 1 ? QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))
                               : QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0));
    };
    const size_t mark = Site->Mark();
    retrieval->Retrieve(Request(stVictim, QStringLiteral("2026-000123")));
    // back() is the segment function's call, which comes after the unique-key lookup.
    const QJsonObject values = TRetrievalSite::ParamValues(Site->StatementsSince(mark).back());
    EXPECT_EQ(values[u"@P4"].toString(), u"12");
    EXPECT_EQ(values[u"@P5"].toString(), u"2026");
    // Exactly two readings, one per parameter. Construction cannot add any, since Clock is
    // replaced only after the retrieval is created.
    EXPECT_EQ(readings, 2);
}

// The lookup finds no row, and its null result fails conversion to text. The message puts a
// sentence naming the number before the conversion error's own words, and only the lookup
// statement reaches the server.
TEST_F(RecordRetrievalTest, AnUnknownOffenseNumberFailsAsANullConversionWithoutCallingTheFunction) {
    const auto retrieval = MakeRetrieval();
    const size_t mark = Site->Mark();
    try {
        retrieval->Retrieve(Request(stProperty, QStringLiteral("1999-999999")));
        FAIL() << "no error";
    } catch (const EVariantTypeCastError& e) {
        EXPECT_EQ(e.Message(), u"No offense numbered \"1999-999999\" was found.\nCould not convert "
                               u"variant of type (Null) into type (OleStr)");
    }
    const auto statements = RecordStatementsSince(mark);
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_TRUE(statements[0][u"sql"].toString().startsWith(u"SELECT UniqueKey"));

    // The components are left ready for the next retrieval.
    EXPECT_EQ(
        SplitLines(retrieval->Retrieve(Request(stProperty, QStringLiteral("2026-000123")))).size(),
        1);
}

// Both offense keys lead to stored text that is null or empty, and either one yields an empty
// string rather than an error.
TEST_F(RecordRetrievalTest, NullAndEmptyTextGiveNoLines) {
    const auto retrieval = MakeRetrieval();
    EXPECT_TRUE(retrieval->Retrieve(Request(stOffense, QStringLiteral("2026-000124"))).isEmpty());
    EXPECT_TRUE(retrieval->Retrieve(Request(stOffense, QStringLiteral("2026-000200"))).isEmpty());
    // An unknown arrest number: the procedure leaves Submission null.
    EXPECT_TRUE(retrieval->Retrieve(Request(stGAArrest, QStringLiteral("AR-9999"))).isEmpty());
}

// -1 and SegmentTypeCount lie just outside the range of types. The log here is not filtered, so
// not even a connection lookup is sent for them.
TEST_F(RecordRetrievalTest, NoSegmentTypeAsksNothing) {
    const auto retrieval = MakeRetrieval();
    const size_t mark = Site->Mark();
    EXPECT_TRUE(retrieval->Retrieve(Request(-1, QStringLiteral("2026-000123"))).isEmpty());
    EXPECT_TRUE(
        retrieval->Retrieve(Request(SegmentTypeCount, QStringLiteral("2026-000123"))).isEmpty());
    EXPECT_TRUE(Site->StatementsSince(mark).empty());
}

// Creation reads the settings and looks the connection string of "RMS" up
// over a connection of its own; the records connection opens at the first
// retrieval, which looks the connection string up once more.
TEST_F(RecordRetrievalTest, CreationLooksTheConnectionUpAndLeavesItClosed) {
    // The query that reads the connection string for "RMS". It runs once at construction and again
    // when the records connection first opens.
    const QString lookup = QStringLiteral(
        "SELECT ConnString, UseInitial FROM ConnectLib (readuncommitted) WHERE ProgramID = 'RMS'");
    size_t mark = Site->Mark();
    const auto retrieval = MakeRetrieval();
    auto statements = Site->StatementsSince(mark);
    // Construction sends only the lookup.
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0][u"sql"].toString(), lookup);
    EXPECT_FALSE(retrieval->dbOffense().Connected());
    // No session is left open, so the lookup's own connection was closed again.
    EXPECT_TRUE(Site->Server.WaitForSessions(0));

    mark = Site->Mark();
    retrieval->Retrieve(Request(stZeroReporting, {}));
    statements = Site->StatementsSince(mark);
    // The first retrieval sends the lookup again and then the zero-report query, and leaves its
    // one records session open.
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0][u"sql"].toString(), lookup);
    EXPECT_TRUE(retrieval->dbOffense().Connected());
    EXPECT_TRUE(Site->Server.WaitForSessions(1));
}

// Three failures are tested in order: no settings file, a settings file with no connection string,
// then a server that cannot be reached. In each case construction throws.
TEST_F(RecordRetrievalTest, CreationFailsWithoutSettingsOrConnection) {
    Site->RemoveSettings();
    try {
        TRecordRetrieval retrieval;
        FAIL() << "created without a settings file";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Brixholt.ini not found.");
    }

    Site->WriteSettingsWithoutConnection();
    try {
        TRecordRetrieval retrieval;
        FAIL() << "created without a connection string";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Database connection information not found in ") +
                                   Site->Os.NativePath(TRetrievalSite::SettingsFile) +
                                   QStringLiteral(" (DataProvider.ConnStr)"));
    }

    // Settings are made valid again before the server is stopped, so reaching ConnectLib is the
    // only thing left to fail. TearDown brings the server back.
    Site->WriteSettings(Site->Server.ConnectString());
    Site->Server.Stop();
    try {
        TRecordRetrieval retrieval;
        FAIL() << "created while ConnectLib cannot be reached";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("Cannot connect to server 127.0.0.1,%1").arg(Site->Server.Port())))
            << e.Message().toStdString();
    }
}

// A server that goes away fails the retrieval, saying that the link was lost
// and what to do; once it is back, the next one works on a new connection.
TEST_F(RecordRetrievalTest, ARetrievalAfterTheServerCameBackWorks) {
    const auto retrieval = MakeRetrieval();
    const TRetrievalRequest request = Request(stAdmin, QStringLiteral("2026-000123"));
    // The admin text for this key has two lines.
    EXPECT_EQ(SplitLines(retrieval->Retrieve(request)).size(), 2);

    Site->Server.Stop();
    try {
        retrieval->Retrieve(request);
        ADD_FAILURE() << "no error";
    } catch (const EConnectionLost& e) {
        // The fixed sentence plus its newline is 74 characters. The size check below therefore
        // needs at least two characters of the driver's own message after it.
        EXPECT_TRUE(e.Message().startsWith("The connection to the site database was lost. Execute "
                                           "again to reconnect.\n"))
            << e.Message().toStdString();
        EXPECT_GT(e.Message().size(), 75); // the driver's own words follow
    }
    // The same retrieval object succeeds after the restart, so it reconnects without being
    // recreated.
    Site->Server.Restart();
    EXPECT_EQ(SplitLines(retrieval->Retrieve(request)).size(), 2);
}

// Records reach the caller exactly as the server sent them: the blank filler
// that ends the last record of a long text is data, not padding.
TEST_F(RecordRetrievalTest, LongTextKeepsItsTrailingBlanks) {
    const QString first = QStringLiteral("    1 first");
    const QString last = QStringLiteral("    2 ends in filler          ");
    for (const auto& [type, routine] : {std::pair{stAdmin, "fnbx_MTIBRS_GetIncidentOffense"},
                                        std::pair{stGAIncident, "spbx_GAUCR_GetIncidentOffense"}}) {
        // Stores a record for each routine under key TRAIL-1: first and last, joined by CR LF,
        // with last ending in ten blanks. Retrieve must return exactly that text, blanks included.
        ASSERT_TRUE(Site->Server
                        .Query(QStringLiteral("INSERT INTO main.site_records VALUES ('%1', "
                                              "'TRAIL-1', '%2' || char(13, 10) || '%3')")
                                   .arg(QLatin1StringView(routine), first, last))
                        .startsWith(u"ok"));
        EXPECT_EQ(MakeRetrieval()->Retrieve(Request(type, QStringLiteral("TRAIL-1"))),
                  first + QStringLiteral("\r\n") + last)
            << routine;
    }
}

// The server would cut a key to its parameter's size without a word, and the
// shorter key could find another report: it is refused before it is sent.
TEST_F(RecordRetrievalTest, AKeyLongerThanItsParameterIsRefusedBeforeSending) {
    // "2026-0001230000X" is 16 characters against OffenseNo's declared 15. The error is raised
    // before sending, so no record statement is logged.
    const auto retrieval = MakeRetrieval();
    const size_t mark = Site->Mark();
    try {
        retrieval->Retrieve(Request(stGAIncident, QStringLiteral("2026-0001230000X")));
        ADD_FAILURE() << "sent";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "The value of parameter OffenseNo is 16 characters long, more than "
                               "its declared size of 15");
    }
    EXPECT_TRUE(RecordStatementsSince(mark).empty());
}

// A connection string that cannot be used says whose it is: ConnectLib's
// row for RMS, or the settings file's; never with its password.
TEST_F(RecordRetrievalTest, AFaultyConnectionStringSaysWhoseItIs) {
    // Reads the original row so it can be restored at the end. The reply is "ok " followed by a
    // JSON array of rows.
    const QString row = Site->Server.Query(
        QStringLiteral("SELECT ConnString FROM RMS.ConnectLib WHERE ProgramID = 'RMS'"));
    ASSERT_TRUE(row.startsWith(u"ok")) << row.toStdString();
    // The row's own string, not the site's (UseInitial).
    const auto setRow = [](const QString& ASqlValue, int AUseInitial = 0) {
        // UseInitial 0 makes the retrieval use this row's string.
        ASSERT_TRUE(Site->Server
                        .Query(QStringLiteral("UPDATE RMS.ConnectLib SET ConnString = %1, "
                                              "UseInitial = %2 WHERE ProgramID = 'RMS'")
                                   .arg(ASqlValue)
                                   .arg(AUseInitial))
                        .startsWith(u"ok"));
    };
    const TRetrievalRequest request = Request(stAdmin, QStringLiteral("2026-000123"));
    const struct {
        const char* Name;
        QString RowValue;
        QString Message;
    } cases[] = {
        {"no string", "NULL",
         "ConnectLib gives no connection string for RMS: it has no row for RMS, or its "
         "ConnString is empty"},
        {"empty string", "''",
         "ConnectLib gives no connection string for RMS: it has no row for RMS, or its "
         "ConnString is empty"},
        {"unclosed quote", "'Data Source=db;Password=''Secret-9'",
         "The connection string of RMS in ConnectLib: A quote in the connection string is not "
         "closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        setRow(c.RowValue);
        try {
            MakeRetrieval()->Retrieve(request);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    // mid(3) drops the "ok " prefix. The first cell of the first row is put back as a SQL literal
    // with UseInitial 1, after which the admin retrieval gives its two lines again.
    setRow(QStringLiteral("'%1'").arg(
               QJsonDocument::fromJson(row.mid(3).toUtf8()).array()[0].toArray()[0].toString()),
           1);
    EXPECT_EQ(SplitLines(MakeRetrieval()->Retrieve(request)).size(), 2);

    // A settings-file string with an unclosed quote fails construction itself. The message names
    // the settings key instead of ConnectLib.
    Site->WriteSettings(QStringLiteral("Data Source=db;Password='Secret-9"));
    try {
        TRecordRetrieval retrieval;
        ADD_FAILURE() << "created";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "The settings file's connection string ([DataProvider] ConnStr): A "
                               "quote in the connection string is not closed");
    }
}

} // namespace
