/*
 * Runs statements through the ODBC client against the site server and checks what comes back:
 * return codes, extra results, prepared and re-executed statements, server errors, transactions,
 * session values, date text and catalogue queries. Each test gets the general fixture restored and
 * a connected `Client` from `SiteTest::SetUp`, so a test may change tables freely. Some tests also
 * read the server's event log through `EventsOf`, to see which remote procedure calls or
 * transaction requests the driver actually sent.
 */
#include "tests/site/SiteFixture.h"

// What SQLExecDirect returns for each kind of statement, as against the real server:
// SQL_NO_DATA where the reply carries no row count.
TEST_F(SiteTest, ReturnCodesFollowTheRowCounts) {
    // One statement and the exact return code `ExecDirect` must give for it.
    struct TCase {
        const char* Sql;
        SQLRETURN Expected;
    };
    // The cases share one connection and one table, so their order matters. CREATE must come
    // before the inserts. `SET NOCOUNT ON` makes the second INSERT answer SQL_NO_DATA where the
    // first answered SQL_SUCCESS. A DELETE that matches no row still carries a row count of 0, so
    // it answers SQL_SUCCESS.
    const TCase cases[] = {
        {"CREATE TABLE Scratch (Id INT NOT NULL PRIMARY KEY, Label NVARCHAR(20))", SQL_NO_DATA},
        {"SET LOCK_TIMEOUT 1000", SQL_NO_DATA},
        {"INSERT INTO Scratch (Id, Label) VALUES (1, N'one')", SQL_SUCCESS},
        {"UPDATE Scratch SET Label = 'uno' WHERE Id = 1", SQL_SUCCESS},
        {"DELETE FROM Scratch WHERE Id = 99", SQL_SUCCESS},
        {"SET NOCOUNT ON", SQL_NO_DATA},
        {"INSERT INTO Scratch (Id, Label) VALUES (2, N'two')", SQL_NO_DATA},
        {"SET NOCOUNT OFF", SQL_NO_DATA},
        {"DROP TABLE Scratch", SQL_NO_DATA},
    };
    // Each case uses a new statement, so `ErrorText` only ever shows the current case's error.
    for (const TCase& c : cases) {
        TOdbcStatement statement(Client);
        EXPECT_EQ(statement.ExecDirect(QString::fromUtf8(c.Sql)), c.Expected)
            << c.Sql << ": " << statement.ErrorText().toStdString();
    }
}

// As a reader that takes the first row and then skips the rest of the reply sees it.
TEST_F(SiteTest, ParameterisedSelectEndsWithOneMoreResult) {
    TOdbcStatement statement(Client);
    // "%" matches every ProgramID; the test reads only the first row and leaves the rest
    // unfetched.
    statement.BindText(1, QStringLiteral("%"));
    ASSERT_EQ(statement.ExecDirect(
                  QStringLiteral("SELECT ProgramID FROM ConnectLib WHERE ProgramID LIKE ?")),
              SQL_SUCCESS);
    ASSERT_EQ(statement.Fetch(), SQL_SUCCESS);
    EXPECT_EQ(statement.Text(1), Text("CAD"));
    // With rows still unread, the first `MoreResults` moves on to a further result that has no
    // columns. Only the second call reports SQL_NO_DATA.
    EXPECT_EQ(statement.MoreResults(), SQL_SUCCESS);
    EXPECT_EQ(statement.ColumnCount(), 0);
    EXPECT_EQ(statement.MoreResults(), SQL_NO_DATA);
}

TEST_F(SiteTest, PreparedStatementsRunAgainWithNewValues) {
    TOdbcStatement statement(Client);
    std::u16string sql = u"SELECT Name FROM Officer WHERE UniqueKey = ?";
    // `SQLPrepareW` takes UTF-16 text, so the SQL is kept in a `std::u16string` and passed as
    // SQLWCHAR.
    ASSERT_TRUE(Succeeded(
        SQLPrepareW(statement.Handle(), reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS)));
    EXPECT_EQ(statement.ColumnCount(), 1); // described before the first execution
    SQLINTEGER key = 0;
    SQLLEN indicator = 0;
    // `key` is bound by address, so assigning it in the loop changes what each `SQLExecute` sends
    // without binding again. `indicator` stays 0 rather than SQL_NULL_DATA, so the value is never
    // sent as NULL.
    SQLBindParameter(statement.Handle(), 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &key,
                     0, &indicator);
    // The second key's name is non-ASCII, so the re-executed statement must also carry wide text
    // back.
    for (auto [number, name] : {std::pair{1, "Ada Lindqvist"}, std::pair{4, "李小龍"}}) {
        key = number;
        ASSERT_TRUE(Succeeded(SQLExecute(statement.Handle())))
            << statement.ErrorText().toStdString();
        EXPECT_EQ(statement.Rows(), (std::vector<TOdbcRow>{{Text(name)}}));
        // ODBC refuses to execute a statement whose cursor is still open, so the cursor is closed
        // before the next run.
        statement.Close();
    }
    std::vector<QString> procedures;
    for (const QJsonObject& event : EventsOf(QStringLiteral("rpc")))
        procedures.push_back(event.value(QStringLiteral("proc")).toString());
    // Two executions of one prepared statement must show up as exactly these four calls, in this
    // order.
    EXPECT_EQ(procedures,
              (std::vector<QString>{QStringLiteral("sp_prepare"), QStringLiteral("sp_unprepare"),
                                    QStringLiteral("sp_prepexec"), QStringLiteral("sp_execute")}));
}

// Each statement must fail with SQL_ERROR, and its first diagnostic record must carry the given
// native number and message.
TEST_F(SiteTest, StatementsOutsideTheUnderstoodFormsGetServerErrors) {
    struct TCase {
        const char* Sql;
        SQLINTEGER Native;
        // A nullptr message means only the native number is compared.
        const char* Message;
    };
    // The duplicate insert reuses 'PageSize', a Setting name the fixture already holds, so it
    // fails with 2627. The truncation case uses a 40-character name.
    const TCase cases[] = {
        {"SELECT * FROM NoSuchTable", 208, "Invalid object name 'NoSuchTable'."},
        {"SELECT * FROM Nowhere.dbo.Offense", 208, "Invalid object name 'Nowhere.dbo.Offense'."},
        {"SELECT NoSuchColumn FROM Offense.dbo.Offense", 207,
         "Invalid column name 'NoSuchColumn'."},
        {"MERGE Officer USING Setting ON 1 = 1", 102, "Incorrect syntax near 'MERGE'."},
        {"SELECT Message = [RMS].[dbo].[fnbx_Nothing] (1)", 4121,
         "Cannot find either column \"dbo\" or the user-defined function or aggregate "
         "\"dbo.fnbx_Nothing\", or the "
         "name is ambiguous."},
        {"SELECT 'open", 105, "Unclosed quotation mark after the character string 'open'."},
        {"INSERT INTO Setting (Name, Value) VALUES ('PageSize', 1)", 2627, nullptr},
        {"INSERT INTO Setting (Name, Value) VALUES ('A name far longer than thirty characters', 1)",
         8152, "String or binary data would be truncated."},
    };
    for (const TCase& c : cases) {
        TOdbcStatement statement(Client);
        EXPECT_EQ(statement.ExecDirect(QString::fromUtf8(c.Sql)), SQL_ERROR) << c.Sql;
        const auto errors = statement.Errors();
        ASSERT_FALSE(errors.empty()) << c.Sql;
        EXPECT_EQ(errors[0].Native, c.Native) << c.Sql;
        if (c.Message) {
            EXPECT_EQ(errors[0].Message,
                      QStringLiteral("[FreeTDS][SQL Server]") + QString::fromUtf8(c.Message));
        }
    }
}

TEST_F(SiteTest, PreparedChangesRunOncePerExecution) {
    TOdbcStatement statement(Client);
    std::u16string sql = u"UPDATE Setting SET Value = Value + ? WHERE Name = ?";
    ASSERT_TRUE(Succeeded(
        SQLPrepareW(statement.Handle(), reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS)));
    // An UPDATE describes no columns, even while only prepared.
    EXPECT_EQ(statement.ColumnCount(), 0);
    // Both parameters are bound once and reused by both executions.
    statement.BindInteger(1, 10);
    statement.BindText(2, QStringLiteral("RetryCount"));
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(Succeeded(SQLExecute(statement.Handle())))
            << statement.ErrorText().toStdString();
        SQLLEN count = 0;
        // SQLRowCount reports the rows changed by the latest execution; 1 each time shows each
        // `SQLExecute` applies the change once.
        SQLRowCount(statement.Handle(), &count);
        EXPECT_EQ(count, 1);
    }
    // Each run adds 10, so the fixture's RetryCount of 3 ends as 3 + 10 + 10 = 23.
    EXPECT_EQ(Select(Client, QStringLiteral("SELECT Value FROM Setting WHERE Name = 'RetryCount'")),
              (std::vector<TOdbcRow>{{Text("23")}}));
}

TEST_F(SiteTest, TransactionRequestsAreAnswered) {
    // With autocommit off, the UPDATE runs in a transaction that only `SQLEndTran` commits. The
    // log must therefore open with a "begin" request.
    ASSERT_TRUE(Succeeded(SQLSetConnectAttr(Client.Handle(), SQL_ATTR_AUTOCOMMIT,
                                            reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)));
    Run(Client, QStringLiteral("UPDATE Setting SET Value = 5 WHERE Name = 'PageSize'"));
    EXPECT_TRUE(Succeeded(SQLEndTran(SQL_HANDLE_DBC, Client.Handle(), SQL_COMMIT)))
        << OdbcErrorText(Client.Errors()).toStdString();
    // Autocommit is turned back on before reading, so the check reads the committed value outside
    // the manual transaction.
    ASSERT_TRUE(Succeeded(SQLSetConnectAttr(Client.Handle(), SQL_ATTR_AUTOCOMMIT,
                                            reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0)));
    EXPECT_EQ(Select(Client, QStringLiteral("SELECT Value FROM Setting WHERE Name = 'PageSize'")),
              (std::vector<TOdbcRow>{{Text("5")}}));
    std::vector<QString> requests;
    for (const QJsonObject& event : EventsOf(QStringLiteral("transaction")))
        requests.push_back(event.value(QStringLiteral("request")).toString());
    EXPECT_FALSE(requests.empty());
    EXPECT_EQ(requests.front(), QStringLiteral("begin"));
}

TEST_F(SiteTest, IdentityAndRowCountDescribeTheSessionsLastStatement) {
    Run(Client, QStringLiteral(
                    "CREATE TABLE Journal (Id INT IDENTITY(1,1) PRIMARY KEY, Note NVARCHAR(20))"));
    Run(Client, QStringLiteral("INSERT INTO Journal (Note) VALUES (N'first')"));
    Run(Client, QStringLiteral("INSERT INTO Journal (Note) VALUES (N'second')"));
    // IDENTITY(1,1) numbers the two rows 1 and 2, so the session's last identity is 2.
    EXPECT_EQ(Select(Client, QStringLiteral("SELECT SCOPE_IDENTITY()")),
              (std::vector<TOdbcRow>{{Text("2")}}));
    // With no WHERE clause the UPDATE touches every Setting row. The expected @@ROWCOUNT of 2 is
    // the number of Setting rows in the fixture, even though a SELECT ran in between.
    Run(Client, QStringLiteral("UPDATE Setting SET Value = 1"));
    EXPECT_EQ(Select(Client, QStringLiteral("SELECT @@ROWCOUNT")),
              (std::vector<TOdbcRow>{{Text("2")}}));
}

TEST_F(SiteTest, DateTextIsReadMonthFirstAndRoundedToTheTypesPrecision) {
    Run(Client, QStringLiteral("CREATE TABLE Stamps (Id INT, At DATETIME)"));
    struct TCase {
        const char* Text;
        const char* Stored; // or nullptr when the server refuses the text
        SQLINTEGER Native;
    };
    // Text is read month first: "3/9/26" becomes 9 March 2026, and "13/12/2026" is refused with
    // 242 because 13 is no month. DATETIME keeps time in steps of 1/300 second, so .125 s is 37.5
    // steps, which rounds to 38 steps and reads back as .127.
    const TCase cases[] = {
        {"12/12/2026 6:51:58 PM", "2026-12-12 18:51:58.000", 0},
        {"3/9/26 14:05", "2026-03-09 14:05:00.000", 0},
        {"12 Dec 2026 18:51:58", "2026-12-12 18:51:58.000", 0},
        {"2026-12-12T18:51:58.125", "2026-12-12 18:51:58.127", 0},
        {"13/12/2026", nullptr, 242},
        {"not a date", nullptr, 241},
    };
    // Each case inserts its own Id, so the following SELECT finds only that case's row.
    int id = 0;
    for (const TCase& c : cases) {
        ++id;
        TOdbcStatement insert(Client);
        const SQLRETURN result =
            insert.ExecDirect(QStringLiteral("INSERT INTO Stamps (Id, At) VALUES (%1, '%2')")
                                  .arg(id)
                                  .arg(QString::fromUtf8(c.Text)));
        if (!c.Stored) {
            EXPECT_EQ(result, SQL_ERROR) << c.Text;
            // An empty error list gives 0, so a missing diagnostic fails the comparison instead of
            // indexing an empty vector.
            EXPECT_EQ(insert.Errors().empty() ? 0 : insert.Errors()[0].Native, c.Native) << c.Text;
            continue;
        }
        ASSERT_TRUE(Succeeded(result)) << c.Text << ": " << insert.ErrorText().toStdString();
        EXPECT_EQ(Select(Client, QStringLiteral("SELECT At FROM Stamps WHERE Id = %1").arg(id)),
                  (std::vector<TOdbcRow>{{Text(c.Stored)}}))
            << c.Text;
    }
}

TEST_F(SiteTest, PrimaryKeysAreReportedFromTheCatalogue) {
    struct TCase {
        const char16_t* Table;
        std::vector<TOdbcRow> Columns;
    };
    // Officer's key is the single column UniqueKey at position 1. A table without a key and a
    // table that does not exist both give an empty result, not an error.
    const TCase cases[] = {
        {u"Officer", {{Text("UniqueKey"), Text("1")}}},
        {u"ConnectLib", {}},
        {u"NoSuchTable", {}},
    };
    for (const TCase& c : cases) {
        TOdbcStatement statement(Client);
        std::u16string table = c.Table;
        // Catalog and schema are left null, so only the table name narrows the catalogue query.
        ASSERT_TRUE(Succeeded(SQLPrimaryKeysW(statement.Handle(), nullptr, 0, nullptr, 0,
                                              reinterpret_cast<SQLWCHAR*>(table.data()), SQL_NTS)))
            << statement.ErrorText().toStdString();
        std::vector<TOdbcRow> columns;
        for (const TOdbcRow& row : statement.Rows())
            columns.push_back({row[3], row[4]});
        EXPECT_EQ(columns, c.Columns) << QString::fromStdU16String(table).toStdString();
    }
}
