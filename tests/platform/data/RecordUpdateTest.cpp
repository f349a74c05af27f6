/*
 * Tests how TMSQuery writes edits back to the server. The first test covers the statement builders
 * alone: each turns a TUpdateTarget plus old and new rows into UPDATE, INSERT, DELETE or refresh
 * text with ? markers and an ordered value list. The rest use the RecordUpdate fixture, which
 * creates dbo.EditUnit with two rows for each test and drops it in its destructor. They drive
 * Edit, Insert, Delete, Post, Cancel and moving between rows. Sent statements are checked through
 * EventMark and StatementsSince, and the table's contents through ServerRows, which bypasses the
 * query.
 */
#include "platform/data/DatabaseError.h"
#include "platform/data/MSQuery.h"
#include "platform/data/MSUpdateStatements.h"
#include "tests/platform/data/SiteTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateStatements, ValuesTravelAsParametersAndOnlyChangesAreSet) {
    // Target fields as used here: table name parts (database, schema, table), column names,
    // indexes of the key columns, and whether to quote. The "]" in the name shows that quoting
    // doubles a closing bracket: Of]ficer becomes [Of]]ficer].
    const TUpdateTarget quoted{
        {"RMS", "dbo", "Of]ficer"}, {"UniqueKey", "Name", "Rank"}, {0}, true};
    TUpdateTarget plain = quoted;
    plain.QuoteNames = false;
    // With quoting off, the parts are joined as written, so an empty schema gives RMS..Officer.
    plain.TableName = {"RMS", "", "Officer"};
    const TOdbcRow old{Variant(7), Variant("Ada"), Variant::Null()};
    // Only Name differs from old, so the update sets Name alone. Its quote and comment stay in the
    // value list and never enter the text.
    const TOdbcRow changed{Variant(7), Variant("O'Brien'; DROP TABLE x--"), Variant::Null()};

    struct TCase {
        const char* Name;
        TRecordStatement Statement;
        const char* Text;
        std::vector<Variant> Values;
    };
    // Outcomes: an unchanged row gives empty text and no values; the insert leaves out the null
    // Rank; refresh selects every column by key; and a null key value becomes IS NULL with no
    // parameter, so only B's 2 is sent.
    const TCase cases[] = {
        {"update",
         BuildUpdateStatement(quoted, old, changed),
         "UPDATE [RMS].[dbo].[Of]]ficer] SET [Name] = ? WHERE [UniqueKey] = ?",
         {Variant("O'Brien'; DROP TABLE x--"), Variant(7)}},
        {"update, names as written",
         BuildUpdateStatement(plain, old, changed),
         "UPDATE RMS..Officer SET Name = ? WHERE UniqueKey = ?",
         {Variant("O'Brien'; DROP TABLE x--"), Variant(7)}},
        {"nothing changed", BuildUpdateStatement(quoted, old, old), "", {}},
        {"insert",
         BuildInsertStatement(quoted, changed),
         "INSERT INTO [RMS].[dbo].[Of]]ficer] ([UniqueKey], [Name]) VALUES (?, ?)",
         {Variant(7), Variant("O'Brien'; DROP TABLE x--")}},
        {"delete",
         BuildDeleteStatement(quoted, old),
         "DELETE FROM [RMS].[dbo].[Of]]ficer] WHERE [UniqueKey] = ?",
         {Variant(7)}},
        {"refresh",
         BuildRefreshStatement(quoted, old),
         "SELECT [UniqueKey], [Name], [Rank] FROM [RMS].[dbo].[Of]]ficer] WHERE [UniqueKey] = ?",
         {Variant(7)}},
        {"null key",
         BuildDeleteStatement({{"T"}, {"A", "B"}, {0, 1}, true}, {Variant::Null(), 2}),
         "DELETE FROM [T] WHERE [A] IS NULL AND [B] = ?",
         {Variant(2)}},
    };
    for (const TCase& c : cases) {
        // Labels any failure below with the case's name.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Statement.Text, QLatin1String(c.Text));
        std::vector<Variant> values;
        // Collects the values in marker order so that they compare against the expected list.
        for (const TOdbcParameter& param : c.Statement.Params)
            values.push_back(param.Value);
        EXPECT_EQ(values, c.Values);
    }
}

// A table of its own for each test, so that no other test sees its edits.
class RecordUpdate : public testing::Test {
protected:
    // The table is created in the connection's database, which the query's SQL names as RMS.
    RecordUpdate() : FConnection(SiteConnection(GeneralSite())) {
        FConnection->ExecSQL("CREATE TABLE dbo.EditUnit (UniqueKey INT NOT NULL PRIMARY KEY, "
                             "Code VARCHAR(10) NULL, Name NVARCHAR(40) NULL)");
        // 'first  ' is stored with two trailing blanks so that the effect of TrimVarChar shows.
        FConnection->ExecSQL("INSERT INTO dbo.EditUnit VALUES (1, 'A1', 'first  '), "
                             "(2, 'B2', 'second')");
        // The name prefixes the query's error messages, as in "qryUnit: ..." below.
        FQuery.SetName("qryUnit");
        FQuery.SetConnection(FConnection.get());
        FQuery.SetSQL("SELECT UniqueKey, Code, Name FROM RMS.dbo.EditUnit ORDER BY UniqueKey");
        FQuery.Options()->SetQuoteNames(true);
        FQuery.Options()->SetTrimVarChar(true);
    }
    ~RecordUpdate() override {
        // Closed before the table is dropped.
        FQuery.Close();
        FConnection->ExecSQL("DROP TABLE dbo.EditUnit");
    }

    QString ServerRows() {
        // Asks the site server directly and returns its reply text, which begins with "ok".
        return GeneralSite().Query("SELECT UniqueKey, Code, Name FROM RMS.EditUnit ORDER BY 1");
    }

    std::unique_ptr<TMSConnection> FConnection;
    // Declared after FConnection so it is destroyed first.
    TMSQuery FQuery{nullptr};
};

TEST_F(RecordUpdate, PostDeleteAndInsertReachTheServer) {
    FQuery.Open();
    EXPECT_EQ(FQuery.FieldByName(u"Name").AsString(), "first"); // trailing blanks trimmed
    const size_t mark = EventMark(GeneralSite());
    FQuery.Edit();
    FQuery.FieldByName(u"Code").SetAsString("x'; --");
    FQuery.Post();
    const std::vector<QJsonObject> sent = StatementsSince(GeneralSite(), mark);
    ASSERT_EQ(sent.size(), 1u);
    // Only Code changed, so only Code is set; the key value goes as @P2.
    EXPECT_EQ(sent[0].value("sql").toString(),
              "UPDATE [RMS].[dbo].[EditUnit] SET [Code] = @P1 WHERE [UniqueKey] = @P2");

    FQuery.Next();
    FQuery.Delete();
    // After deleting row 2, the insert leaves Code unset, and it arrives as null.
    FQuery.Insert();
    FQuery.FieldByName(u"UniqueKey").SetAsInteger(3);
    FQuery.FieldByName(u"Name").SetAsString("third");
    FQuery.Post();
    // Row 1 keeps its blanks on the server: trimming only affects reading, and Name was never
    // written back.
    EXPECT_EQ(ServerRows(), "ok [[1, \"x'; --\", \"first  \"], [3, null, \"third\"]]");
}

TEST_F(RecordUpdate, MovingOnPostsAChangedRecordAndDropsAnUnchangedEdit) {
    FQuery.Open();
    FQuery.Edit();
    FQuery.FieldByName(u"Code").SetAsString("moved");
    FQuery.Next(); // posts
    EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse);
    FQuery.Edit();
    FQuery.First(); // nothing changed: cancelled, nothing sent
    FQuery.Insert();
    FQuery.FieldByName(u"UniqueKey").SetAsInteger(3);
    FQuery.Insert(); // the first insert is posted before the second begins
    // Cancel discards the second, still empty insert, so only key 3 reaches the server.
    FQuery.Cancel();
    EXPECT_EQ(ServerRows(),
              "ok [[1, \"moved\", \"first  \"], [2, \"B2\", \"second\"], [3, null, null]]");

    // A change the server refuses stays in edit rather than being lost.
    FQuery.First();
    FQuery.Edit();
    // Longer than the VARCHAR(10) column, so the server refuses the update.
    FQuery.FieldByName(u"Code").SetAsString("far too long for the column");
    EXPECT_NE(DatabaseErrorOf([&] { FQuery.Next(); }), "");
    // The failed post leaves the record in edit with its change, and Cancel then drops it.
    EXPECT_EQ(FQuery.State(), TDataSetState::dsEdit);
    FQuery.Cancel();
}

TEST_F(RecordUpdate, BeforeEditTheRecordIsReadAgainWhenAsked) {
    FQuery.Open();
    // Changes the row behind the query's back.
    GeneralSite().Query("UPDATE RMS.EditUnit SET Name = 'renamed   ' WHERE UniqueKey = 1");
    FQuery.Edit();
    // By default Edit works on the row as first read, so the server's change is not seen.
    EXPECT_EQ(FQuery.FieldByName(u"Name").AsString(), "first");
    FQuery.Cancel();

    FQuery.SetRefreshOptions(TRefreshOption::roBeforeEdit);
    FQuery.Edit();
    // With roBeforeEdit, Edit reads the record again, trimmed to "renamed".
    EXPECT_EQ(FQuery.FieldByName(u"Name").AsString(), "renamed");
    FQuery.Cancel();
    // Cancel keeps the freshly read values, not the older ones.
    EXPECT_EQ(FQuery.FieldByName(u"Name").AsString(), "renamed");

    FQuery.Options()->SetTrimVarChar(false);
    FQuery.Edit();
    // With trimming off, the re-read keeps the trailing blanks.
    EXPECT_EQ(FQuery.FieldByName(u"Name").AsString(), "renamed   ");
    FQuery.Cancel();
}

TEST_F(RecordUpdate, ARecordGoneFromTheServerIsNotWrittenAsIfItWere) {
    FQuery.Open();
    FQuery.Edit();
    FQuery.FieldByName(u"Code").SetAsString("lost");
    GeneralSite().Query("DELETE FROM RMS.EditUnit WHERE UniqueKey = 1");
    // The UPDATE meets 0 rows, and Post reports it with the query and table names instead of
    // passing silently.
    EXPECT_EQ(
        DatabaseErrorOf([&] { FQuery.Post(); }),
        "qryUnit: the update met 0 records of EditUnit instead of one; the record was changed "
        "or deleted by another user, or its key fields do not identify it");
    EXPECT_EQ(FQuery.State(), TDataSetState::dsEdit);
    FQuery.Cancel();

    FQuery.SetRefreshOptions(TRefreshOption::roBeforeEdit);
    // With roBeforeEdit the missing record is caught at Edit, and the query stays in browse.
    EXPECT_EQ(DatabaseErrorOf([&] { FQuery.Edit(); }),
              "qryUnit: the record to edit was found 0 times in EditUnit instead of once; it was "
              "changed or deleted by another user, or its key fields do not identify it");
    EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse);
}

TEST_F(RecordUpdate, KeyFieldsUpdatingTableAndUnquotedNames) {
    // This SELECT has no UniqueKey, so SetKeyFields names Code as the key.
    FQuery.SetSQL("SELECT Code, Name FROM dbo.EditUnit ORDER BY Code");
    // Names the table to write. Without quoting, the output drops the brackets and becomes
    // RMS.dbo.EditUnit.
    FQuery.SetUpdatingTable("[RMS].dbo.EditUnit");
    FQuery.SetKeyFields("Code");
    FQuery.Options()->SetQuoteNames(false);
    FQuery.Open();
    const size_t mark = EventMark(GeneralSite());
    FQuery.Edit();
    FQuery.FieldByName(u"Name").SetAsString("by code");
    FQuery.Post();
    EXPECT_EQ(StatementsSince(GeneralSite(), mark).at(0).value("sql").toString(),
              "UPDATE RMS.dbo.EditUnit SET Name = @P1 WHERE Code = @P2");
    EXPECT_EQ(ServerRows(), "ok [[1, \"A1\", \"by code\"], [2, \"B2\", \"second\"]]");

    FQuery.SetKeyFields("Missing");
    FQuery.Edit();
    FQuery.FieldByName(u"Name").SetAsString("x");
    // A key field that is not among the query's fields is refused at Post with this message.
    EXPECT_EQ(DatabaseErrorOf([&] { FQuery.Post(); }),
              "qryUnit cannot write changes to EditUnit: the key field 'Missing' is not among its "
              "fields");
}

} // namespace
