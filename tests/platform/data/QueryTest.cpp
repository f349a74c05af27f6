/*
 * Exercises TMSQuery against the site server through a TMSConnection. It covers parameter values
 * that round-trip through temporary tables, null and unassigned parameters, range checks on typed
 * parameters, reading rows and fields by name, trimming of variable-length text, how named markers
 * reach the server, and how the query reacts to server errors, a dropped link and a stopped
 * server. Each test gets a fresh connection from SiteConnection on the shared GeneralSite, and the
 * fixture binds the query to it, so a test only sets SQL and parameters before Open or ExecSQL.
 * Tests that inspect traffic take an EventMark first and then read StatementsSince that mark.
 */
#include "platform/data/DatabaseError.h"
#include "platform/data/MSQuery.h"
#include "tests/platform/data/SiteTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class Query : public testing::Test {
protected:
    // The query is built without an owner and then pointed at the connection; nothing connects
    // here, so the first Open or ExecSQL does that.
    Query() : FSite(GeneralSite()), FConnection(SiteConnection(FSite)), FQuery(nullptr) {
        FQuery.SetConnection(FConnection.get());
    }

    // Declared first because FConnection is built from it, and members are initialised in
    // declaration order.
    TSiteServer& FSite;
    // Declared before FQuery so that it is destroyed after it, and the query is gone before its
    // connection.
    std::unique_ptr<TMSConnection> FConnection;
    TMSQuery FQuery;
};

// A value stored through a parameter into a column of its type and read back.
struct TRoundTrip {
    // Used both as the gtest case name and as the suffix of the temporary table name, so it must
    // be a valid identifier and unique among the cases.
    const char* Name;
    // One letter naming a column of the table created in ComesBackAsSent: T text, I INT, L BIGINT,
    // B BIT, D DATETIME2, F FLOAT.
    const char* Column;
    // Sent as the parameter and expected back equal; Variant::Null() checks that a null travels as
    // NULL into a typed column.
    Variant Value;
};

// Joins the Query fixture with a TRoundTrip parameter, so every case gets its own connection and
// query.
class ParameterRoundTrip : public Query, public testing::WithParamInterface<TRoundTrip> {};

// Lets gtest print a failing case by its Name instead of dumping the struct's bytes.
void PrintTo(const TRoundTrip& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

TEST_P(ParameterRoundTrip, ComesBackAsSent) {
    const TRoundTrip& c = GetParam();
    // A table of the case's own: the server drops the previous case's table
    // only some time after its session has ended.
    const QString table = QStringLiteral("##ParamRoundTrip%1").arg(c.Name);
    // All six columns are created every time so any case can pick its column by letter; only
    // c.Column gets a value, the others stay NULL.
    FConnection->ExecSQL("CREATE TABLE " + table +
                         " (T NVARCHAR(MAX), I INT, L BIGINT, B BIT, D DATETIME2, F FLOAT)");
    // The value goes in through the connection's ExecSQL bound to :V, and is read back below
    // through FQuery. The case therefore covers both the connection's parameter path and the
    // query's field conversion.
    FConnection->ExecSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (:V)").arg(table, c.Column),
                         {c.Value});
    FQuery.SetSQL(QStringLiteral("SELECT %1 FROM %2").arg(c.Column, table));
    FQuery.Open();
    // ASSERT ends the case if the insert left no row, since reading the field would then check
    // nothing.
    ASSERT_EQ(FQuery.RecordCount(), 1);
    // For example 1 << 40 = 1099511627776 in the BIGINT column lies beyond INT and must come back
    // whole.
    EXPECT_EQ(FQuery.FieldByName(QString::fromLatin1(c.Column)).Value(), c.Value);
}

// Cases span text with accents, CJK and characters outside the BMP (surrogate pairs in UTF-16),
// -2147483647 one above INT's lowest value, a BIGINT beyond 32 bits, both BIT values, a DATETIME2
// with milliseconds, a float, and nulls in a text and an integer column.
INSTANTIATE_TEST_SUITE_P(
    Types, ParameterRoundTrip,
    testing::Values(
        TRoundTrip{"Text", "T", Variant("2026-000123")}, TRoundTrip{"EmptyText", "T", Variant("")},
        TRoundTrip{"Accents", "T", Variant(u"Björn Ødegård, Zoë Ngũgĩ")},
        TRoundTrip{"Cjk", "T", Variant(u"李小龍")},
        TRoundTrip{"OutsideTheBmp", "T", Variant(u"\U0001F46E \U00020BB7")},
        TRoundTrip{"Integer", "I", Variant(-2147483647)},
        TRoundTrip{"Int64", "L", Variant(qint64(1) << 40)}, TRoundTrip{"True", "B", Variant(true)},
        TRoundTrip{"False", "B", Variant(false)},
        TRoundTrip{"DateTime", "D", Variant(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9, 120)))},
        TRoundTrip{"Double", "F", Variant(2.5)}, TRoundTrip{"NullText", "T", Variant::Null()},
        TRoundTrip{"NullInteger", "I", Variant::Null()}),
    [](const testing::TestParamInfo<TRoundTrip>& I) { return I.param.Name; });

TEST_F(Query, NullAndUnassignedParametersTravelAsNull) {
    // Neither marker is given a value before the SetAsInteger below.
    FQuery.SetSQL("SELECT :Unset AS A, :Cleared AS B");
    // Setting 4 and then clearing shows that Clear returns the parameter to null instead of
    // leaving the old value behind.
    FQuery.ParamByName(u"Cleared").SetAsInteger(4);
    FQuery.ParamByName(u"Cleared").Clear();
    FQuery.Open();
    EXPECT_TRUE(FQuery.FieldByName(u"A").IsNull());
    EXPECT_TRUE(FQuery.FieldByName(u"B").IsNull());
    // A null field reads as empty text through AsString.
    EXPECT_EQ(FQuery.FieldByName(u"A").AsString(), "");
}

// A value beyond its parameter's declared type is refused, never wrapped.
TEST_F(Query, ASmallintParameterRefusesAValueBeyondItsRange) {
    FQuery.SetSQL("SELECT :V AS V");
    TParam& param = FQuery.ParamByName(u"V");
    // ftSmallint sets the range Open checks: -32768 is its lowest value and passes, while 70000
    // exceeds 32767 and is refused.
    param.SetDataType(TFieldType::ftSmallint);
    param.SetAsInteger(-32768);
    FQuery.Open();
    EXPECT_EQ(FQuery.FieldByName(u"V").AsInteger(), -32768);
    // Closed so that the next Open runs the statement again with the new value.
    FQuery.Close();
    param.SetAsInteger(70000);
    EXPECT_EQ(DatabaseErrorOf([&] { FQuery.Open(); }),
              "The value 70000 of parameter V is outside the range of its type Smallint");
}

TEST_F(Query, ReadsColumnsByNameRowByRowWithNulls) {
    FQuery.SetSQL(
        "SELECT UniqueKey, BadgeNo, Name, Active, Hired FROM dbo.Officer ORDER BY UniqueKey");
    FQuery.SetReadOnly(true);
    FQuery.Open();
    // dbo.Officer holds five rows in the general fixture, as the names list below shows.
    ASSERT_EQ(FQuery.RecordCount(), 5);
    EXPECT_EQ(FQuery.FieldCount(), 5);
    // Lookup ignores letter case here: "name" finds the column Name.
    EXPECT_EQ(FQuery.FieldByName(u"name").DataType(), TFieldType::ftWideString);
    QStringList names;
    // Eof turns true once Next moves past the last row, which ends the loop after five names.
    for (FQuery.First(); !FQuery.Eof(); FQuery.Next())
        names.append(FQuery.FieldByName(u"Name").AsString());
    // The fifth row's Name is null and reads as an empty QString.
    EXPECT_EQ(names,
              QStringList({QStringLiteral("Ada Lindqvist"), QStringLiteral("Björn Ødegård"),
                           QStringLiteral("Zoë Ngũgĩ"), QStringLiteral("李小龍"), QString()}));

    FQuery.First();
    EXPECT_EQ(FQuery.FieldByName(u"BadgeNo").AsInteger(), 101);
    EXPECT_TRUE(FQuery.FieldByName(u"Active").AsBoolean());
    EXPECT_EQ(FQuery.FieldByName(u"Hired").AsDateTime(), QDateTime(QDate(2015, 3, 2), QTime(8, 0)));
    FQuery.Last();
    // RecNo counts from 1, so the last of five rows is 5.
    EXPECT_EQ(FQuery.RecNo(), 5);
    EXPECT_TRUE(FQuery.FieldByName(u"BadgeNo").IsNull());
    EXPECT_FALSE(FQuery.FieldByName(u"Active").AsBoolean());
    // A null date reads as an invalid QDateTime, not as an error.
    EXPECT_FALSE(FQuery.FieldByName(u"Hired").AsDateTime().isValid());
    // FindField gives nullptr for an unknown name, while FieldByName throws the database error
    // checked next.
    EXPECT_EQ(FQuery.FindField(u"Missing"), nullptr);
    EXPECT_EQ(DatabaseErrorOf([&] { FQuery.FieldByName(u"Missing"); }),
              "Field 'Missing' not found");
}

TEST_F(Query, AStatementWithoutRowsOpensEmptyAndWithoutFields) {
    FQuery.SetSQL("SELECT Value FROM dbo.Setting WHERE Name = :Name");
    FQuery.ParamByName(u"Name").SetAsString("NoSuchSetting");
    FQuery.Open();
    EXPECT_TRUE(FQuery.IsEmpty());
    EXPECT_TRUE(FQuery.Eof());
    // No rows, but the field still exists and reads as null, so field lookup works on an empty
    // result.
    EXPECT_TRUE(FQuery.FieldByName(u"Value").IsNull());

    FQuery.Close();
    // A statement that returns no result set still opens without error, and the query then has no
    // fields.
    FQuery.SetSQL("SET NOCOUNT ON");
    FQuery.Open();
    EXPECT_EQ(FQuery.FieldCount(), 0);
}

TEST_F(Query, AMebibyteOfTextTravelsBothWays) {
    QString text;
    // Appends numbered lines until the text holds at least 1 << 20 = 1048576 UTF-16 units. Each
    // line carries a non-ASCII letter, a CJK character, a surrogate pair and CRLF, so any
    // truncation or re-encoding shows up.
    for (int i = 0; text.size() < (1 << 20); ++i)
        text += QStringLiteral("Zeile %1 ü李\U0001F46E\r\n").arg(i);
    FQuery.SetSQL("SELECT :T AS T");
    FQuery.ParamByName(u"T").SetAsString(text);
    FQuery.Open();
    EXPECT_EQ(FQuery.FieldByName(u"T").AsString(), text);
}

TEST_F(Query, TrimVarCharCutsTrailingBlanksOfVariableLengthText) {
    FQuery.SetSQL("SELECT :T AS T");
    FQuery.ParamByName(u"T").SetAsString(" padded  ");
    FQuery.Open();
    // Without the option, trailing blanks survive the round trip.
    EXPECT_EQ(FQuery.FieldByName(u"T").AsString(), " padded  ");
    FQuery.Close();
    FQuery.Options()->SetTrimVarChar(true);
    // No new SetSQL or value is needed: the parameter keeps " padded  " across Close and Open, and
    // only the trailing blanks are cut.
    FQuery.Open();
    EXPECT_EQ(FQuery.FieldByName(u"T").AsString(), " padded");
}

TEST_F(Query, SendsTheStatementWithMarkersAndTheValuesApart) {
    // Records the server's event position so StatementsSince returns only what this test sends.
    const size_t mark = EventMark(FSite);
    // The second :OffenseNo is inside quotes, so it is literal text and not a marker.
    FQuery.SetSQL("SELECT UniqueKey FROM Offense.dbo.Offense WHERE OffenseNo = :OffenseNo AND "
                  "OffenseNo <> ':OffenseNo'");
    // The quote and comment in the value travel as data: no row matches, and the text appears
    // unchanged in the params.
    FQuery.ParamByName(u"OffenseNo").SetAsString("2026-000123' OR 1=1 --");
    FQuery.Open();
    EXPECT_TRUE(FQuery.IsEmpty());
    const std::vector<QJsonObject> statements = StatementsSince(FSite, mark);
    ASSERT_EQ(statements.size(), 1u);
    // The server sees the marker as @P1, and the quoted ':OffenseNo' is left as written.
    EXPECT_EQ(statements[0].value("sql").toString(),
              "SELECT UniqueKey FROM Offense.dbo.Offense WHERE OffenseNo = @P1 AND "
              "OffenseNo <> ':OffenseNo'");
    const QJsonArray params = statements[0].value("params").toArray();
    ASSERT_EQ(params.size(), 1);
    EXPECT_EQ(params[0].toObject().value("value").toString(), "2026-000123' OR 1=1 --");
}

TEST_F(Query, ARepeatedNameIsOneParameterSentAtEachPlace) {
    // Names match without case, so :A and :a are one parameter, and Count is 2.
    FQuery.SetSQL("SELECT :A AS X, :B AS Y, :a AS Z");
    ASSERT_EQ(FQuery.Params().Count(), 2);
    FQuery.ParamByName(u"A").SetAsInteger(1);
    FQuery.ParamByName(u"B").SetAsInteger(2);
    FQuery.Open();
    // Z comes from :a, which shares A's value of 1.
    EXPECT_EQ(FQuery.FieldByName(u"Z").AsInteger(), 1);
    // A new text keeps the values of the names that stay.
    FQuery.SetSQL("SELECT :B AS Y");
    // B was set to 2 under the previous text and is not set again here.
    FQuery.Open();
    EXPECT_EQ(FQuery.FieldByName(u"Y").AsInteger(), 2);
}

TEST_F(Query, ExecSQLRunsTheStatementAndCountsRows) {
    FQuery.SetSQL("UPDATE dbo.Setting SET Value = :V WHERE Name = :N");
    FQuery.ParamByName(u"V").SetAsInteger(51);
    FQuery.ParamByName(u"N").SetAsString("PageSize");
    // ExecSQL is for statements without a result set: it records RowsAffected and leaves the query
    // inactive.
    FQuery.ExecSQL();
    EXPECT_EQ(FQuery.RowsAffected(), 1);
    EXPECT_FALSE(FQuery.Active());
    // Sets PageSize back to 50 through the connection, with positional values for :V and :N; the
    // query then reads 50 back.
    FConnection->ExecSQL("UPDATE dbo.Setting SET Value = :V WHERE Name = :N", {50, "PageSize"});
    FQuery.SetSQL("SELECT Value FROM dbo.Setting WHERE Name = 'PageSize'");
    FQuery.Open();
    EXPECT_EQ(FQuery.Fields(0).AsInteger(), 50);
}

TEST_F(Query, OpeningConnectsAndDisconnectingClosesTheQuery) {
    FQuery.SetSQL("SELECT 1 AS One");
    // The fixture never connects, so the Open below connects on demand.
    EXPECT_FALSE(FConnection->Connected());
    FQuery.Open();
    EXPECT_TRUE(FConnection->Connected());
    // Disconnecting closes any query that is open on the connection.
    FConnection->Disconnect();
    EXPECT_FALSE(FQuery.Active());
}

TEST_F(Query, TheServersErrorArrivesWithoutTheDriversPrefixes) {
    FConnection->Connect();
    // The first create succeeds; the second must fail with the server's own sentence and nothing
    // added.
    FConnection->ExecSQL("CREATE TABLE ##QueryTestTwice (A INT)");
    EXPECT_EQ(
        DatabaseErrorOf([&] { FConnection->ExecSQL("CREATE TABLE ##QueryTestTwice (A INT)"); }),
        "There is already an object named '##QueryTestTwice' in the database.");
    FQuery.SetSQL("SELECT * FROM dbo.NoSuchTable");
    const QString message = DatabaseErrorOf([&] { FQuery.Open(); });
    // Driver prefixes come in square brackets, so the absence of '[' shows they were removed, and
    // NoSuchTable shows that the server's text remains.
    EXPECT_FALSE(message.contains('[')) << message.toStdString();
    EXPECT_TRUE(message.contains("NoSuchTable")) << message.toStdString();
    EXPECT_FALSE(FQuery.Active());
}

TEST_F(Query, AServerThatClosesMidAnswerFailsThisStatementAndTheSessionConnectsAgain) {
    FConnection->Connect();
    // Tells the site server to break the link mid-answer on the statement carrying QueryTestCut,
    // which the SELECT below uses as its alias.
    ASSERT_EQ(FSite.Command("cut QueryTestCut"), "ok");
    FQuery.SetSQL("SELECT Name AS QueryTestCut FROM dbo.Officer");
    EXPECT_FALSE(DatabaseErrorOf([&] { FQuery.Open(); }).isEmpty());
    EXPECT_FALSE(FQuery.Active());
    // The broken session is given up rather than kept to fail every
    // statement after it: the next one opens a new one.
    EXPECT_FALSE(FConnection->Connected());
    FQuery.SetSQL("SELECT UniqueKey FROM dbo.Officer WHERE UniqueKey = 1");
    // Open connects again without an explicit Connect.
    FQuery.Open();
    EXPECT_EQ(FQuery.FieldByName(u"UniqueKey").AsInteger(), 1);
}

TEST_F(Query, WhileTheServerIsDownEveryStatementFailsCleanlyAndWorksOnceItIsBack) {
    FQuery.SetSQL("SELECT UniqueKey FROM dbo.Officer WHERE UniqueKey = 1");
    // Connects and proves the row is there before the server stops.
    FQuery.Open();
    FQuery.Close();
    FSite.Stop();
    // Two attempts show that the failure repeats the same way, with the query left inactive each
    // time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(DatabaseErrorOf([&] { FQuery.Open(); }).isEmpty());
        EXPECT_FALSE(FQuery.Active());
    }
    FSite.Restart();
    // After Restart, Open reconnects with no call to Connect.
    FQuery.Open();
    EXPECT_EQ(FQuery.FieldByName(u"UniqueKey").AsInteger(), 1);
}

} // namespace
