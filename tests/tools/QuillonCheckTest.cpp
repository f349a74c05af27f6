// quillon-check end to end: the real program on real files.

#include "QtPrinters.h"
#include "SegmentMatrices.h"
#include "TestFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TRun {
    int ExitCode;
    QString Out;
    QString Err;
};

TRun RunCheck(const QStringList& Arguments, const QByteArray& Input = {}) {
    QProcess process;
    process.start(QStringLiteral(QUILLON_CHECK), Arguments);
    process.write(Input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A well-formed fixed-width record of the layout, first fields given.
QByteArray Record(const TMatrixArray& Matrix, const QList<QByteArray>& Head) {
    QByteArray line;
    for (qsizetype row = 0; row < Matrix.RowCount(); ++row)
        line += row < Head.size() ? Head[row] : QByteArray(Matrix.WidthValue(row), '0' + row % 10);
    return line;
}

class QuillonCheck : public ::testing::Test {
protected:
    void SetUp() override {
        M.BuildMatrices();
        Admin = Record(M.MTAdminMatrix, {"    ", "1"});
        Offender = Record(M.MTOffenderMatrix, {"    ", "5"});
        Good = Write("good.txt", Admin + "\r\n" + Offender + "\r\n");
        Bad = Write("bad.txt", Admin + "\r\n" + Admin + "abc\r\n    7 unknown\r\n");
    }

    QString Write(const QString& Name, const QByteArray& Bytes) {
        return WriteTestFile(Dir, Name, Bytes);
    }

    TSegmentMatrices M;
    QTemporaryDir Dir;
    QByteArray Admin, Offender;
    QString Good, Bad;
};

TEST_F(QuillonCheck, ExitStatusTellsWhetherEveryRecordMatched) {
    struct TCase {
        const char* Label;
        QStringList Arguments;
        int ExitCode;
    } const cases[] = {
        {"all match", {Good}, 0},
        {"empty file", {Write("empty.txt", {})}, 0},
        {"a mismatch", {Good, Bad}, 1},
        {"a blank record", {Write("blank.txt", Admin + "\n\n" + Admin)}, 1},
        {"json, all match", {"--json", Good}, 0},
        {"json, a mismatch", {"--json", "--only-mismatches", Bad}, 1},
        {"missing file", {Good, Dir.filePath("missing.txt")}, 2},
        {"unreadable beats a mismatch", {Bad, Dir.path()}, 2},
        {"unknown option", {"--colour", Good}, 2},
        {"no file", {"--json"}, 2},
        {"help", {"--help"}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(RunCheck(c.Arguments).ExitCode, c.ExitCode);
    }
}

TEST_F(QuillonCheck, SummaryListsTheBadRecordsAndCounts) {
    const TRun run = RunCheck({Bad});
    EXPECT_EQ(run.Out, Bad + "\n"
                             "  line 2: Admin, expected 96, actual 99; wrong length: Extra Data\n"
                             "  line 3: Unknown, expected 0, actual 13\n"
                             "  3 records: Admin 2, Unknown 1\n"
                             "  1 mismatched, 1 unknown\n");
    EXPECT_TRUE(run.Err.isEmpty());

    // Fields of the wrong width are named.
    const QByteArray delimited = "    |1|AA|01|2024|    |ORI45678|INCIDENT0001|2024"
                                 "|N|20240101|" +
                                 QByteArray(30, ' ') + "|N|20240102|";
    EXPECT_TRUE(RunCheck({Write("short.txt", delimited)})
                    .Out.contains("Admin, expected 96, actual 89; "
                                  "wrong length: Action Type, ORI, Incident Date/Time\n"));
}

TEST_F(QuillonCheck, UnreadableFileIsReportedAndTheOthersStillChecked) {
    const QString missing = Dir.filePath("missing.txt");
    const TRun run = RunCheck({missing, Good, Dir.path(), Bad});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err, "quillon-check: Cannot open file \"" + missing +
                           "\". No such file or directory\n"
                           "quillon-check: Cannot open file \"" +
                           Dir.path() + "\". Is a directory\n");
    EXPECT_TRUE(run.Out.startsWith(Good + "\n"));
    EXPECT_TRUE(run.Out.contains(Bad + "\n  line 2: Admin"));
}

TEST_F(QuillonCheck, JsonLinesCarryEveryFieldOfEveryRecord) {
    // Windows-1252 text with characters JSON must escape.
    QByteArray admin = Admin;
    admin.replace(16, 9, "\"\\\t\x01\xE9\x80  Z"); // the ORI field
    const QString file = Write("json.txt", admin + "xy\r\n\r\n");
    const TRun run = RunCheck({"--json", file});
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);

    QJsonParseError error;
    const QJsonObject first = QJsonDocument::fromJson(lines[0].toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[0].toStdString();
    EXPECT_EQ(first.keys(),
              QStringList({"actual", "expected", "fields", "file", "line", "title", "verdict"}));
    EXPECT_EQ(first["file"].toString(), file);
    EXPECT_EQ(first["line"].toInt(), 1);
    EXPECT_EQ(first["title"].toString(), "Admin");
    EXPECT_EQ(first["expected"].toInt(), 96);
    EXPECT_EQ(first["actual"].toInt(), 98);
    EXPECT_EQ(first["verdict"].toString(), "mismatch");
    const QJsonArray fields = first["fields"].toArray();
    ASSERT_EQ(fields.size(), 15);
    EXPECT_EQ(fields[6].toObject()["name"].toString(), "ORI");
    EXPECT_EQ(fields[6].toObject()["value"].toString(), u"\"\\\t\x01\u00E9\u20AC  Z"_qs);
    EXPECT_EQ(fields[6].toObject()["width"].toInt(), 9);
    EXPECT_EQ(fields[14].toObject(),
              QJsonObject({{"name", "Extra Data"}, {"value", "xy"}, {"width", 0}}));

    const QJsonObject blank = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_EQ(blank["title"].toString(), "Unknown");
    EXPECT_EQ(blank["verdict"].toString(), "none");
    EXPECT_TRUE(blank["fields"].toArray().isEmpty());
}

TEST_F(QuillonCheck, OnlyMismatchesKeepsTheRecordsThatDoNotMatch) {
    const TRun run = RunCheck({"--json", "--only-mismatches", Bad});
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(lines[0].toUtf8()).object()["line"].toInt(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(lines[1].toUtf8()).object()["line"].toInt(), 3);
}

TEST_F(QuillonCheck, ReadsStandardInput) {
    const TRun run = RunCheck({"--json", "-"}, Offender + "\n" + Offender);
    EXPECT_EQ(run.ExitCode, 0);
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(lines[1].toUtf8()).object()["file"].toString(), "-");
}

} // namespace
