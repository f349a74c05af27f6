/*
 * Tests global temporary tables ("##" names in tempdb) as lock records: clashes on a second
 * create, sharing across connections, removal when the creator leaves or is killed, and a race
 * between connections. `Site->Query` reads the server's store directly. `TempTables` lists the
 * tables in tempdb's sqlite_master, and the reply is "ok" followed by the rows as JSON, so "ok []"
 * means none are left.
 */
#include "tests/site/SiteFixture.h"

#include <QProcess>
#include <atomic>
#include <thread>

namespace {
// Inside the brackets the dots belong to the table name, so the stored name is
// `##LOCK-RMS.Offense.12345`.
const QString LockName = QStringLiteral("[tempdb].[dbo].[##LOCK-RMS.Offense.12345]");

// The name is a parameter so that one test can create a table whose bracketed name contains an
// escaped bracket.
QString CreateLock(const QString& AName = LockName) {
    return QStringLiteral("CREATE TABLE ") + AName +
           QStringLiteral(
               "(  DatabaseName VARCHAR(30),  TableName    VARCHAR(100),  UniqueKey    "
               "VARCHAR(22),  "
               "ComputerName VARCHAR(30),  UserName     VARCHAR(30),  ProgramName  VARCHAR(30),  "
               "TimeLocked   DateTime)");
}

// The date text is month first and reads back as 2026-12-12 18:51:58.000.
const QString FillLock = QStringLiteral("INSERT INTO [tempdb].[dbo].[##LOCK-RMS.Offense.12345]  "
                                        "(DatabaseName, TableName, UniqueKey, ComputerName, "
                                        "UserName, ProgramName, TimeLocked) VALUES   ('RMS', "
                                        "'Offense', '12345', 'DESK-7', 'ada', 'quillon', "
                                        "'12/12/2026 6:51:58 PM')");

// ORDER BY keeps the JSON reply stable when several tables exist.
const QString TempTables =
    QStringLiteral("SELECT name FROM tempdb.sqlite_master WHERE type = 'table' ORDER BY name");
} // namespace

TEST_F(SiteTest, SecondCreateOfAGlobalTemporaryTableFailsOnEveryConnection) {
    Run(Client, CreateLock());
    TOdbcConnection other;
    ASSERT_TRUE(Succeeded(other.Connect(Site->OdbcConnectString())));
    // The clash must be reported the same way to the creating connection and to any other
    // connection. The message names the table without its brackets or the tempdb prefix.
    for (TOdbcConnection* connection : {&Client, &other}) {
        TOdbcStatement statement(*connection);
        EXPECT_EQ(statement.ExecDirect(CreateLock()), SQL_ERROR);
        const auto errors = statement.Errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].State, QStringLiteral("42S01"));
        EXPECT_EQ(errors[0].Native, 2714);
        EXPECT_EQ(errors[0].Message,
                  QStringLiteral("[FreeTDS][SQL Server]There is already an object named "
                                 "'##LOCK-RMS.Offense.12345' in the database."));
    }
}

TEST_F(SiteTest, GlobalTemporaryTableIsSharedAndReadBack) {
    Run(Client, CreateLock());
    Run(Client, FillLock);
    TOdbcConnection other;
    // The second connection opens with another database, yet reaches the table through its
    // three-part name.
    ASSERT_TRUE(Succeeded(other.Connect(Site->OdbcConnectString(QStringLiteral("Offense")))));
    EXPECT_EQ(
        Select(other, QStringLiteral("SELECT * FROM ") + LockName),
        (std::vector<TOdbcRow>{{Text("RMS"), Text("Offense"), Text("12345"), Text("DESK-7"),
                                Text("ada"), Text("quillon"), Text("2026-12-12 18:51:58.000")}}));
    // A connection other than the creator may drop the table, and the server's store is then
    // empty.
    Run(other, QStringLiteral("DROP TABLE ") + LockName);
    EXPECT_EQ(Site->Query(TempTables), QStringLiteral("ok []"));
}

TEST_F(SiteTest, BracketedNamesUndoubleTheirClosingBrackets) {
    // Inside brackets, "]]" stands for one "]", so the stored name contains a single bracket.
    Run(Client, CreateLock(QStringLiteral("[tempdb].[dbo].[##LOCK-RMS.Odd]]Name.1]")));
    EXPECT_EQ(Site->Query(TempTables), QStringLiteral("ok [[\"##LOCK-RMS.Odd]Name.1\"]]"));
}

TEST_F(SiteTest, GlobalTemporaryTableGoesWhenItsCreatorDisconnects) {
    TOdbcConnection creator;
    ASSERT_TRUE(Succeeded(creator.Connect(Site->OdbcConnectString())));
    Run(creator, CreateLock());
    creator.Disconnect();
    // WaitForSessions(1) waits until only the fixture's `Client` is left, so the disconnected
    // session has been cleaned up before the store is checked.
    ASSERT_TRUE(Site->WaitForSessions(1));
    EXPECT_EQ(Site->Query(TempTables), QStringLiteral("ok []"));
    // Creating the same name again succeeds, which shows the name was freed and not only hidden.
    Run(Client, CreateLock());
}

TEST_F(SiteTest, GlobalTemporaryTableGoesWhenItsCreatorIsKilled) {
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // The isql client sends the CREATE from a separate process, so that process can be killed
    // without closing its session.
    isql.start(QStringLiteral("isql"),
               {QStringLiteral("-b"), QStringLiteral("-k"), Site->OdbcConnectString()});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write(CreateLock().toUtf8() + '\n');
    // Two sessions are expected: the fixture's `Client` and isql.
    ASSERT_TRUE(Site->WaitForSessions(2));
    // Wait until the table is there, then kill the client without a goodbye.
    for (int attempt = 0; attempt < 100 && Site->Query(TempTables) == QStringLiteral("ok []");
         ++attempt)
        isql.waitForReadyRead(100);
    // Polling waits 100 ms at a time for up to 100 rounds, about 10 seconds, before requiring the
    // table to exist.
    ASSERT_EQ(Site->Query(TempTables), QStringLiteral("ok [[\"##LOCK-RMS.Offense.12345\"]]"));
    isql.kill();
    isql.waitForFinished();
    ASSERT_TRUE(Site->WaitForSessions(1));
    EXPECT_EQ(Site->Query(TempTables), QStringLiteral("ok []"));
}

TEST_F(SiteTest, ConnectionsRacingToCreateTheSameTableHaveOneWinner) {
    constexpr int Racers = 6;
    std::vector<std::unique_ptr<TOdbcConnection>> connections;
    for (int i = 0; i < Racers; ++i) {
        connections.push_back(std::make_unique<TOdbcConnection>());
        ASSERT_TRUE(Succeeded(connections.back()->Connect(Site->OdbcConnectString())));
    }
    // `ready` acts as a start barrier. Each thread counts itself in and yields until all six have
    // arrived, so the CREATE calls start together.
    std::atomic<int> ready = 0, winners = 0, refused = 0;
    std::vector<std::thread> threads;
    for (auto& connection : connections)
        threads.emplace_back([&, c = connection.get()] {
            TOdbcStatement statement(*c);
            for (++ready; ready < Racers;)
                std::this_thread::yield();
            const SQLRETURN result = statement.ExecDirect(CreateLock());
            // A successful CREATE answers SQL_NO_DATA, so that return counts as a win.
            if (Succeeded(result) || result == SQL_NO_DATA)
                ++winners;
            else if (!statement.Errors().empty() && statement.Errors()[0].Native == 2714)
                ++refused;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(refused, Racers - 1);
}
