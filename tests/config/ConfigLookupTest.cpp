/*
 * Tests how TBxConfigInfo looks up per-program values in the ConnectLib table of the database
 * named by the settings file. One TSiteServer, built from a JSON description, serves the whole
 * suite, and each test writes its connect string into the fake settings file. Tests check both the
 * values returned and, through the server's statement log, the exact SELECTs sent. TearDown turns
 * lookup skipping off, makes the prompt answer no, and waits for every session to close, so one
 * test's choices do not carry into the next.
 */
#include "config/BxConfigInfo.h"
#include "platform/data/DatabaseError.h"
#include "site/launcher/SiteServer.h"
#include "site/launcher/StatementLog.h"
#include "tests/config/FakeMachine.h"

#include <memory>

namespace {

const char* const SettingsFile = "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini";

// A workstation whose settings file names the stand-in's configuration
// database, where ConnectLib lives.
class ConfigLookup : public FakeMachine {
protected:
    // Started once for the suite; tests that insert rows delete them again at their end.
    static void SetUpTestSuite() {
        Site = std::make_unique<TSiteServer>(QStringLiteral("general.json"));
    }
    static void TearDownTestSuite() { Site.reset(); }

    void SetUp() override {
        Os.SetExecutable(Q("D:\\Apps\\Brixholt.App\\Quillon.exe"));
        WriteSettings(Site->ConnectString());
    }
    void TearDown() override {
        TBxConfigInfo info(nullptr);
        info.SetDesigning(true);
        info.SetSkipLookups(false);
        TBxCustomConfigInfo::SetLookupErrorPrompt([](const QString&) { return false; });
        // No open session after a test shows that every lookup released its connection, failed
        // ones included.
        EXPECT_TRUE(Site->WaitForSessions(0)) << "a lookup left its connection open";
    }

    // HelpPath and LogPath are the values a program is sent back to when its row says UseInitial.
    void WriteSettings(const QString& AConnectString) {
        Os.AddFile(Q(SettingsFile), "[Paths]\nHelpPath=D:\\Help\nLogPath=D:\\Logs\n"
                                    "[DataProvider]\nConnStr=" +
                                        AConnectString.toUtf8() + "\n");
    }
    // The statements the server received from here on.
    static size_t Mark() { return EventMark(*Site); }
    static QStringList StatementsSince(size_t AMark) { return StatementTextsSince(*Site, AMark); }

    static inline std::unique_ptr<TSiteServer> Site;
};

// UseInitial picks the source: CAD keeps its own row's values, while RMS is sent back to the
// settings file's values. Each Get call sends its own SELECT, so nothing is cached between calls.
TEST_F(ConfigLookup, OwnValuesOrSiteValuesByUseInitial) {
    TBxConfigInfo info(nullptr);
    const size_t mark = Mark();
    // CAD keeps its own values; RMS is sent back to the site's.
    EXPECT_EQ(info.GetConnectString(Q("CAD")), Site->ConnectString(Q("CAD")));
    EXPECT_EQ(info.GetHelpPath(Q("CAD")), Q("\\\\fileserver\\help\\cad.chm"));
    EXPECT_EQ(info.GetLogPath(Q("CAD")), Q("C:\\Logs\\cad.log"));
    EXPECT_EQ(info.GetConnectString(Q("RMS")), Site->ConnectString());
    EXPECT_EQ(info.GetHelpPath(Q("RMS")), Q("D:\\Help"));
    EXPECT_EQ(info.GetLogPath(Q("RMS")), Q("D:\\Logs"));

    const QString where = Q(" FROM ConnectLib (readuncommitted) WHERE ProgramID = ");
    EXPECT_EQ(StatementsSince(mark),
              QStringList({Q("SELECT ConnString, UseInitial") + where + Q("'CAD'"),
                           Q("SELECT HelpFile, UseInitial") + where + Q("'CAD'"),
                           Q("SELECT LogFile, UseInitial") + where + Q("'CAD'"),
                           Q("SELECT ConnString, UseInitial") + where + Q("'RMS'"),
                           Q("SELECT HelpFile, UseInitial") + where + Q("'RMS'"),
                           Q("SELECT LogFile, UseInitial") + where + Q("'RMS'")}));
}

TEST_F(ConfigLookup, MissingRowsNullsDuplicatesAndQuotesInTheIdentifier) {
    // A missing row or a NULL column gives an empty string, and a NULL is not treated as a
    // send-back; with duplicate ids the first row wins.
    Site->Query(Q("INSERT INTO RMS.ConnectLib VALUES "
                  "('TWICE', 'Data Source=first', NULL, NULL, 0), "
                  "('TWICE', 'Data Source=second', NULL, NULL, 0), "
                  "('RMS''2', 'Data Source=quoted', NULL, NULL, 0)"));
    TBxConfigInfo info(nullptr);
    EXPECT_EQ(info.GetConnectString(Q("NOSUCH")), QString());
    EXPECT_EQ(info.GetConnectString(Q("JAIL")), QString()); // null, not sent back
    EXPECT_EQ(info.GetHelpPath(Q("JAIL")), QString());
    EXPECT_EQ(info.GetConnectString(Q("TWICE")), Q("Data Source=first"));

    const size_t mark = Mark();
    // Each apostrophe in the id is doubled, so text holding quotes stays a single literal and
    // matches no row.
    EXPECT_EQ(info.GetConnectString(Q("RMS'2")), Q("Data Source=quoted"));
    EXPECT_EQ(info.GetConnectString(Q("X' OR ProgramID <> '")), QString());
    EXPECT_EQ(StatementsSince(mark),
              QStringList({Q("SELECT ConnString, UseInitial FROM ConnectLib (readuncommitted) "
                             "WHERE ProgramID = 'RMS''2'"),
                           Q("SELECT ConnString, UseInitial FROM ConnectLib (readuncommitted) "
                             "WHERE ProgramID = 'X'' OR ProgramID <> '''")}));
    Site->Query(Q("DELETE FROM RMS.ConnectLib WHERE ProgramID IN ('TWICE', 'RMS''2')"));
}

// The list comes back sorted and replaces the old contents; when the query fails, the error
// propagates and the list keeps what it held.
TEST_F(ConfigLookup, ProgramListIsSortedAndKeptWhenItCannotBeRead) {
    TBxConfigInfo info(nullptr);
    QStringList programs = {Q("old")};
    info.GetProgramList(programs);
    EXPECT_EQ(programs, QStringList({Q("CAD"), Q("JAIL"), Q("RMS")}));

    WriteSettings(Site->ConnectString(Q("Offense"))); // a database without ConnectLib
    TBxConfigInfo elsewhere(nullptr);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { elsewhere.GetProgramList(programs); }),
              Q("Invalid object name 'ConnectLib'."));
    EXPECT_EQ(programs, QStringList({Q("CAD"), Q("JAIL"), Q("RMS")}));
}

TEST_F(ConfigLookup, ServerErrorsReachTheCallerUnchanged) {
    WriteSettings(Site->ConnectString(Q("Offense")));
    TBxConfigInfo info(nullptr);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { info.GetConnectString(Q("RMS")); }),
              Q("Invalid object name 'ConnectLib'."));

    // A wrong password fails at login; the message passes through unchanged but does not repeat
    // the password.
    WriteSettings(Site->ConnectString().replace(TSiteServer::Password, Q("wrong")));
    TBxConfigInfo refused(nullptr);
    const QString message = MessageOf<EDatabaseError>([&] { refused.GetHelpPath(Q("RMS")); });
    EXPECT_TRUE(message.contains(Q("Login failed"))) << message.toStdString();
    EXPECT_FALSE(message.contains(Q("wrong")));
}

// While designing, a failed lookup asks the prompt and returns empty instead of throwing.
// Answering no retries the next lookup, while yes makes every later lookup, the program list
// included, return at once with no statement and no question.
TEST_F(ConfigLookup, WhileDesigningAFailureAsksOnceAndYesSkipsEveryLaterLookup) {
    WriteSettings(Site->ConnectString(Q("Offense")));
    TBxConfigInfo info(nullptr);
    info.SetDesigning(true);
    int questions = 0;
    bool answerYes = false;
    TBxCustomConfigInfo::SetLookupErrorPrompt([&](const QString& AText) {
        ++questions;
        EXPECT_EQ(AText, Q("Exception: Invalid object name 'ConnectLib'.\r\n\r\n"
                           "Do you want to skip similar lookup operations?"));
        return answerYes;
    });

    EXPECT_EQ(info.GetConnectString(Q("RMS")), QString());
    EXPECT_EQ(info.GetHelpPath(Q("RMS")), QString()); // No: the next one tries again
    EXPECT_EQ(questions, 2);

    answerYes = true;
    EXPECT_EQ(info.GetLogPath(Q("RMS")), QString());
    EXPECT_EQ(questions, 3);
    const size_t mark = Mark();
    QStringList programs = {Q("kept")};
    info.GetProgramList(programs);
    EXPECT_EQ(info.GetConnectString(Q("RMS")), QString());
    EXPECT_EQ(programs, QStringList({Q("kept")}));
    EXPECT_EQ(questions, 3);
    EXPECT_TRUE(StatementsSince(mark).isEmpty());
}

} // namespace
