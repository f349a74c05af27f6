/*
 * Exercises the site server's connection handling through the bare ODBC client: refused and hung
 * logins, replies spanning many packets, cancelling a result with an attention, answers cut
 * part-way, a server restart and query timeouts. Each test runs against the SiteTest fixture's
 * server and its connected Client. Where a test needs misbehaviour, it first sends a Site command
 * and only then makes the client call. The event log read through EventsOf tells which messages
 * the server received, and FillNumbers supplies bulk data where a test needs it.
 */
#include "tests/site/SiteFixture.h"

namespace {
// Enough rows that the reply to AllNumbers spans several packets.
constexpr int ManyRows = 3000;

// Fills a table whose reply spans many packets: ManyRows rows of a number and a label.
void FillNumbers(TSiteServer& ASite, TOdbcConnection& AClient) {
    TOdbcStatement create(AClient);
    // A CREATE TABLE has no row count, so ExecDirect answers SQL_NO_DATA.
    ASSERT_EQ(create.ExecDirect(QStringLiteral(
                  "CREATE TABLE Numbers (N INT NOT NULL PRIMARY KEY, Label NVARCHAR(40))")),
              SQL_NO_DATA);
    // The rows go in through the site's own query channel rather than ODBC, counting recursively
    // from 1 to ManyRows. Each label is zero-padded to five digits, so 3000 gives "number 03000".
    ASSERT_EQ(
        ASite.Query(
            QStringLiteral(
                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                "INSERT INTO RMS.Numbers SELECT x, printf('number %05d', x) FROM c")
                .arg(ManyRows)),
        QStringLiteral("ok []"));
}

const QString AllNumbers = QStringLiteral("SELECT N, Label FROM Numbers ORDER BY N");

// Connects with a string that is expected to fail and returns the diagnostics left on that
// connection handle.
std::vector<TOdbcError> ConnectErrors(const QString& AConnectString) {
    TOdbcConnection connection;
    EXPECT_FALSE(Succeeded(connection.Connect(AConnectString)));
    return connection.Errors();
}
} // namespace

TEST_F(SiteTest, RefusedLoginsAreWordedAsTheServerWordsThem) {
    QString wrongPassword = Site->OdbcConnectString();
    // Only the password in the fixture's connect string changes; the user and the database stay as
    // they are.
    wrongPassword.replace(TSiteServer::Password, QStringLiteral("wrong"));
    auto errors = ConnectErrors(wrongPassword);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].Native, 18456);
    EXPECT_TRUE(errors[0].Message.endsWith(QStringLiteral("Login failed for user 'quillon'.")))
        << errors[0].Message.toStdString();

    // An unknown database yields at least two records, in this order: native 18456 first, then
    // 4060.
    errors = ConnectErrors(Site->OdbcConnectString(QStringLiteral("Nowhere")));
    std::vector<SQLINTEGER> natives;
    for (const TOdbcError& error : errors)
        natives.push_back(error.Native);
    ASSERT_GE(natives.size(), 2u);
    EXPECT_EQ(natives[0], 18456);
    EXPECT_EQ(natives[1], 4060);
}

TEST_F(SiteTest, HungLoginTimesOut) {
    // With this command the server never answers the login, so the 2-second Timeout must end the
    // connect with HYT00.
    ASSERT_EQ(Site->Command(QStringLiteral("hang-login")), QStringLiteral("ok"));
    auto errors = ConnectErrors(Site->OdbcConnectString() + QStringLiteral(";Timeout=2"));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].State, QStringLiteral("HYT00"));
    // Restores normal logins and shows that a new connection works after the abandoned attempt.
    ASSERT_EQ(Site->Command(QStringLiteral("answer-login")), QStringLiteral("ok"));
    TOdbcConnection again;
    EXPECT_TRUE(Succeeded(again.Connect(Site->OdbcConnectString() + QStringLiteral(";Timeout=2"))));
}

TEST_F(SiteTest, RepliesLargerThanAPacketArriveWhole) {
    FillNumbers(*Site, Client);
    const auto rows = Select(Client, AllNumbers);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(ManyRows));
    EXPECT_EQ(rows.back(),
              (TOdbcRow{QString::number(ManyRows),
                        QStringLiteral("number %1").arg(ManyRows, 5, 10, QChar(u'0'))}));

    // 70000 copies of a non-ASCII character plus "end" make 70003 UTF-16 units, more than one
    // packet and more than one SQLGetData chunk.
    const QString longText = QString(70000, QChar(0x00E9)) + QStringLiteral("end");
    Run(Client, QStringLiteral("CREATE TABLE Notes (Id INT, Body NVARCHAR(MAX))"));
    TOdbcStatement insert(Client);
    // Bound as long text with column size 0; all 70003 units must come back unchanged.
    insert.BindText(1, longText, 0, SQL_WLONGVARCHAR);
    ASSERT_TRUE(
        Succeeded(insert.ExecDirect(QStringLiteral("INSERT INTO Notes (Id, Body) VALUES (1, ?)"))))
        << insert.ErrorText().toStdString();
    EXPECT_EQ(Select(Client, QStringLiteral("SELECT Body FROM Notes")),
              (std::vector<TOdbcRow>{{longText}}));
}

TEST_F(SiteTest, FreeingAStatementMidResultSendsAnAttention) {
    FillNumbers(*Site, Client);
    {
        TOdbcStatement statement(Client);
        // Only the first of 3000 rows is fetched, so closing has to discard the rest of the reply.
        ASSERT_TRUE(Succeeded(statement.ExecDirect(AllNumbers)));
        ASSERT_EQ(statement.Fetch(), SQL_SUCCESS);
        EXPECT_EQ(statement.Text(1), Text("1"));
        EXPECT_TRUE(Succeeded(statement.Close()));
    }
    // Exactly one attention reached the server, and the count query afterwards shows that the
    // connection is back in step.
    EXPECT_EQ(EventsOf(QStringLiteral("attention")).size(), 1u);
    EXPECT_EQ(Select(Client, QStringLiteral("SELECT COUNT(*) FROM Numbers")),
              (std::vector<TOdbcRow>{{Text("3000")}}));
}

TEST_F(SiteTest, AnswerCutMidWayFailsThatStatementAndTheNext) {
    FillNumbers(*Site, Client);
    struct TCase {
        const char* Command;
        const char* State;
        SQLINTEGER Native;
        const char* Message;
        // Rows sent before a FIN always arrive; a reset may overtake them,
        // and then the statement fails before its first row.
        bool RowsArriveFirst;
    };
    // "cut" ends the reply to a Numbers query with a FIN part-way through, and "reset" aborts it
    // with a reset.
    const TCase cases[] = {
        {"cut FROM Numbers", "01000", 20017, "Unexpected EOF from the server", true},
        {"reset FROM Numbers", "HY000", 0, "Unknown error", false},
    };
    for (const TCase& c : cases) {
        // Each case uses a fresh connection because a cut leaves it unusable, and the fixture's
        // Client is left untouched.
        TOdbcConnection connection;
        ASSERT_TRUE(Succeeded(connection.Connect(Site->OdbcConnectString())));
        ASSERT_EQ(Site->Command(QString::fromUtf8(c.Command)), QStringLiteral("ok"));
        {
            TOdbcStatement statement(connection);
            const bool executed = Succeeded(statement.ExecDirect(AllNumbers));
            // After a reset ExecDirect may already fail, so success is required only in the FIN
            // case.
            if (c.RowsArriveFirst) {
                ASSERT_TRUE(executed) << statement.ErrorText().toStdString();
            }
            if (executed) {
                int fetched = 0;
                SQLRETURN result = SQL_SUCCESS;
                while ((result = statement.Fetch()) == SQL_SUCCESS)
                    ++fetched;
                // Once the stream ends early, fetching stops with SQL_ERROR rather than
                // SQL_NO_DATA, and it never reaches all 3000 rows.
                EXPECT_EQ(result, SQL_ERROR) << c.Command;
                if (c.RowsArriveFirst) {
                    EXPECT_GT(fetched, 0) << c.Command; // the rows that arrived before the cut
                }
                EXPECT_LT(fetched, ManyRows) << c.Command;
            }
            const auto errors = statement.Errors();
            ASSERT_FALSE(errors.empty()) << c.Command;
            EXPECT_EQ(errors[0].State, QString::fromUtf8(c.State)) << c.Command;
            EXPECT_EQ(errors[0].Native, c.Native) << c.Command;
            EXPECT_TRUE(errors[0].Message.contains(QString::fromUtf8(c.Message)))
                << statement.ErrorText().toStdString();
        }
        TOdbcStatement next(connection);
        // 08S01 shows that the driver treats the link as dead for every later statement on this
        // connection.
        EXPECT_EQ(next.ExecDirect(QStringLiteral("SELECT 1")), SQL_ERROR);
        ASSERT_FALSE(next.Errors().empty());
        EXPECT_EQ(next.Errors()[0].State, QStringLiteral("08S01")) << c.Command;
    }
    // Both per-case connections are gone on the server side, leaving only the fixture's own
    // session.
    EXPECT_TRUE(Site->WaitForSessions(1));
}

TEST_F(SiteTest, ServerThatGoesAwayComesBackWithItsData) {
    // A stored value is changed first, so the restart can be shown to keep the data.
    Run(Client, QStringLiteral("UPDATE Setting SET Value = 77 WHERE Name = 'PageSize'"));
    Site->Stop();
    EXPECT_EQ(Site->OpenSessions(), 0);
    TOdbcConnection refused;
    // While the server is stopped, a connect must fail within the 2-second timeout instead of
    // hanging.
    EXPECT_FALSE(
        Succeeded(refused.Connect(Site->OdbcConnectString() + QStringLiteral(";Timeout=2"))));
    Site->Restart();
    TOdbcConnection back;
    ASSERT_TRUE(Succeeded(back.Connect(Site->OdbcConnectString())));
    EXPECT_EQ(Select(back, QStringLiteral("SELECT Value FROM Setting WHERE Name = 'PageSize'")),
              (std::vector<TOdbcRow>{{Text("77")}}));
}

TEST_F(SiteTest, QueryTimeOutCancelsTheStatementAndKeepsTheConnection) {
    ASSERT_EQ(Site->Command(QStringLiteral("delay 30 FROM Setting")), QStringLiteral("ok"));
    {
        TOdbcStatement statement(Client);
        // A 1-second query timeout against a server that has been told to delay the Setting query.
        SQLSetStmtAttr(statement.Handle(), SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1),
                       0);
        EXPECT_EQ(statement.ExecDirect(QStringLiteral("SELECT Value FROM Setting")), SQL_ERROR);
        ASSERT_FALSE(statement.Errors().empty());
        EXPECT_EQ(statement.Errors()[0].State, QStringLiteral("HYT00"));
    }
    // The timeout is carried out with one attention, and the next query then succeeds on the same
    // Client.
    EXPECT_EQ(EventsOf(QStringLiteral("attention")).size(), 1u);
    EXPECT_EQ(Select(Client, QStringLiteral("SELECT Value FROM Setting WHERE Name = 'RetryCount'")),
              (std::vector<TOdbcRow>{{Text("3")}}));
}
