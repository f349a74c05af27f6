/*
 * Tests how TBxCustomConfigInfo looks up a program's help path, log path and connection string.
 * Each getter passes the program ID, a column name and the site-wide value from Brixholt.ini as
 * the initial value to the overridable LookupValue. The recording subclass answers that call from
 * its fields and logs it. Further tests show that the overlay is appended to non-empty connection
 * strings, that an empty program ID or empty site string leads to no lookup, and that lookup
 * errors go to a process-wide prompt. While designing, that prompt can switch later lookups off.
 * The fixture writes the settings file and resets the shared flag and prompt after each test.
 */
#include "config/BrixholtCfg.h"
#include "tests/config/FakeMachine.h"

#include <vector>

namespace {

// Answers lookups from a table and records what it was asked.
class TRecordingConfigInfo : public TBxCustomConfigInfo {
public:
    using TBxCustomConfigInfo::TBxCustomConfigInfo;

    // One recorded call to LookupValue, with its three arguments.
    struct TLookup {
        QString ProgramID, Column, Initial;
    };
    std::vector<TLookup> Lookups;
    QString Answer;             // what the program's row holds
    bool UseInitial = false;    // the row's switch back to the site values
    const char* Fail = nullptr; // a lookup raises this message

    void GetProgramList(QStringList&) override {}

protected:
    // The call is recorded before any failure is raised, so a failing lookup still appears in
    // Lookups. The result is the initial (site) value when UseInitial is set, and Answer
    // otherwise.
    QString LookupValue(const QString& AProgramID, const QString& AColumn,
                        const QString& AInitial) override {
        Lookups.push_back({AProgramID, AColumn, AInitial});
        if (Fail)
            throw Exception(Q(Fail));
        return UseInitial ? AInitial : Answer;
    }
};

class ConfigInfo : public FakeMachine {
protected:
    void SetUp() override {
        // The executable sits under Brixholt.App, so the settings are looked for in
        // D:\Apps\Brixholt.Cfg, where the next statement places them.
        Os.SetExecutable(Q("D:\\Apps\\Brixholt.App\\Quillon.exe"));
        Os.AddFile(Q("D:\\Apps\\Brixholt.Cfg\\Brixholt.ini"),
                   "[Paths]\nHelpPath=D:\\Help\nLogPath=D:\\Logs\n"
                   "[DataProvider]\nConnStr=Data Source=SITE;Initial Catalog=Cfg\n");
    }
    void TearDown() override {
        // The skip flag is process-wide; leave it as every test finds it.
        TRecordingConfigInfo info(nullptr);
        // SkipLookups reports the shared flag only while designing, so the reset is made from a
        // designing instance.
        info.SetDesigning(true);
        info.SetSkipLookups(false);
        // Restores a prompt that answers no, so no later test starts out skipping lookups.
        TBxCustomConfigInfo::SetLookupErrorPrompt([](const QString&) { return false; });
    }
};

TEST_F(ConfigInfo, GettersAskForTheirColumnWithTheSiteValueAsInitial) {
    TRecordingConfigInfo info(nullptr);
    info.Answer = Q("own");
    EXPECT_EQ(info.GetHelpPath(Q("RMS")), Q("own"));
    EXPECT_EQ(info.GetLogPath(Q("RMS")), Q("own"));
    info.UseInitial = true;
    EXPECT_EQ(info.GetHelpPath(Q("RMS")), Q("D:\\Help"));
    EXPECT_EQ(info.GetLogPath(Q("RMS")), Q("D:\\Logs"));
    EXPECT_EQ(info.GetConnectString(Q("RMS")), Q("Data Source=SITE;Initial Catalog=Cfg"));

    // The log holds five calls in call order: both path getters answered from Answer, the same two
    // again with UseInitial, then the connect string. Each call carries the site value from the
    // fixture's file as its initial.
    ASSERT_EQ(info.Lookups.size(), 5u);
    const char* const columns[] = {"HelpFile", "LogFile", "HelpFile", "LogFile", "ConnString"};
    const char* const initials[] = {"D:\\Help", "D:\\Logs", "D:\\Help", "D:\\Logs",
                                    "Data Source=SITE;Initial Catalog=Cfg"};
    for (size_t i = 0; i < info.Lookups.size(); ++i) {
        EXPECT_EQ(info.Lookups[i].ProgramID, Q("RMS"));
        EXPECT_EQ(info.Lookups[i].Column, Q(columns[i]));
        EXPECT_EQ(info.Lookups[i].Initial, Q(initials[i]));
    }
}

TEST_F(ConfigInfo, TheOverlayGoesOnEveryNonEmptyConnectString) {
    TRecordingConfigInfo info(nullptr);
    info.SetConnectionStringOverlay(Q("Application Name=Quillon"));
    info.Answer = Q("Data Source=OWN");
    EXPECT_EQ(info.GetConnectString(Q("RMS")), Q("Data Source=OWN;Application Name=Quillon"));
    // The site string already carries the overlay and gets it once more.
    info.UseInitial = true;
    EXPECT_EQ(info.GetConnectString(Q("RMS")),
              Q("Data Source=SITE;Initial Catalog=Cfg;Application Name=Quillon"));
    info.UseInitial = false;
    info.Answer.clear();
    // An empty answer stays empty, with no overlay appended.
    EXPECT_EQ(info.GetConnectString(Q("RMS")), QString());
}

TEST_F(ConfigInfo, NoProgramOrNoSiteConnectionStringAsksNothing) {
    TRecordingConfigInfo info(nullptr);
    info.Answer = Q("own");
    EXPECT_EQ(info.GetConnectString(QString()), QString());
    EXPECT_EQ(info.GetHelpPath(QString()), QString());
    EXPECT_EQ(info.GetLogPath(QString()), QString());
    // With override settings on and the connection string cleared, the site string is empty. Then
    // none of the three getters calls LookupValue, the path getters included.
    info.SetOverrideSettings(true);
    info.SetConnectionString(QString());
    EXPECT_EQ(info.GetConnectString(Q("RMS")), QString());
    EXPECT_EQ(info.GetHelpPath(Q("RMS")), QString());
    EXPECT_EQ(info.GetLogPath(Q("RMS")), QString());
    EXPECT_TRUE(info.Lookups.empty());
}

TEST_F(ConfigInfo, ARunningProgramNeverSkipsAndHandsEveryErrorBack) {
    TRecordingConfigInfo info(nullptr);
    bool asked = false;
    TBxCustomConfigInfo::SetLookupErrorPrompt([&](const QString&) { return asked = true; });
    // Outside design mode the skip request is not reported. HandleLookupError returns false
    // without calling the prompt, so the error goes back to the caller.
    info.SetSkipLookups(true);
    EXPECT_FALSE(info.SkipLookups());
    EXPECT_FALSE(info.HandleLookupError(Exception(Q("Login failed"))));
    EXPECT_FALSE(asked);
}

TEST_F(ConfigInfo, WhileDesigningTheUserDecidesWhetherLaterLookupsAreSkipped) {
    TRecordingConfigInfo info(nullptr);
    info.SetDesigning(true);
    QString question;
    bool answerYes = false;
    TBxCustomConfigInfo::SetLookupErrorPrompt([&](const QString& AText) {
        question = AText;
        return answerYes;
    });

    // The base class is named whatever the error's class.
    EXPECT_TRUE(info.HandleLookupError(EFOpenError(Q("Server not found"))));
    // The question is the class name and message, a blank line, and then the skip question, with
    // CR-LF line breaks.
    EXPECT_EQ(question, Q("Exception: Server not found\r\n\r\n"
                          "Do you want to skip similar lookup operations?"));
    // HandleLookupError returns true whatever the answer, and only a yes sets the skip flag.
    EXPECT_FALSE(info.SkipLookups());

    answerYes = true;
    EXPECT_TRUE(info.HandleLookupError(Exception(Q("again"))));
    EXPECT_TRUE(info.SkipLookups());
    // The flag is the whole process's: a second configuration info sees it,
    // but only while it is being designed too.
    TRecordingConfigInfo other(nullptr);
    // The flag is set, yet an instance that is not designing still reports false.
    EXPECT_FALSE(other.SkipLookups());
    other.SetDesigning(true);
    EXPECT_TRUE(other.SkipLookups());
}

} // namespace
