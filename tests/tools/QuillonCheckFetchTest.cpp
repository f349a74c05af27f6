// quillon-check --fetch end to end: the real program, the site settings file
// found as the window finds it, the site stand-in with the demo site.

#include "QtPrinters.h"
#include "SiteServer.h"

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

namespace {

struct TRun {
    int ExitCode;
    QString Out;
    QString Err;
};

class QuillonCheckFetch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Site = std::make_unique<TSiteServer>(QStringLiteral("demo.json"));
    }
    static void TearDownTestSuite() { Site.reset(); }

    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        WriteSettings("[DataProvider]\nConnStr=" + Site->ConnectString().toUtf8() + "\n");
    }
    void TearDown() override { Site->Command(QStringLiteral("up")); }

    // The program's folder has no Brixholt.App in its path, so the settings
    // file is looked for in Brixholt.Cfg below the working folder.
    void WriteSettings(const QByteArray& AText) {
        QDir(Folder.path()).mkpath(QStringLiteral("Brixholt.Cfg"));
        QFile file(Folder.filePath(QStringLiteral("Brixholt.Cfg/Brixholt.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
    }

    TRun Fetch(const QStringList& AArguments) {
        QProcess process;
        process.setWorkingDirectory(Folder.path());
        process.start(QStringLiteral(QUILLON_CHECK), QStringList{"--fetch"} + AArguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    static std::vector<QJsonObject> JsonLines(const QString& AOut) {
        std::vector<QJsonObject> lines;
        for (const QString& line : AOut.split(u'\n', Qt::SkipEmptyParts))
            lines.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
        return lines;
    }

    QTemporaryDir Folder;
    static inline std::unique_ptr<TSiteServer> Site;
};

// The segment type by its item text or its index; the summary names the report.
TEST_F(QuillonCheckFetch, ChecksTheFetchedReportLikeAFile) {
    TRun run = Fetch({"Offender", "2026-000101"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out,
              "Offender 2026-000101\n  2 records: Offender 2\n  0 mismatched, 0 unknown\n");

    run = Fetch({"4", "2026-000101"});
    EXPECT_EQ(run.Out.section(u'\n', 0, 0), "Offender 2026-000101");

    // The month's clearances: two of the four have a field of the wrong length.
    run = Fetch({"gA cLEARANCE", "any", "--json"});
    EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
    const auto lines = JsonLines(run.Out);
    ASSERT_EQ(lines.size(), 4u);
    int mismatches = 0;
    for (const QJsonObject& line : lines) {
        EXPECT_EQ(line[u"file"].toString(), "GA Clearance any");
        EXPECT_EQ(line[u"title"].toString(), "UCR Clearance");
        mismatches += line[u"verdict"].toString() == u"mismatch";
    }
    EXPECT_EQ(mismatches, 2);

    // A report without records is an empty file.
    run = Fetch({"Property", "2026-000101"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(u"0 records")) << run.Out.toStdString();
}

TEST_F(QuillonCheckFetch, TheFamilyViolenceInputsReachTheServer) {
    const size_t mark = Site->Events().size();
    const TRun run = Fetch({"GA FV Incident", "2026-000103", "--test-format", "--ucr-report-key",
                            "FV-1", "--reporting-yymm", "2603", "--agency", "GA06000",
                            "--zero-report", "--only-mismatches"});
    EXPECT_LE(run.ExitCode, 1) << run.Err.toStdString();
    QJsonObject values;
    for (const QJsonObject& event : Site->Events())
        if (event[u"proc"].toString() == u"spbx_GAUCR_GetFamilyViolenceIncident")
            for (const QJsonValue param : event[u"params"].toArray())
                values.insert(param[u"name"].toString(), param[u"value"]);
    EXPECT_GT(Site->Events().size(), mark);
    EXPECT_EQ(values[u"@UCRReportKey"].toString(), "FV-1");
    EXPECT_EQ(values[u"@ReportingYYMM"].toString(), "2603");
    EXPECT_EQ(values[u"@AgencyORI"].toString(), "GA06000");
    EXPECT_TRUE(values[u"@CreateZeroReport"].toBool());
    EXPECT_TRUE(values[u"@TestFormat"].toBool());
}

// Whatever keeps the report from being fetched is exit status 2 with its
// message, naming the report.
TEST_F(QuillonCheckFetch, FailuresAreStatusTwoWithTheirMessage) {
    TRun run = Fetch({"Victim", "1999-000001"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err, "quillon-check: Cannot check Victim 1999-000001. No offense numbered "
                       "\"1999-000001\" was found.\nCould not convert variant of type (Null) into "
                       "type (OleStr)\n");

    run = Fetch({"Victims", "2026-000101"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains(u"Unknown segment type 'Victims'")) << run.Err.toStdString();
    run = Fetch({"11", "2026-000101"});
    EXPECT_EQ(run.ExitCode, 2);

    Site->Stop();
    run = Fetch({"Admin", "2026-000101"});
    Site->Restart();
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(
        run.Err.contains(QStringLiteral("Cannot connect to server 127.0.0.1,%1").arg(Site->Port())))
        << run.Err.toStdString();

    QFile::remove(Folder.filePath(QStringLiteral("Brixholt.Cfg/Brixholt.ini")));
    run = Fetch({"Admin", "2026-000101"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err, "quillon-check: Cannot check Admin 2026-000101. Brixholt.ini not found.\n");
}

TEST_F(QuillonCheckFetch, ArgumentsThatDoNotNameOneReportAreRefused) {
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
    ASSERT_EQ(Site->Command("delay 30 fnbx_MTIBRS_GetSegments_Offender"), "ok");
    QElapsedTimer clock;
    clock.start();
    const TRun timedOut = Fetch({"Offender", "2026-000101", "--timeout", "0.5"});
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(timedOut.ExitCode, 2);
    EXPECT_EQ(timedOut.Err, "quillon-check: Cannot check Offender 2026-000101. No answer within "
                            "0.5 seconds (--timeout): the fetch was cancelled.\n");

    ASSERT_EQ(Site->Command("delay 30 fnbx_MTIBRS_GetSegments_Offender"), "ok");
    const size_t before = Site->Events().size();
    QProcess process;
    process.setWorkingDirectory(Folder.path());
    process.start(QStringLiteral(QUILLON_CHECK), {"--fetch", "Offender", "2026-000101"});
    ASSERT_TRUE(process.waitForStarted());
    // Ctrl+C once the statement is held at the server (it is logged only
    // when it runs).
    ASSERT_FALSE(process.waitForFinished(1500));
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(process.readAllStandardError(), "quillon-check: Fetch cancelled.\n");
    const auto events = Site->Events();
    EXPECT_TRUE(std::any_of(
        events.begin() + qsizetype(before), events.end(),
        [](const QJsonObject& AEvent) { return AEvent["event"].toString() == "attention"; }));
}

} // namespace
