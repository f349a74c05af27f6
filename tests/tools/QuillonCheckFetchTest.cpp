// quillon-check --fetch end to end: the real program, the site settings file
// found as the window finds it, the site stand-in with the demo site.

#include "site/launcher/SiteServer.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

namespace {

// The outcome of one run of the program: its exit status, and its standard output and standard
// error each decoded as UTF-8.
struct TRun {
    int ExitCode;
    QString Out;
    QString Err;
};

class QuillonCheckFetch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Created once before the first test and destroyed after the last. Tests below change it
        // with Command, Stop and Restart, so those changes are seen by every later test unless
        // undone.
        Site = std::make_unique<TSiteServer>(QStringLiteral("demo.json"));
    }
    static void TearDownTestSuite() { Site.reset(); }

    // Each test starts with a settings file holding the shared server's connection string. Tests
    // that want a failure overwrite or remove it afterwards.
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        WriteSettings("[DataProvider]\nConnStr=" + Site->ConnectString().toUtf8() + "\n");
    }
    // Runs after every test, even after a failed assertion, so the shared server is sent the "up"
    // command before the next test starts.
    void TearDown() override { Site->Command(QStringLiteral("up")); }

    // The program's folder has no Brixholt.App in its path, so the settings
    // file is looked for in Brixholt.Cfg below the working folder.
    void WriteSettings(const QByteArray& AText) {
        // mkpath also succeeds when the folder already exists. Opening WriteOnly truncates, so
        // each call replaces the whole file, and WriteSettings("") leaves an empty one.
        QDir(Folder.path()).mkpath(QStringLiteral("Brixholt.Cfg"));
        QFile file(Folder.filePath(QStringLiteral("Brixholt.Cfg/Brixholt.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
    }

    // For example, Fetch({"Offender", "2026-000101"}) runs the program with the arguments --fetch
    // Offender 2026-000101.
    TRun Fetch(const QStringList& AArguments) { return Run(QStringList{"--fetch"} + AArguments); }
    // The working folder is the test's temporary folder, which is where the program looks for
    // Brixholt.Cfg. If the 30-second wait runs out, the expectation fails, but whatever output was
    // read is still returned.
    TRun Run(const QStringList& AArguments) {
        QProcess process;
        process.setWorkingDirectory(Folder.path());
        process.start(QStringLiteral(QUILLON_CHECK), AArguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Yields one object per non-empty line of output. A line that is not valid JSON becomes an
    // empty object, and the test's field checks then fail instead of crashing.
    static std::vector<QJsonObject> JsonLines(const QString& AOut) {
        std::vector<QJsonObject> lines;
        for (const QString& line : AOut.split(u'\n', Qt::SkipEmptyParts))
            lines.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
        return lines;
    }

    // A new folder for each test, removed with its contents when the fixture is destroyed.
    QTemporaryDir Folder;
    // Declared static inline so that every test of the suite shares this one pointer.
    static inline std::unique_ptr<TSiteServer> Site;
};

// The segment type by its item text or its index; the summary names the report.
TEST_F(QuillonCheckFetch, ChecksTheFetchedReportLikeAFile) {
    // The summary names the report as "<segment type> <offense number>" where a file check would
    // print the file's path.
    TRun run = Fetch({"Offender", "2026-000101"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out,
              "Offender 2026-000101\n  2 records: Offender 2\n  0 mismatched, 0 unknown\n");

    // The index 4 picks the same segment type as the item text "Offender", so the first output
    // line is the same.
    run = Fetch({"4", "2026-000101"});
    EXPECT_EQ(run.Out.section(u'\n', 0, 0), "Offender 2026-000101");

    // The month's clearances: two of the four have a field of the wrong length.
    run = Fetch({"gA cLEARANCE", "any", "--json"});
    // The item text is matched without regard to case, yet the file name is printed as "GA
    // Clearance". Any mismatch makes the exit status 1.
    EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
    const auto lines = JsonLines(run.Out);
    // A fetch with "any" gives four clearance records, one JSON line each.
    ASSERT_EQ(lines.size(), 4u);
    int mismatches = 0;
    for (const QJsonObject& line : lines) {
        EXPECT_EQ(line[u"file"].toString(), "GA Clearance any");
        EXPECT_EQ(line[u"title"].toString(), "UCR Clearance");
        // The comparison gives a bool that adds 1 for each mismatched record; two of the four are
        // expected.
        mismatches += line[u"verdict"].toString() == u"mismatch";
    }
    EXPECT_EQ(mismatches, 2);

    // A report without records is an empty file.
    run = Fetch({"Property", "2026-000101"});
    // A report with no records still exits 0 and prints a summary saying there are 0 records.
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(u"0 records")) << run.Out.toStdString();
}

TEST_F(QuillonCheckFetch, TheFamilyViolenceInputsReachTheServer) {
    // The event count before the fetch is kept so that the check below can show the fetch added
    // events.
    const size_t mark = Site->Events().size();
    const TRun run = Fetch({"GA FV Incident", "2026-000103", "--test-format", "--ucr-report-key",
                            "FV-1", "--reporting-yymm", "2603", "--agency", "GA06000",
                            "--zero-report", "--only-mismatches"});
    // Either 0 or 1 is accepted. Only the inputs that reach the server matter here, not whether
    // the records match.
    EXPECT_LE(run.ExitCode, 1) << run.Err.toStdString();
    QJsonObject values;
    // Scans every event for calls to the family-violence procedure. If there are several, a later
    // call's value replaces an earlier one under the same parameter name.
    for (const QJsonObject& event : Site->Events())
        if (event[u"proc"].toString() == u"spbx_GAUCR_GetFamilyViolenceIncident")
            for (const QJsonValue param : event[u"params"].toArray())
                values.insert(param[u"name"].toString(), param[u"value"]);
    EXPECT_GT(Site->Events().size(), mark);
    // Each option arrives as a named procedure parameter, and the two flags (--zero-report and
    // --test-format) arrive as true booleans.
    EXPECT_EQ(values[u"@UCRReportKey"].toString(), "FV-1");
    EXPECT_EQ(values[u"@ReportingYYMM"].toString(), "2603");
    EXPECT_EQ(values[u"@AgencyORI"].toString(), "GA06000");
    EXPECT_TRUE(values[u"@CreateZeroReport"].toBool());
    EXPECT_TRUE(values[u"@TestFormat"].toBool());
}

// Whatever keeps the report from being fetched is exit status 2 with its
// message, naming the report.
TEST_F(QuillonCheckFetch, FailuresAreStatusTwoWithTheirMessage) {
    // The whole of standard error is pinned: the reason naming the offense number, then the second
    // line that follows it.
    TRun run = Fetch({"Victim", "1999-000001"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err, "quillon-check: Cannot check Victim 1999-000001. No offense numbered "
                       "\"1999-000001\" was found.\nCould not convert variant of type (Null) into "
                       "type (OleStr)\n");

    // Names that match no segment type, and the index 11, are refused with status 2.
    run = Fetch({"Victims", "2026-000101"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains(u"Unknown segment type 'Victims'")) << run.Err.toStdString();
    run = Fetch({"11", "2026-000101"});
    EXPECT_EQ(run.ExitCode, 2);

    // The server is stopped only around this one fetch and restarted before any check. The
    // expected message is built from Site->Port() after the restart.
    Site->Stop();
    run = Fetch({"Admin", "2026-000101"});
    Site->Restart();
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(
        run.Err.contains(QStringLiteral("Cannot connect to server 127.0.0.1,%1").arg(Site->Port())))
        << run.Err.toStdString();

    // With the settings file deleted, the message says Brixholt.ini was not found. SetUp writes it
    // again for the next test.
    QFile::remove(Folder.filePath(QStringLiteral("Brixholt.Cfg/Brixholt.ini")));
    run = Fetch({"Admin", "2026-000101"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err, "quillon-check: Cannot check Admin 2026-000101. Brixholt.ini not found.\n");
}

TEST_F(QuillonCheckFetch, ArgumentsThatDoNotNameOneReportAreRefused) {
    // The three cases are a segment type with no offense number, an extra file argument, and
    // --agency with no value. Each gets status 2 and a pointer to --help.
    for (const QStringList& arguments :
         {QStringList{"Admin"}, QStringList{"Admin", "1", "some-file.txt"},
          QStringList{"Admin", "1", "--agency"}}) {
        const TRun run = Fetch(arguments);
        EXPECT_EQ(run.ExitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.Err.contains(u"Try 'quillon-check --help'")) << run.Err.toStdString();
    }
}

// A fetch that does not come within --timeout is cancelled (the server sees
// the attention) and reported as a failure; Ctrl+C cancels it as well.
TEST_F(QuillonCheckFetch, TimeoutAndCtrlCCancelTheFetch) {
    // Makes the server hold the offender query. The reply must be "ok" for the timing checks below
    // to mean anything.
    ASSERT_EQ(Site->Command("delay 30 fnbx_MTIBRS_GetSegments_Offender"), "ok");
    QElapsedTimer clock;
    clock.start();
    const TRun timedOut = Fetch({"Offender", "2026-000101", "--timeout", "0.5"});
    // Finishing well under 5 seconds shows that the 0.5-second --timeout ended the run, not the
    // server's delay.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(timedOut.ExitCode, 2);
    EXPECT_EQ(timedOut.Err, "quillon-check: Cannot check Offender 2026-000101. No answer within "
                            "0.5 seconds (--timeout): the fetch was cancelled.\n");

    // The delay is set again before the run that is cancelled with Ctrl+C.
    ASSERT_EQ(Site->Command("delay 30 fnbx_MTIBRS_GetSegments_Offender"), "ok");
    // Only events logged after this index are searched for the server's attention event.
    const size_t before = Site->Events().size();
    QProcess process;
    process.setWorkingDirectory(Folder.path());
    process.start(QStringLiteral(QUILLON_CHECK), {"--fetch", "Offender", "2026-000101"});
    ASSERT_TRUE(process.waitForStarted());
    // Ctrl+C once the statement is held at the server (it is logged only
    // when it runs).
    ASSERT_FALSE(process.waitForFinished(1500));
    ::kill(pid_t(process.processId()), SIGINT);
    // Exit status 130 is 128 plus SIGINT's number, 2, the usual status of a run ended by Ctrl+C.
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(process.readAllStandardError(), "quillon-check: Fetch cancelled.\n");
    const auto events = Site->Events();
    EXPECT_TRUE(std::any_of(
        events.begin() + qsizetype(before), events.end(),
        [](const QJsonObject& AEvent) { return AEvent["event"].toString() == "attention"; }));
}

// --site walks every step of finding the site and shows no password.
TEST_F(QuillonCheckFetch, SiteShowsEveryStepWhenTheSiteWorks) {
    // --site alone, without --fetch, checks how the site is reached step by step.
    const TRun run = Run({"--site"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    for (const char* step : {"1. Settings file: ok", "2. Site connection string: ok",
                             "3. Login to the site database: ok", "4. ConnectLib row of RMS: ok",
                             "5. Connection string of RMS: ok",
                             "6. Login to the database of RMS: ok", "The site works."})
        EXPECT_TRUE(run.Out.contains(QString::fromLatin1(step))) << step;
    EXPECT_TRUE(run.Out.contains("Brixholt.Cfg/Brixholt.ini: found")) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains("PWD=***")) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains("database: RMS")) << run.Out.toStdString();
    EXPECT_FALSE(run.Out.contains(TSiteServer::Password));
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
}

// A step that fails ends the check with status 2, naming the step and the
// reason; the steps before it are still shown; no password shows anywhere.
TEST_F(QuillonCheckFetch, SiteNamesTheStepThatFails) {
    // The working connection string as bytes, which the cases below edit to make one step fail.
    const QByteArray site = Site->ConnectString().toUtf8();
    // For each case: a step that spoils the settings, then the number and name of the step
    // expected to fail and a piece of the reason it must give.
    const struct {
        const char* Name;
        std::function<void()> Prepare;
        int Step;
        const char* StepName;
        const char* Reason;
    } cases[] = {
        {"settings file is a folder",
         [&] {
             // A folder with the settings file's name cannot be read as a file, so step 1 reports
             // the file as not found.
             QFile::remove(Folder.filePath("Brixholt.Cfg/Brixholt.ini"));
             QDir(Folder.path()).mkpath("Brixholt.Cfg/Brixholt.ini");
         },
         1, "Settings file", "Brixholt.ini not found."},
        {"empty settings file", [&] { WriteSettings(""); }, 2, "Site connection string",
         "Database connection information not found in"},
        {"no DataProvider", [&] { WriteSettings("[Paths]\nHelpPath=x\n"); }, 2,
         "Site connection string", "Database connection information not found in"},
        {"string that does not parse",
         [&] { WriteSettings("[DataProvider]\nConnStr=Data Source=x;Password='Secret-9\n"); }, 2,
         "Site connection string", "A quote in the connection string is not closed"},
        {"refused login",
         [&] {
             // Swaps the site's password for a wrong one, so the connection string still parses
             // but the login is refused at step 3.
             WriteSettings("[DataProvider]\nConnStr=" +
                           QByteArray(site).replace("Quillon-Site-1", "Secret-9") + "\n");
         },
         3, "Login to the site database", "Login failed for user 'quillon'."},
        {"password the driver cannot take",
         [&] {
             // A quoted password holding both ';' and '}' parses, but the login step refuses it.
             WriteSettings(
                 "[DataProvider]\nConnStr=" +
                 QByteArray(site).replace("Password=Quillon-Site-1", "Password=\"Secret-9;}\"") +
                 "\n");
         },
         3, "Login to the site database", "The Password in the connection string holds both"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removing Brixholt.Cfg clears what the previous case left, such as the folder made in its
        // place, before this case prepares its own settings.
        QDir(Folder.filePath("Brixholt.Cfg")).removeRecursively();
        c.Prepare();
        const TRun run = Run({"--site"});
        EXPECT_EQ(run.ExitCode, 2);
        // For example, step 3 gives "3. Login to the site database: FAILED".
        const QString failed = QStringLiteral("%1. %2: FAILED").arg(c.Step).arg(c.StepName);
        EXPECT_TRUE(run.Out.contains(failed)) << run.Out.toStdString();
        // The earlier steps are still printed; for step 3, both "1. " and "2. " must appear.
        for (int before = 1; before < c.Step; ++before)
            EXPECT_TRUE(run.Out.contains(QStringLiteral("%1. ").arg(before))) << before;
        EXPECT_TRUE(run.Err.startsWith(QStringLiteral("quillon-check: The site check failed at "
                                                      "step %1, %2: failed: ")
                                           .arg(c.Step)
                                           .arg(c.StepName)))
            << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Reason))) << run.Err.toStdString();
        // The false password must not be echoed in either output stream.
        EXPECT_FALSE(run.Out.contains("Secret-9") || run.Err.contains("Secret-9"));
    }
}

} // namespace
