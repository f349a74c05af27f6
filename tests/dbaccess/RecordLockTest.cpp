/*
 * Tests the record locks of TBxMSQuery against the lock site. An edit takes a lock by creating a
 * global temporary table in tempdb, named after the database, table and key. It then fills the
 * table's one row with who holds it. Another connection that tries to create the same table fails,
 * and that failure becomes an EBxDBLockError carrying the row. The fixture installs TNamedOs so
 * the row holds known names, and TearDown checks that every lock table has gone with its session.
 * The statement texts the site logs after a mark show exactly what each step sends.
 */
#include "tests/dbaccess/LockTestSupport.h"

#include "platform/data/DatabaseError.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The table name as tempdb lists it, without the [tempdb].[dbo] prefix and brackets that
// LockTableName carries.
const QString Lock12345 = QStringLiteral("##LOCK-RMS.Offense.12345");

// One program's view: its names, its connection to RMS, and the lock tables
// it must leave behind empty.
class RecordLock : public testing::Test {
protected:
    // Dropping the connection ends its session, which must take any remaining lock table with it.
    void TearDown() override {
        FDatabase.reset();
        EXPECT_TRUE(LockSite().WaitForSessions(0));
        EXPECT_EQ(LockTables(LockSite()), QStringList()) << "a lock outlived its session";
    }

    // The statements the site logged after AMark, as text.
    static QStringList StatementTexts(size_t AMark) {
        return StatementTextsSince(LockSite(), AMark);
    }

    TNamedOs Os;
    TOsServicesOverride FOverride{Os};
    std::unique_ptr<TBxSQLDatabase> FDatabase = SiteDatabase(LockSite());
};

TEST_F(RecordLock, EditCreatesAndFillsTheLockTableInTwoStatements) {
    auto query = OpenOffense(*FDatabase, "12345");
    const size_t mark = EventMark(LockSite());
    // The time written into the lock row must lie between this and the moment of the checks.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    query->Edit();

    const QString name = "[tempdb].[dbo].[##LOCK-RMS.Offense.12345]";
    EXPECT_EQ(query->LockTableName(), name);
    const QStringList sent = StatementTexts(mark);
    ASSERT_EQ(sent.size(), 3) << sent.join('\n').toStdString(); // lock, fill, re-read
    // The column sizes bound what the fill stores: 30 characters for names, 100 for the table name
    // and 22 for the key.
    EXPECT_EQ(sent[0], "CREATE TABLE " + name +
                           "(  DatabaseName VARCHAR(30),  TableName    VARCHAR(100),  UniqueKey    "
                           "VARCHAR(22),  ComputerName VARCHAR(30),  UserName     VARCHAR(30),  "
                           "ProgramName  VARCHAR(30),  TimeLocked   DateTime)");
    // The fill is matched by pattern because it carries the lock time. \Q...\E makes the bracketed
    // name literal, and the group captures the time with milliseconds.
    static const QRegularExpression fill(
        "^INSERT INTO \\Q" + name +
        "\\E  \\(DatabaseName, TableName, UniqueKey, ComputerName, UserName, ProgramName, "
        "TimeLocked\\) VALUES   \\('RMS', 'Offense', '12345', 'TESTPC', 'tester', 'Quillon.exe', "
        "'(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3})'\\)$");
    const QRegularExpressionMatch filled = fill.match(sent[1]);
    ASSERT_TRUE(filled.hasMatch()) << sent[1].toStdString();
    EXPECT_TRUE(sent[2].startsWith("SELECT ")) << sent[2].toStdString();

    EXPECT_EQ(LockTables(LockSite()), QStringList{Lock12345});
    // Row columns in order: database, table, key, computer, user, program, time.
    const QJsonArray row = LockRow(LockSite(), Lock12345);
    EXPECT_EQ(row.at(0).toString(), "RMS");
    EXPECT_EQ(row.at(1).toString(), "Offense");
    EXPECT_EQ(row.at(2).toString(), "12345");
    EXPECT_EQ(row.at(3).toString(), "TESTPC");
    EXPECT_EQ(row.at(4).toString(), "tester");
    EXPECT_EQ(row.at(5).toString(), "Quillon.exe");
    const QDateTime locked = QDateTime::fromString(filled.captured(1), Qt::ISODateWithMs);
    EXPECT_LE(before, locked);
    EXPECT_LE(locked, QDateTime::currentDateTime());
}

// Every way an edit or a delete ends gives the lock back with one statement.
TEST_F(RecordLock, PostCancelCloseAndDeleteGiveTheLockBack) {
    // Counts the statements sent before the drop: one UPDATE for a changed post, none otherwise.
    struct TCase {
        const char* Name;
        std::function<void(TBxMSQuery&)> End;
        int Statements; // besides the drop
    };
    const TCase cases[] = {
        {"post",
         [](TBxMSQuery& AQ) {
             AQ.FieldByName(u"Notes").SetAsString("posted");
             AQ.Post();
         },
         1},
        {"post without change", [](TBxMSQuery& AQ) { AQ.Post(); }, 0},
        {"cancel", [](TBxMSQuery& AQ) { AQ.Cancel(); }, 0},
        {"close", [](TBxMSQuery& AQ) { AQ.Close(); }, 0},
        {"disconnect", [](TBxMSQuery& AQ) { AQ.Connection()->Disconnect(); }, 0},
    };
    // Each case edits the same offense afresh, so a lock left over by an earlier case fails the
    // next case's first assertion.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto query = OpenOffense(*FDatabase, "12346");
        query->Edit();
        ASSERT_EQ(LockTables(LockSite()), QStringList{"##LOCK-RMS.Offense.12346"});
        const size_t mark = EventMark(LockSite());
        c.End(*query);
        const QStringList sent = StatementTexts(mark);
        ASSERT_EQ(sent.size(), c.Statements + 1) << sent.join('\n').toStdString();
        EXPECT_EQ(sent.last(), "DROP TABLE [tempdb].[dbo].[##LOCK-RMS.Offense.12346]");
        EXPECT_EQ(query->LockTableName(), "");
        EXPECT_EQ(LockTables(LockSite()), QStringList());
    }

    // A delete holds the lock only while it runs.
    FDatabase->ExecSQL("INSERT INTO dbo.Offense (UniqueKey, EditCount) VALUES ('D1', 0)", {});
    auto query = OpenOffense(*FDatabase, "D1");
    const size_t mark = EventMark(LockSite());
    query->Delete();
    const QStringList sent = StatementTexts(mark);
    // Create, fill, DELETE, drop: the lock is taken only around the DELETE.
    ASSERT_EQ(sent.size(), 4) << sent.join('\n').toStdString();
    EXPECT_TRUE(sent[0].startsWith("CREATE TABLE [tempdb].[dbo].[##LOCK-RMS.Offense.D1]("));
    EXPECT_TRUE(sent[2].startsWith("DELETE FROM [dbo].[Offense] WHERE [UniqueKey] = "));
    EXPECT_EQ(sent[3], "DROP TABLE [tempdb].[dbo].[##LOCK-RMS.Offense.D1]");
    EXPECT_EQ(SiteRows(LockSite(), "SELECT * FROM RMS.Offense WHERE UniqueKey = 'D1'").size(), 0);
}

// A delete during an edit runs under the lock the edit already holds: taking
// it again would meet the query's own lock, refuse the delete and lose track
// of the lock, which then outlived the edit.
TEST_F(RecordLock, DeletingTheRecordBeingEditedRunsUnderTheEditsLock) {
    const QString lock = "[tempdb].[dbo].[##LOCK-RMS.Offense.D2]";
    FDatabase->ExecSQL("INSERT INTO dbo.Offense (UniqueKey, EditCount) VALUES ('D2', 0)", {});
    auto query = OpenOffense(*FDatabase, "D2");
    query->Edit();
    query->FieldByName(u"Notes").SetAsString("never posted");
    size_t mark = EventMark(LockSite());
    query->Delete();
    QStringList sent = StatementTexts(mark);
    // Only the DELETE and the drop. The edit's lock is reused, so no CREATE is sent.
    ASSERT_EQ(sent.size(), 2) << sent.join('\n').toStdString();
    EXPECT_TRUE(sent[0].startsWith("DELETE FROM [dbo].[Offense] WHERE [UniqueKey] = "));
    EXPECT_EQ(sent[1], "DROP TABLE " + lock);
    // After the delete, the query is browsing and its lock name is cleared.
    EXPECT_EQ(query->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(query->LockTableName(), "");
    EXPECT_EQ(LockTables(LockSite()), QStringList());
    EXPECT_EQ(SiteRows(LockSite(), "SELECT * FROM RMS.Offense WHERE UniqueKey = 'D2'").size(), 0);

    // A delete that fails leaves the lock to the edit, which goes on.
    FDatabase->ExecSQL("INSERT INTO dbo.Offense (UniqueKey, EditCount) VALUES ('D3', 0)", {});
    query = OpenOffense(*FDatabase, "D3");
    query->Edit();
    // Removes the row behind the query's back, so the query's delete meets a missing row and
    // fails.
    SiteRows(LockSite(), "DELETE FROM RMS.Offense WHERE UniqueKey = 'D3'");
    EXPECT_NE(DatabaseErrorOf([&] { query->Delete(); }), "");
    // The failed delete leaves the edit and its lock as they were, and Cancel still drops the
    // lock.
    EXPECT_EQ(query->State(), TDataSetState::dsEdit);
    EXPECT_EQ(query->LockTableName(), "[tempdb].[dbo].[##LOCK-RMS.Offense.D3]");
    EXPECT_EQ(LockTables(LockSite()), QStringList{"##LOCK-RMS.Offense.D3"});
    query->Cancel();
    EXPECT_EQ(LockTables(LockSite()), QStringList());
}

TEST_F(RecordLock, ASecondConnectionIsRefusedWithTheHoldersDetails) {
    auto holder = OpenOffense(*FDatabase, "12345");
    holder->Edit();
    // Reads the lock row now, to compare its stored time with the time in the error.
    const QJsonArray row = LockRow(LockSite(), Lock12345);

    // The second program runs under another user name, yet the error must name the holder, tester.
    TNamedOs otherOs;
    otherOs.User = "someone";
    TOsServicesOverride other(otherOs);
    auto database = SiteDatabase(LockSite());
    auto query = OpenOffense(*database, "12345");
    const EBxDBLockError error = LockErrorOf([&] { query->Edit(); });
    EXPECT_EQ(error.DatabaseName(), "RMS");
    EXPECT_EQ(error.TableName(), "Offense");
    EXPECT_EQ(error.UniqueKey(), "12345");
    EXPECT_EQ(error.UserName(), "tester");
    EXPECT_EQ(error.ComputerName(), "TESTPC");
    EXPECT_EQ(error.ProgramName(), "Quillon.exe");
    // The server keeps the time to its 1/300 second.
    const QDateTime locked = QDateTime::fromString(row.at(6).toString(), Qt::ISODateWithMs);
    // 1/300 s is about 3.33 ms. Rounding to the nearest step moves the time by at most about 1.67
    // ms, which is within the 2 ms allowed.
    EXPECT_LE(qAbs(error.TimeLocked().msecsTo(locked)), 2);
    // The user reads the time in the regional formats, the time even at midnight.
    EXPECT_EQ(error.Message(), "The requested lock could not be granted.\r\n\r\n"
                               "The record is already being edited.\r\n"
                               "     User Name: tester\r\n"
                               "     Computer Name: TESTPC\r\n"
                               "     Program Name: Quillon.exe\r\n"
                               "     Time Locked: " +
                                   DateTimeToStrWithTime(error.TimeLocked()) +
                                   "\r\n"
                                   "     Table Name: Offense");
    // A refused edit leaves the query browsing, with no lock name.
    EXPECT_EQ(query->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(query->LockTableName(), "");

    // A delete is refused the same way and deletes nothing.
    LockErrorOf([&] { query->Delete(); });
    // The refused delete removes nothing, neither locally nor on the server.
    EXPECT_EQ(query->RecordCount(), 1);
    EXPECT_EQ(SiteRows(LockSite(), "SELECT * FROM RMS.Offense WHERE UniqueKey = '12345'").size(),
              1);
    // IsLocked is true while another connection holds the lock table, and false once the holder's
    // Cancel has dropped it.
    EXPECT_TRUE(query->IsLocked());
    EXPECT_EQ(query->State(), TDataSetState::dsBrowse);

    holder->Cancel();
    EXPECT_FALSE(query->IsLocked());
    EXPECT_EQ(query->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(LockTables(LockSite()), QStringList());
}

TEST_F(RecordLock, AFailedPostKeepsTheLockUntilTheEditEnds) {
    auto query = OpenOffense(*FDatabase, "12345");
    query->Edit();
    query->FieldByName(u"Notes").SetAsString(QString(41, 'x')); // VARCHAR(40)
    // The server's rejection is a database error, not a lock error. The edit goes on, and so does
    // its lock.
    EXPECT_NE(DatabaseErrorOf([&] { query->Post(); }), "");
    EXPECT_EQ(query->State(), TDataSetState::dsEdit);
    EXPECT_EQ(LockTables(LockSite()), QStringList{Lock12345});
    query->Cancel();
    EXPECT_EQ(LockTables(LockSite()), QStringList());
}

TEST_F(RecordLock, ALostConnectionFreesTheLockAndItsEndDropsNoOneElsesLock) {
    auto holder = OpenOffense(*FDatabase, "12345");
    holder->Edit();
    holder->FieldByName(u"Notes").SetAsString("never arrives");
    // After this command the post fails and the session ends, as the next lines check.
    LockSite().Command("cut UPDATE");
    EXPECT_NE(DatabaseErrorOf([&] { holder->Post(); }), "");
    ASSERT_TRUE(LockSite().WaitForSessions(0));
    EXPECT_EQ(LockTables(LockSite()), QStringList());

    auto database = SiteDatabase(LockSite());
    auto query = OpenOffense(*database, "12345");
    query->Edit();
    // The first holder's connection has a new session by now, opened for
    // another statement; its lock ended with the old one, and ending its
    // edit must not drop the new holder's lock by name.
    FDatabase->ExecSQL(QStringLiteral("SELECT 1"));
    ASSERT_TRUE(FDatabase->Connected());
    // Cancel clears the first holder's lock name without dropping the table that now belongs to
    // the second query.
    holder->Cancel();
    EXPECT_EQ(holder->LockTableName(), "");
    EXPECT_EQ(LockTables(LockSite()), QStringList{Lock12345});
    // The second query's lock row is still there.
    EXPECT_EQ(LockRow(LockSite(), Lock12345).at(4).toString(), "tester");
    query->Cancel();
}

// CheckRecordLock probes a record and reports whether it is locked. It leaves the query browsing
// and leaves no lock of its own.
TEST_F(RecordLock, CheckRecordLockAnswersWithoutLeavingALock) {
    auto other = SiteDatabase(LockSite());
    auto holder = OpenOffense(*other, "12346");
    holder->Edit();

    TBxMSQuery closed(nullptr);
    closed.SetConnection(FDatabase.get());
    // A closed query and an empty result both count as not locked.
    EXPECT_FALSE(CheckRecordLock(closed));
    EXPECT_FALSE(CheckRecordLock(*OpenOffense(*FDatabase, "no such key")));
    auto inserting = OpenOffense(*FDatabase, "12345");
    inserting->Insert();
    // A query that is inserting is reported as locked.
    EXPECT_TRUE(CheckRecordLock(*inserting));
    inserting->Cancel();

    auto locked = OpenOffense(*FDatabase, "12346");
    EXPECT_TRUE(CheckRecordLock(*locked));
    EXPECT_EQ(locked->State(), TDataSetState::dsBrowse);
    auto free = OpenOffense(*FDatabase, "12345");
    EXPECT_FALSE(CheckRecordLock(*free));
    EXPECT_EQ(free->State(), TDataSetState::dsBrowse);
    // The probes left no lock table for 12345. Only the other connection's lock remains.
    EXPECT_EQ(LockTables(LockSite()), QStringList{"##LOCK-RMS.Offense.12346"});
    // Any failure of the edit counts as locked.
    free->SetReadOnly(true);
    // A read-only query cannot be edited, so even the free record reads as locked.
    EXPECT_TRUE(CheckRecordLock(*free));
    holder->Cancel();
}

// Switching locks off during an edit stops the query from releasing its lock. Cancel and Close
// leave the table in place, and only the end of the session drops it.
TEST_F(RecordLock, LocksSwitchedOffMidEditStayWithTheSession) {
    auto query = OpenOffense(*FDatabase, "12345");
    query->Edit();
    query->SetRecordLocksMake(false);
    // RecordLocksCheck follows RecordLocksMake.
    EXPECT_FALSE(query->RecordLocksCheck());
    EXPECT_FALSE(query->IsLocked());
    query->Cancel();
    EXPECT_EQ(LockTables(LockSite()), QStringList{Lock12345});
    EXPECT_NE(query->LockTableName(), "");
    query->Close();
    EXPECT_EQ(LockTables(LockSite()), QStringList{Lock12345});

    // Without locks, an edit touches none.
    query->Open();
    const size_t mark = EventMark(LockSite());
    query->Edit();
    query->Cancel();
    EXPECT_EQ(StatementTexts(mark).size(), 1); // the re-read
    FDatabase->Disconnect();
    // Ending the session takes the abandoned lock table with it.
    ASSERT_TRUE(LockSite().WaitForSessions(0));
    EXPECT_EQ(LockTables(LockSite()), QStringList());
}

// The key stays whole in the table name. The ] inside the bracketed name is doubled, the quote is
// left as it is, and the row stores the key unchanged.
TEST_F(RecordLock, AKeyWithBracketAndQuoteIsOneNameToTheServer) {
    auto query = OpenOffense(*FDatabase, "12]3'4");
    query->Edit();
    EXPECT_EQ(query->LockTableName(), "[tempdb].[dbo].[##LOCK-RMS.Offense.12]]3'4]");
    EXPECT_EQ(LockTables(LockSite()), QStringList{"##LOCK-RMS.Offense.12]3'4"});
    EXPECT_EQ(LockRow(LockSite(), "##LOCK-RMS.Offense.12]3'4").at(2).toString(), "12]3'4");

    auto database = SiteDatabase(LockSite());
    auto second = OpenOffense(*database, "12]3'4");
    // The second connection is refused with the same key, so both connections built the same table
    // name.
    EXPECT_EQ(LockErrorOf([&] { second->Edit(); }).UniqueKey(), "12]3'4");
    query->Cancel();
    EXPECT_EQ(LockTables(LockSite()), QStringList());
}

// In the row, user, computer and program are cut to 30 characters and the key to 22. The table
// name keeps the full 30-character key.
TEST_F(RecordLock, LongValuesAreCutInTheRowButNotInTheName) {
    Os.User = QString(35, 'u');
    Os.Computer = QString(31, 'c');
    // Only the file name after the last slash is stored, and its 40 characters are cut to 30.
    Os.Executable = "/opt/brixholt/" + QString(40, 'p');
    auto query = OpenOffense(*FDatabase, "K2345678901234567890123456789X");
    query->Edit();
    const QString table = "##LOCK-RMS.Offense.K2345678901234567890123456789X";
    ASSERT_EQ(LockTables(LockSite()), QStringList{table});
    const QJsonArray row = LockRow(LockSite(), table);
    // 22 characters: K followed by 21 digits.
    EXPECT_EQ(row.at(2).toString(), "K234567890123456789012");
    EXPECT_EQ(row.at(3).toString(), QString(30, 'c'));
    EXPECT_EQ(row.at(4).toString(), QString(30, 'u'));
    EXPECT_EQ(row.at(5).toString(), QString(30, 'p'));
    query->Cancel();
}

TEST_F(RecordLock, NoConnectionOrNoUniqueKeyMeansNoLock) {
    TBxMSQuery query(nullptr);
    query.SetConnection(FDatabase.get());
    query.SetSQL("SELECT Name, Value FROM dbo.Setting ORDER BY Name");
    // Key fields let the post and delete find the row. The query has no UniqueKey field, so no
    // lock statement is sent.
    query.SetKeyFields("Name");
    query.Open();
    const size_t mark = EventMark(LockSite());
    query.Edit();
    query.FieldByName(u"Value").SetAsInteger(51);
    query.Post();
    query.Delete();
    for (const QString& text : StatementTexts(mark))
        EXPECT_FALSE(text.contains("##LOCK")) << text.toStdString();

    QString name = "unchanged";
    query.SetConnection(nullptr);
    // Without a connection, AcquireRecordLock clears the name passed in and takes no lock.
    AcquireRecordLock(query, name, true);
    EXPECT_EQ(name, "");
    // Puts back a PageSize setting with value 50, so the shared site keeps its data after the
    // delete above.
    FDatabase->ExecSQL("INSERT INTO dbo.Setting VALUES ('PageSize', 50)", {});
}

// Nothing identifies the record: it is edited as read, without a lock and
// without reading it again.
TEST_F(RecordLock, AQueryWithoutAnyKeyEditsWithoutALock) {
    TBxMSQuery query(nullptr);
    query.SetConnection(FDatabase.get());
    query.SetSQL("SELECT Name, Value FROM dbo.Setting ORDER BY Name");
    query.Open();
    const size_t mark = EventMark(LockSite());
    query.Edit();
    EXPECT_EQ(query.State(), TDataSetState::dsEdit);
    query.Cancel();
    // No statement at all: neither a lock nor the re-read that an edit on a keyed query sends.
    EXPECT_TRUE(StatementTexts(mark).isEmpty());
}

TEST_F(RecordLock, ALockTableWithoutItsRowRefusesWithTheFirstSentenceOnly) {
    auto other = SiteDatabase(LockSite());
    // Another connection creates the lock table directly, with no row describing a holder.
    other->ExecSQL("CREATE TABLE [tempdb].[dbo].[##LOCK-RMS.Offense.12345](UniqueKey VARCHAR(22))",
                   {});
    auto query = OpenOffense(*FDatabase, "12345");
    const EBxDBLockError error = LockErrorOf([&] { query->Edit(); });
    // With no holder row, the edit is refused with only the first sentence and empty holder
    // fields.
    EXPECT_EQ(error.Message(), "The requested lock could not be granted.");
    EXPECT_EQ(error.UserName(), "");
    EXPECT_FALSE(error.TimeLocked().isValid());
}

TEST_F(RecordLock, AFailedFillDropsTheLockAndPassesTheServersError) {
    auto query = OpenOffense(*FDatabase, "12345");
    // After this command, the fill's INSERT into tempdb fails on the server.
    LockSite().Command("reset INSERT INTO [tempdb]");
    try {
        query->Edit();
        ADD_FAILURE() << "the edit went on";
    } catch (const EBxDBLockError&) {
        ADD_FAILURE() << "a failed fill is no lock refusal";
    } catch (const EDatabaseError&) {
    }
    // The failed fill leaves the query browsing.
    EXPECT_EQ(query->State(), TDataSetState::dsBrowse);
    // The lock name is cleared, and TearDown's check finds no lock table left.
    EXPECT_EQ(query->LockTableName(), "");
}

} // namespace
