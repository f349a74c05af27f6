/*
 * Tests record locks held by another process. TLockHolder starts the lock-holder program with the
 * site's RMS connection string and an offense key. It reads the program's first tab-separated
 * reply line, and it can tell the program to post or cancel, or kill it. The tests open the same
 * offense here and check three things. An edit is refused with the holder's names, a post releases
 * the lock, and a killed holder's lock goes when its session ends. TearDown drops this test's
 * connection, waits for every session to close and checks that no lock table is left.
 */
#include "tests/dbaccess/LockTestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Another program of the suite, in its own process, holding the lock of one
// offense until told or killed.
class TLockHolder {
public:
    explicit TLockHolder(const QString& AKey) {
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // QUILLON_LOCK_HOLDER names the holder program. The first ReadLine blocks until the holder
        // reports that it locked the record or failed.
        FProcess.start(QStringLiteral(QUILLON_LOCK_HOLDER),
                       {LockSite().ConnectString(QStringLiteral("RMS")), AKey});
        FReply = ReadLine().split(u'\t');
    }
    ~TLockHolder() {
        FProcess.kill();
        // Kills first, so a holder still waiting on its input does not hold up the test.
        FProcess.waitForFinished(10000);
    }

    // "locked", user, computer, program; or "error" and the message.
    const QStringList& Reply() const { return FReply; }
    QString Tell(const char* ACommand) {
        FProcess.write(QByteArray(ACommand) + '\n');
        FProcess.waitForBytesWritten(10000);
        return ReadLine();
    }
    void Kill() {
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }

private:
    // Waits up to 30 seconds for each chunk of output until a whole line has arrived. A silent
    // process yields "(no answer)" instead of throwing, so the caller's assertion shows the reply.
    QString ReadLine() {
        while (!FProcess.canReadLine())
            if (!FProcess.waitForReadyRead(30000))
                return QStringLiteral("(no answer)");
        return QString::fromLocal8Bit(FProcess.readLine()).trimmed();
    }

    QProcess FProcess;
    QStringList FReply;
};

class LockProcess : public testing::Test {
protected:
    void TearDown() override {
        FDatabase.reset();
        EXPECT_TRUE(LockSite().WaitForSessions(0));
        EXPECT_EQ(LockTables(LockSite()), QStringList());
    }

    std::unique_ptr<TBxSQLDatabase> FDatabase = SiteDatabase(LockSite());
};

TEST_F(LockProcess, AnotherProcessHoldingTheLockIsNamedInTheRefusal) {
    TLockHolder holder("12345");
    ASSERT_EQ(holder.Reply().value(0), "locked") << holder.Reply().join(' ').toStdString();
    auto query = OpenOffense(*FDatabase, "12345");
    const EBxDBLockError error = LockErrorOf([&] { query->Edit(); });
    // The lock row keeps user and computer names cut to 30 characters.
    EXPECT_EQ(error.UserName(), holder.Reply().value(1).left(30));
    EXPECT_EQ(error.ComputerName(), holder.Reply().value(2).left(30));
    EXPECT_EQ(error.ProgramName(), "dbaccess_lock_holder");
    EXPECT_EQ(error.TableName(), "Offense");
    EXPECT_TRUE(error.TimeLocked().isValid());
    EXPECT_TRUE(error.Message().contains("     Program Name: dbaccess_lock_holder\r\n"));
    EXPECT_EQ(query->State(), TDataSetState::dsBrowse);

    EXPECT_EQ(holder.Tell("post"), "released");
    query->Edit(); // the re-read sees the other program's change
    EXPECT_EQ(query->FieldByName(u"EditCount").AsInteger(),
              SiteRows(LockSite(), "SELECT EditCount FROM RMS.Offense WHERE UniqueKey = '12345'")
                  .at(0)
                  .toArray()
                  .at(0)
                  .toInt());
    query->Cancel();
}

TEST_F(LockProcess, AKilledHoldersLockGoesWithItsSession) {
    TLockHolder holder("12346");
    ASSERT_EQ(holder.Reply().value(0), "locked") << holder.Reply().join(' ').toStdString();
    auto query = OpenOffense(*FDatabase, "12346");
    LockErrorOf([&] { query->Edit(); });
    holder.Kill();
    ASSERT_TRUE(LockSite().WaitForSessions(1)); // this test's own connection
    query->Edit();
    // This process's own edit now holds the lock the killed holder had.
    EXPECT_EQ(LockTables(LockSite()), QStringList{"##LOCK-RMS.Offense.12346"});
    query->Cancel();
}

} // namespace
