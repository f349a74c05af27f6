// Writing the records listed and their check results to files: what is saved
// opens again as the same records, the check results say what quillon-check
// says, and a file that cannot be written leaves a file of that name as it was.

#include "app/CheckResults.h"
#include "app/FileExport.h"
#include "app/SavedRecords.h"
#include "tests/support/RecordBuilder.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

namespace {

// Builds a TRecordLines by appending each text in order, so row i holds ATexts[i]; TextsOf reads
// it back the same way, and the two together make the round-trip checks below.
TRecordLines LinesOf(const QStringList& ATexts) {
    TRecordLines lines;
    for (const QString& text : ATexts)
        lines.Append(text);
    return lines;
}

// Reads every line by index from 0 to Count() - 1, so an empty store gives an empty list.
QStringList TextsOf(const TRecordLines& ALines) {
    QStringList texts;
    for (qsizetype i = 0; i < ALines.Count(); ++i)
        texts << ALines.Line(i);
    return texts;
}

// A file that cannot be opened records a test failure naming the path, and the empty result of
// readAll on the unopened file then fails the caller's comparison as well.
QByteArray ReadBytes(const QString& APath) {
    QFile file(APath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << APath.toStdString();
    return file.readAll();
}

// Runs the record writer inside WriteWholeFile, so the tests below check the whole-file rules (old
// file kept on failure, no file left beside it) as they apply to saving records.
TExportOutcome SaveLines(const QString& APath, const TRecordLines& ALines) {
    return WriteWholeFile(APath, [&](TExportSink& AOut) { return WriteRecordLines(ALines, AOut); });
}

// Name becomes the test's name suffix through the lambda at the end of the instantiation.
struct TSaveCase {
    const char* Name;
    QStringList Lines;
    TTextEncoding Encoding;
    QByteArray Start; // the file's first bytes
};

// Each test gets its own temporary directory, removed with the fixture, so saved files never
// collide between cases.
class SavedRecordsTest : public ::testing::TestWithParam<TSaveCase> {
protected:
    QTemporaryDir Dir;
};

// What is saved opens again as the same lines, in the encoding that holds them.
TEST_P(SavedRecordsTest, OpensAgainAsTheSameLines) {
    const TRecordLines lines = LinesOf(GetParam().Lines);
    // The encoding is decided from the lines alone, before anything is written.
    EXPECT_EQ(SavedEncodingOf(lines), GetParam().Encoding);
    const QString path = Dir.filePath(QStringLiteral("saved.txt"));
    const TExportOutcome outcome = SaveLines(path, lines);
    ASSERT_TRUE(outcome.Written) << outcome.Error.toStdString();
    // Only a prefix is compared, so a case may check just the byte order mark and first line, as
    // BeyondTheCodePage does, or nothing at all, as Nothing does with an empty Start.
    EXPECT_TRUE(ReadBytes(path).startsWith(GetParam().Start));
    // Reading the file back must give every line, in order, including empty and all-blank lines.
    EXPECT_EQ(TextsOf(ReadRecordLines(path)), GetParam().Lines);
}

// Every line, the last included, ends in CR LF, and trailing blanks are kept; a line with a
// character outside Windows-1252 moves the whole file to UTF-8 with the bytes EF BB BF first, and
// a lone high surrogate moves it to UTF-16LE with FF FE first, whose eight bytes are given with an
// explicit length because of the embedded zero bytes.
INSTANTIATE_TEST_SUITE_P(Encodings, SavedRecordsTest,
                         ::testing::Values(TSaveCase{"Nothing", {}, TTextEncoding::Windows1252, ""},
                                           TSaveCase{"Ascii",
                                                     {"    1abc  ", "", " ", "|2|x|"},
                                                     TTextEncoding::Windows1252,
                                                     "    1abc  \r\n\r\n \r\n|2|x|\r\n"},
                                           // The undefined bytes of the code page come back as the
                                           // controls they are read as.
                                           TSaveCase{"Windows1252",
                                                     {u"caf\u00e9 \u20ac \u0081\u00ff"_qs},
                                                     TTextEncoding::Windows1252,
                                                     "caf\xe9 \x80 \x81\xff\r\n"},
                                           TSaveCase{"BeyondTheCodePage",
                                                     {u"caf\u00e9"_qs, u"\u4e2d \U0001F600"_qs},
                                                     TTextEncoding::Utf8,
                                                     "\xEF\xBB\xBF"
                                                     "caf\xC3\xA9\r\n"},
                                           TSaveCase{"HalfASurrogatePair",
                                                     {u"a"_qs, QString(QChar(0xD800)) + u"b"_qs},
                                                     TTextEncoding::Utf16LE,
                                                     QByteArray("\xFF\xFE"
                                                                "a\0\r\0\n\0",
                                                                8)}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

class FileExportTest : public ::testing::Test {
protected:
    // Writes a file of known bytes and returns its path; later tests compare against those bytes
    // to show the file was not touched.
    QString Existing() {
        return WriteTestFile(Dir, QStringLiteral("existing.txt"), "kept as it was\r\n");
    }
    // Records enough to pass the limits below.
    static TRecordLines ManyLines() {
        // Ten thousand records of 200 characters, roughly 2 MB once written, far past the 64 KiB
        // limit the refused-write test sets.
        TRecordLines lines;
        const QString record(200, u'x');
        for (int i = 0; i < 10000; ++i)
            lines.Append(record);
        return lines;
    }
    // Lists every regular file in the directory, so a temporary or partial file left beside the
    // target would make the list longer than one.
    QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files); }

    QTemporaryDir Dir;
};

TEST_F(FileExportTest, AFolderThatIsNotThereIsNamedWithTheReason) {
    // The parent folder does not exist, so the file can never be created; the error must start
    // with the quoted path and carry the system's reason.
    const QString path = Dir.filePath(QStringLiteral("gone/saved.txt"));
    const TExportOutcome outcome = SaveLines(path, LinesOf({"a"}));
    EXPECT_FALSE(outcome.Written);
    EXPECT_TRUE(outcome.Error.startsWith(QStringLiteral("Could not save \"%1\": ").arg(path)))
        << outcome.Error.toStdString();
    EXPECT_TRUE(outcome.Error.contains(QStringLiteral("No such file or directory")))
        << outcome.Error.toStdString();
}

// The disk refuses bytes half way (here: the largest file a process may
// write, which binds root as well): the file of that name keeps its content
// and no partial file is left beside it.
TEST_F(FileExportTest, AWriteRefusedHalfWayLeavesTheFileAsItWas) {
    const QString path = Existing();
    // The old limit is kept so that it can be put back right after the save.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Only the soft limit is lowered, which a process may do without privileges and raise again up
    // to the hard limit.
    small.rlim_cur = 64 * 1024;
    // Under the default action SIGXFSZ ends the process once the limit is passed; ignored, the
    // write fails with EFBIG, reported as File too large.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const TExportOutcome outcome = SaveLines(path, ManyLines());
    // Limit and handler go back before any expectation, so later tests run with the process's
    // normal file size limit.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(outcome.Written);
    EXPECT_TRUE(outcome.Error.startsWith(QStringLiteral("Could not save \"%1\": ").arg(path)))
        << outcome.Error.toStdString();
    EXPECT_TRUE(outcome.Error.endsWith(QStringLiteral("File too large")))
        << outcome.Error.toStdString();
    EXPECT_EQ(ReadBytes(path), "kept as it was\r\n");
    // Only the original file remains, so no partial or temporary file was left next to it.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("existing.txt")});
}

TEST_F(FileExportTest, AStopLeavesTheFileAsItWas) {
    const QString path = Existing();
    std::stop_source stop;
    // The stop is requested before the save begins, so the writer sees it at once.
    stop.request_stop();
    const TRecordLines lines = ManyLines();
    const TExportOutcome outcome = WriteWholeFile(
        path, [&](TExportSink& AOut) { return WriteRecordLines(lines, AOut); }, stop.get_token());
    EXPECT_FALSE(outcome.Written);
    // A stopped save is not written, yet it is not an error either, so the error text stays empty.
    EXPECT_TRUE(outcome.Error.isEmpty());
    EXPECT_EQ(ReadBytes(path), "kept as it was\r\n");
    EXPECT_EQ(Files(), QStringList{QStringLiteral("existing.txt")});
}

// The window closes while its export runs: the worker stops and the file of
// that name stays as it was.
TEST_F(FileExportTest, AnExportGoneBeforeItsEndLeavesTheFileAsItWas) {
    const QString path = Existing();
    // Set on the worker thread and read on this one, hence atomic.
    std::atomic<bool> writing = false;
    {
        // The exporter lives only inside this block; its destruction at the closing brace happens
        // while the body is still looping.
        TFileExport exporter;
        exporter.Start(path, 1, [&](TExportSink& AOut) {
            writing = true;
            // The body leaves the loop only when Advance returns false, so it keeps appending
            // until the export is stopped from outside.
            for (qsizetype written = 0; AOut.Advance(written); ++written)
                AOut.Append("a record\r\n");
            return false;
        });
        // Waits until the worker has started writing, so the destruction really interrupts a
        // running export.
        while (!writing)
            std::this_thread::yield();
    }
    // The destructor has returned by this point, so the worker is done and the file can be read
    // without racing it.
    EXPECT_EQ(ReadBytes(path), "kept as it was\r\n");
    EXPECT_EQ(Files(), QStringList{QStringLiteral("existing.txt")});
}

TEST_F(FileExportTest, AWholeFileReplacesTheOldOne) {
    const QString path = Existing();
    // A successful save replaces the content in place under the same name, with no extra file
    // left.
    EXPECT_TRUE(SaveLines(path, LinesOf({"new"})).Written);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(Files(), QStringList{QStringLiteral("existing.txt")});
}

// A field is quoted only when it holds a comma, a double quote, CR or LF; inner quotes are
// doubled, e.g. say "hi" becomes "say ""hi""", an empty text gives an empty field rather than "",
// and text is written as UTF-8.
TEST(CsvFieldTest, QuotesOnlyWhatMustBeQuoted) {
    const struct {
        QString Text;
        QByteArray Field;
    } cases[] = {
        {"", ""},
        {"Victim", "Victim"},
        {"Age (field 3): expected 2, found 3", "\"Age (field 3): expected 2, found 3\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"one\nline", "\"one\nline\""},
        {u"caf\u00e9"_qs, "caf\xC3\xA9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvField(c.Text), c.Field) << c.Text.toStdString();
}

// Writes the check results into memory through a QBuffer over bytes, so the CSV can be compared
// without a file; the EXPECT checks that the writer reported success.
QByteArray CheckResultsOf(const QStringList& ATexts) {
    const TRecordLines lines = LinesOf(ATexts);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TExportSink sink(buffer);
    EXPECT_TRUE(WriteCheckResults(lines, SharedMatrices(), sink));
    return bytes;
}

// A record of every kind: matching; a field too short; two fields off in
// opposite directions (the record's length matches, its fields do not); too
// short to name a segment; naming none.
TEST(CheckResultsTest, ARowPerRecordWithTheFieldsThatDiffer) {
    const TSegmentMatrices& m = SharedMatrices();
    // Builds field values that fit the zero-report layout exactly, then joins them into a
    // fixed-width record of 51 characters.
    QStringList zero = RecordBuilder::FieldsOf(m.MTZeroMatrix, {"    ", "0"});
    const QString matching = RecordBuilder::Fixed(zero);
    // Dropping one character from field 11 turns 8 into 7 and the record's length into 50, so both
    // the length and the field disagree.
    zero[10].chop(1);
    const QString tooShort = RecordBuilder::Fixed(zero);
    QStringList delimited = RecordBuilder::FieldsOf(m.MTZeroMatrix, {"    ", "0"});
    // Field 9 gains a character and field 10 loses one, so the record keeps its total length of 51
    // and is judged match, yet both fields are still listed as differing.
    delimited[8] += u'1';
    delimited[9].chop(1);
    const QString evened = RecordBuilder::Delimited(delimited);
    const QByteArray csv = CheckResultsOf({matching, tooShort, evened, "abc", "Q2345678"});
    const QByteArray expected =
        "Line,Segment Type,Expected Length,Actual Length,Verdict,Differing Fields\r\n"
        "1,Zero-Report,51,51,match,\r\n"
        "2,Zero-Report,51,50,mismatch,\"Activity Date (field 11): expected 8, found 7\"\r\n"
        "3,Zero-Report,51,51,match,\"Zero Report Month (field 9): expected 2, found 3; "
        "Zero Report Year (field 10): expected 4, found 3\"\r\n"
        "4,Unknown,0,0,none,\r\n"
        "5,Unknown,0,8,mismatch,\"Extra Data (field 1): expected 0, found 8\"\r\n";
    EXPECT_EQ(csv.toStdString(), expected.toStdString());
}

// One CSV record: its fields, unquoted.
QStringList ParseCsvRow(const QByteArray& ARow) {
    // Splits one CSV row: a doubled quote inside quotes gives one quote, a lone quote toggles
    // quoting and commas split only outside quotes; e.g. "x,""y""",z yields x,"y" and z.
    QStringList fields;
    QByteArray field;
    bool quoted = false;
    for (qsizetype i = 0; i < ARow.size(); ++i) {
        const char c = ARow[i];
        if (quoted && c == '"' && i + 1 < ARow.size() && ARow[i + 1] == '"')
            field += ARow[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted) {
            fields << QString::fromUtf8(field);
            field.clear();
        } else
            field += c;
    }
    // The last field is added after the loop, so an empty row yields one empty field, as a CSV row
    // with an empty final column needs.
    fields << QString::fromUtf8(field);
    return fields;
}

// What quillon-check --json says of a record, as the CSV writes it.
QStringList CsvRowOfJson(const QJsonObject& ARecord) {
    // Rebuilds the CSV row's six columns from one JSON record, listing only fields whose value
    // length differs from their width, numbered from 1 in JSON order and joined with "; ".
    QStringList differing;
    const QJsonArray fields = ARecord["fields"].toArray();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QJsonObject field = fields[i].toObject();
        const int width = field["width"].toInt();
        const qsizetype found = field["value"].toString().size();
        // E.g. width 8 and a 7-character value give "Activity Date (field 11): expected 8, found
        // 7" when that field is the eleventh.
        if (found != width)
            differing << QStringLiteral("%1 (field %2): expected %3, found %4")
                             .arg(field["name"].toString())
                             .arg(i + 1)
                             .arg(width)
                             .arg(found);
    }
    return {QString::number(ARecord["line"].toInteger()),
            ARecord["title"].toString(),
            QString::number(ARecord["expected"].toInteger()),
            QString::number(ARecord["actual"].toInteger()),
            ARecord["verdict"].toString(),
            differing.join(u"; ")};
}

// The check results and quillon-check --json judge every record alike: the
// sample, and a file of every kind of record with faults of every kind.
TEST(CheckResultsTest, SayWhatQuillonCheckSays) {
    QTemporaryDir dir;
    const TSegmentMatrices& m = SharedMatrices();
    QStringList made;
    // Three layouts, each written in both fixed and delimited form: correct, with field 6
    // lengthened by a comma and quotes (which also makes the CSV quote it), and with the last
    // field missing.
    for (const TMatrixArray* matrix : {&m.MTVictimMatrix, &m.GAUCRIncident, &m.GAFVClearance}) {
        const QStringList head = matrix == &m.MTVictimMatrix  ? QStringList{"    ", "4"}
                                 : matrix == &m.GAUCRIncident ? QStringList{"G"}
                                                              : QStringList{"X"};
        QStringList fields = RecordBuilder::FieldsOf(*matrix, head);
        made << RecordBuilder::Fixed(fields) << RecordBuilder::Delimited(fields);
        fields[5] += QStringLiteral(", \"x\"");
        made << RecordBuilder::Fixed(fields) << RecordBuilder::Delimited(fields);
        fields.removeLast();
        made << RecordBuilder::Fixed(fields) << RecordBuilder::Delimited(fields);
    }
    // An empty line, a line of blanks and a line naming no segment cover the records that no
    // layout describes.
    made << ""
         << "     "
         << "no segment at all";
    // Lines are joined by CR LF with no line end after the last, and the file starts with the
    // UTF-8 byte order mark.
    const QString madePath = WriteTestFile(dir, QStringLiteral("made.txt"),
                                           made.join(u"\r\n").toUtf8().prepend("\xEF\xBB\xBF"));

    for (const QString& path : {QStringLiteral(QUILLON_SAMPLE), madePath}) {
        QProcess check;
        check.start(QStringLiteral(QUILLON_CHECK), {QStringLiteral("--json"), path});
        ASSERT_TRUE(check.waitForFinished(30000));
        // Splitting on the newline leaves an empty last element when the output ends with one, as
        // the CSV split below also does.
        const QList<QByteArray> json = check.readAllStandardOutput().split('\n');

        // The records are read through ReadRecordLines, so both sides judge the same decoded
        // lines.
        QList<QByteArray> csv = CheckResultsOf(TextsOf(ReadRecordLines(path))).split('\n');
        csv.removeFirst(); // the header
        // With the header gone, both lists hold one element per record plus the empty one after
        // the last newline, so equal sizes mean equal record counts.
        ASSERT_EQ(csv.size(), json.size()) << path.toStdString();
        ASSERT_GT(csv.size(), 1);
        // The last, empty element of each list is skipped.
        for (qsizetype i = 0; i + 1 < csv.size(); ++i) {
            // Each CSV row ends in CR LF, so splitting on LF leaves a CR that must be removed
            // before parsing.
            ASSERT_TRUE(csv[i].endsWith('\r'));
            EXPECT_EQ(ParseCsvRow(csv[i].chopped(1)),
                      CsvRowOfJson(QJsonDocument::fromJson(json[i]).object()))
                << path.toStdString() << " line " << i + 1;
        }
    }
}

} // namespace
