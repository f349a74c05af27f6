// quillon-check end to end: the real program on real files.

#include "segments/SegmentMatrices.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The same outcome as above, plus standard error as raw bytes, so messages naming files whose
// names are not UTF-8 can be compared exactly.
struct TRun {
    int ExitCode;
    QString Out;
    QString Err;
    QByteArray ErrBytes; // as written, for names that are not UTF-8
};

// The input is written and standard input is then closed, so a check that reads "-" sees end of
// file instead of waiting until the 30-second limit.
TRun RunProgram(const QString& AProgram, const QStringList& AArguments, const QByteArray& AInput) {
    QProcess process;
    process.start(AProgram, AArguments);
    process.write(AInput);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    const QByteArray err = process.readAllStandardError();
    // Standard error can be read only once, so the single read serves both the decoded text and
    // the raw bytes.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(err), err};
}

// With no input given, standard input is empty and closed at once.
TRun RunCheck(const QStringList& AArguments, const QByteArray& AInput = {}) {
    return RunProgram(QStringLiteral(QUILLON_CHECK), AArguments, AInput);
}

// Runs a shell command line in which "$Q" is the checker and "$D" the test's
// folder: for what QProcess cannot set up (file descriptors, signals, limits,
// names that are not UTF-8).
TRun RunInShell(const QString& ACommandLine, const QString& AFolder) {
    // Under sh -c, the words after the command line become $0 and $1, so the command line sees the
    // checker's path in Q and the folder in D.
    return RunProgram(
        QStringLiteral("/bin/sh"),
        {"-c", "Q=\"$0\"; D=\"$1\"; " + ACommandLine, QStringLiteral(QUILLON_CHECK), AFolder}, {});
}

// A well-formed fixed-width record of the layout, first fields given.
QByteArray Record(const TMatrixArray& AMatrix, const QList<QByteArray>& AHead) {
    // Fields not given in AHead are filled to their layout width with a digit chosen by row: row
    // 12 is filled with '2'. With the head fields at their own widths, the record has the layout's
    // full width, 96 for Admin.
    QByteArray line;
    for (qsizetype row = 0; row < AMatrix.RowCount(); ++row)
        line +=
            row < AHead.size() ? AHead[row] : QByteArray(AMatrix.WidthValue(row), '0' + row % 10);
    return line;
}

class QuillonCheck : public ::testing::Test {
protected:
    // The matrices must be built before Record reads any width.
    void SetUp() override {
        M.BuildMatrices();
        Admin = Record(M.MTAdminMatrix, {"    ", "1"});
        Offender = Record(M.MTOffenderMatrix, {"    ", "5"});
        Good = Write("good.txt", Admin + "\r\n" + Offender + "\r\n");
        // Bad holds a matching Admin record, an Admin record with three extra characters (99
        // against 96), and "    7 unknown", a 13-character line that matches no layout.
        Bad = Write("bad.txt", Admin + "\r\n" + Admin + "abc\r\n    7 unknown\r\n");
    }

    QString Write(const QString& AName, const QByteArray& ABytes) {
        return WriteTestFile(Dir, AName, ABytes);
    }

    TSegmentMatrices M;
    QTemporaryDir Dir;
    QByteArray Admin, Offender;
    QString Good, Bad;
};

// Status 0 means every record matched, and an empty file counts as that. Status 1 means some
// record did not match, and a blank line counts as one. Status 2 is for files that cannot be read
// and for usage errors, and it wins over 1 when both happen.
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
    // SCOPED_TRACE puts the case's label on any failure inside the loop.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(RunCheck(c.Arguments).ExitCode, c.ExitCode);
    }
}

TEST_F(QuillonCheck, SummaryListsTheBadRecordsAndCounts) {
    // Lines that match are not listed; the unknown line is counted both as a record type and in
    // the unknown count.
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
    // The pipes are not counted: the field texts add up to 4+1+2+2+4+4+8+12+4+1+8+30+1+8 = 89
    // characters.
    EXPECT_TRUE(RunCheck({Write("short.txt", delimited)})
                    .Out.contains("Admin, expected 96, actual 89; "
                                  "wrong length: Action Type, ORI, Incident Date/Time\n"));
}

TEST_F(QuillonCheck, UnreadableFileIsReportedAndTheOthersStillChecked) {
    const QString missing = Dir.filePath("missing.txt");
    // Reading errors go to standard error in argument order, while the readable files are still
    // summarized on standard output.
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
    // Nine bytes at offset 16 fill the ORI field: a quote, a backslash, a tab, byte 0x01, the
    // Windows-1252 letters for é and €, two spaces and Z.
    admin.replace(16, 9, "\"\\\t\x01\xE9\x80  Z"); // the ORI field
    // "xy" makes the record 98 long, landing in Extra Data. The empty line after it becomes the
    // second, blank record.
    const QString file = Write("json.txt", admin + "xy\r\n\r\n");
    const TRun run = RunCheck({"--json", file});
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);

    QJsonParseError error;
    const QJsonObject first = QJsonDocument::fromJson(lines[0].toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[0].toStdString();
    // QJsonObject lists its keys sorted, so this checks the exact set of keys each line carries.
    EXPECT_EQ(first.keys(),
              QStringList({"actual", "expected", "fields", "file", "line", "title", "verdict"}));
    EXPECT_EQ(first["file"].toString(), file);
    EXPECT_EQ(first["line"].toInt(), 1);
    EXPECT_EQ(first["title"].toString(), "Admin");
    EXPECT_EQ(first["expected"].toInt(), 96);
    EXPECT_EQ(first["actual"].toInt(), 98);
    EXPECT_EQ(first["verdict"].toString(), "mismatch");
    const QJsonArray fields = first["fields"].toArray();
    // All 14 layout fields are present, plus Extra Data at index 14 with width 0 for the
    // characters beyond the layout.
    ASSERT_EQ(fields.size(), 15);
    EXPECT_EQ(fields[6].toObject()["name"].toString(), "ORI");
    EXPECT_EQ(fields[6].toObject()["value"].toString(), u"\"\\\t\x01\u00E9\u20AC  Z"_qs);
    EXPECT_EQ(fields[6].toObject()["width"].toInt(), 9);
    EXPECT_EQ(fields[14].toObject(),
              QJsonObject({{"name", "Extra Data"}, {"value", "xy"}, {"width", 0}}));

    // A blank record has no layout: Unknown, verdict "none" and no fields.
    const QJsonObject blank = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_EQ(blank["title"].toString(), "Unknown");
    EXPECT_EQ(blank["verdict"].toString(), "none");
    EXPECT_TRUE(blank["fields"].toArray().isEmpty());
}

// Every kind of character JSON escapes or UTF-8 encodes, at each place in a
// run of plain text, comes out as it must: escaped, encoded, or (half a
// surrogate pair, which UTF-8 cannot hold) as its \u escape.
TEST_F(QuillonCheck, JsonWritesEveryKindOfCharacterWhereverItStands) {
    // Quote, backslash, control characters, DEL, the line and paragraph separators, a two-byte and
    // a four-byte character, lone high and low surrogates, and a euro sign after eight plain
    // letters.
    const QString specials = u"\"\\\t\b\x01\x1F\x7F\u2028\u2029\u00E9\U0001F600"_qs +
                             QChar(0xD800) + u"x"_qs + QChar(0xDC00) + u"abcdefgh\u20AC"_qs;
    const QByteArray escaped = "\\\"\\\\\\t\\u0008\\u0001\\u001f\x7F\\u2028\\u2029\xC3\xA9"
                               "\xF0\x9F\x98\x80\\ud800x\\udc00abcdefgh\xE2\x82\xAC";
    QString text;
    QByteArray expected;
    // Padding with 0 to 9 extra letters moves every special character to a different offset within
    // the run of plain text. Each \r ends one of the ten records.
    for (int lead = 0; lead < 10; ++lead) {
        const QString line = u"Q"_qs + QString(lead, u'a') + specials;
        text += line + u"\r"_qs;
        expected += "\"name\":\"Extra Data\",\"value\":\"Q" + QByteArray(lead, 'a') + escaped;
    }
    // A FF FE mark followed by the string's code units in host byte order, which makes the file
    // UTF-16LE on a little-endian host.
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const TRun run =
        RunProgram(QStringLiteral(QUILLON_CHECK), {"--json", Write("u16.txt", utf16)}, {});
    const QByteArray out = run.Out.toUtf8();
    QByteArray values;
    // From each JSON line, takes the text from "name":"Extra Data" up to just before ","width",
    // and joins these pieces in order for a byte-exact comparison.
    for (const QByteArray& line : out.split('\n'))
        if (const qsizetype at = line.indexOf("\"name\":\"Extra Data\""); at >= 0)
            values += line.mid(at, line.lastIndexOf("\",\"width\"") - at);
    EXPECT_EQ(values.toStdString(), expected.toStdString());
}

// Records far beyond what one piece of the file holds keep their numbers and
// their order, from a file and from a pipe alike.
TEST_F(QuillonCheck, ManyRecordsKeepTheirNumbersAndOrder) {
    // 40,000 records, with faulty ones at the first, second and last places and at 9999, 10000 and
    // 23456. Line ends alternate between CRLF and LF.
    const int count = 40000;
    const QList<int> faulty = {1, 2, 9999, 10000, 23456, count};
    QByteArray records;
    for (int number = 1; number <= count; ++number)
        records +=
            (faulty.contains(number) ? Admin + "x" : Offender) + (number % 2 ? "\r\n" : "\n");
    QString expected;
    for (int number : faulty)
        expected += QStringLiteral("  line %1: Admin, expected 96, actual 97; "
                                   "wrong length: Extra Data\n")
                        .arg(number);
    expected += QStringLiteral("  %1 records: Admin 6, Offender %2\n  6 mismatched, 0 unknown\n")
                    .arg(count)
                    .arg(count - 6);
    const QString file = Write("many.txt", records);
    EXPECT_EQ(RunCheck({file}).Out, file + "\n" + expected);
    // The same bytes through standard input give the same report, with the file shown as "-".
    EXPECT_EQ(RunCheck({"-"}, records).Out, "-\n" + expected);
}

TEST_F(QuillonCheck, OnlyMismatchesKeepsTheRecordsThatDoNotMatch) {
    const TRun run = RunCheck({"--json", "--only-mismatches", Bad});
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(lines[0].toUtf8()).object()["line"].toInt(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(lines[1].toUtf8()).object()["line"].toInt(), 3);
}

TEST_F(QuillonCheck, ReadsStandardInput) {
    // The second record has no line ending and is still counted.
    const TRun run = RunCheck({"--json", "-"}, Offender + "\n" + Offender);
    EXPECT_EQ(run.ExitCode, 0);
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(lines[1].toUtf8()).object()["file"].toString(), "-");
}

// Output that cannot be written is an error, found at the first write.
TEST_F(QuillonCheck, OutputThatCannotBeWrittenEndsTheRunWithStatus2) {
    // Each message ends with the system's error text for the failed write.
    const QString noSpace = "quillon-check: Cannot write the output. No space left on device\n";
    const QString badDescriptor = "quillon-check: Cannot write the output. Bad file descriptor\n";
    struct TCase {
        const char* Label;
        QString CommandLine;
        QString Err;
    } const cases[] = {
        {"json, full device", "\"$Q\" --json \"$D/good.txt\" >/dev/full", noSpace},
        {"summary, full device", "\"$Q\" \"$D/good.txt\" >/dev/full", noSpace},
        {"closed", "\"$Q\" \"$D/good.txt\" >&-", badDescriptor},
        {"open for reading only", "\"$Q\" \"$D/good.txt\" 1<\"$D/good.txt\"", badDescriptor},
    };
    // /dev/full fails every write with no space left; a closed standard output, or one open for
    // reading only, fails with a bad file descriptor.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const TRun run = RunInShell(c.CommandLine, Dir.path());
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Err, c.Err);
    }
}

// With SIGPIPE ignored, a pipe whose reader has gone fails each write: the
// checker ends at once, without a message. (Before, it read on for ever from
// this endless input.)
TEST_F(QuillonCheck, AReaderThatHasGoneEndsTheRunQuietly) {
    // The ignored SIGPIPE passes on to the children, so the checker's writes fail instead of
    // killing it. head stops after one byte, and the echo puts the checker's status on standard
    // error as the only text expected there.
    const TRun run =
        RunInShell("trap '' PIPE; yes \"$(head -n 1 \"$D/good.txt\")\" 2>/dev/null"
                   " | { \"$Q\" --json -; echo \"status $?\" >&2; } | head -c 1 >/dev/null",
                   Dir.path());
    EXPECT_EQ(run.Err, "status 2\n");
}

TEST_F(QuillonCheck, AReadErrorIsNotReportedAsAnEmptyFile) {
    // Standard input redirected from a directory makes the read fail, which must give status 2 and
    // a summary that stops at 0 records.
    const TRun run = RunInShell("\"$Q\" - <\"$D\"", Dir.path());
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "-\n"
                       "  stopped by an error after 0 records\n"
                       "  0 mismatched, 0 unknown so far\n");
    EXPECT_EQ(run.Err, "quillon-check: Cannot read file \"-\". Is a directory\n");
}

TEST_F(QuillonCheck, RunningOutOfMemoryIsReportedAndTheOthersStillChecked) {
#ifdef QUILLON_SANITIZE
    // The limit set below would not leave room for the address space AddressSanitizer reserves.
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    // One line far longer than the address space the limit leaves.
    const QString huge = Dir.filePath("huge.txt");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 64 writes of 1 MiB make one 64 MiB line with no line break.
    const QByteArray block(1 << 20, 'x');
    for (int i = 0; i < 64; ++i)
        file.write(block);
    file.close();
    const TRun run =
        RunInShell("ulimit -v 150000; \"$Q\" \"$D/huge.txt\" \"$D/good.txt\"", Dir.path());
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err, "quillon-check: Cannot check file \"" + huge + "\". Out of memory.\n");
    EXPECT_TRUE(run.Out.contains(Good + "\n  2 records")) << run.Out.toStdString();
}

// A name in another code page than UTF-8 opens its file and is shown as given.
TEST_F(QuillonCheck, OpensANameThatIsNotUtf8) {
    // The byte 0xE9 alone is not valid UTF-8. The name is built as raw bytes, and rename is given
    // those bytes so that no encoding step changes them.
    const QByteArray path = QFile::encodeName(Dir.path()) + "/caf\xE9.txt";
    ASSERT_TRUE(QFile::copy(Good, Dir.filePath("plain.txt")));
    ASSERT_EQ(::rename(QFile::encodeName(Dir.filePath("plain.txt")).constData(), path.constData()),
              0);
    // printf turns the octal escape \351 into that single byte inside the shell's command line.
    const QString name = "\"$D/$(printf 'caf\\351.txt')\"";

    const TRun json = RunInShell("\"$Q\" --json " + name, Dir.path());
    EXPECT_EQ(json.ExitCode, 0) << json.Err.toStdString();
    const QStringList lines = json.Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The undecodable byte appears in the JSON file name as U+DCE9.
    EXPECT_EQ(QJsonDocument::fromJson(lines[0].toUtf8()).object()["file"].toString(),
              Dir.path() + u"/caf\xDCE9.txt"_qs);

    const TRun missing = RunInShell("\"$Q\" " + name + "x", Dir.path());
    // The raw bytes are compared because the message must repeat the name exactly as it was given.
    EXPECT_EQ(missing.ErrBytes,
              "quillon-check: Cannot open file \"" + path + "x\". No such file or directory\n");
    ::unlink(path.constData()); // QTemporaryDir would leave a name it cannot decode behind
}

// A character cut short by the end of the file still counts: a record of nine
// characters is nine long.
TEST_F(QuillonCheck, ACharacterCutShortByTheEndCounts) {
    // A UTF-8 byte-order mark, eight digits, then 0xE2, which begins a three-byte character that
    // the end of the file cuts short.
    const TRun run = RunCheck({"--json", Write("cut.txt", "\xEF\xBB\xBF"
                                                          "12345678\xE2")});
    // The mark is not counted, and the cut-off character counts as one, giving 8 + 1 = 9.
    EXPECT_EQ(QJsonDocument::fromJson(run.Out.toUtf8()).object()["actual"].toInt(), 9);
}

} // namespace
