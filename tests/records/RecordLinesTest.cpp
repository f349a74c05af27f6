#include "records/RecordLines.h"

#include "platform/errors/Exception.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList AllLines(const TRecordLines& ALines) {
    QStringList all;
    for (qsizetype i = 0; i < ALines.Count(); ++i)
        all << ALines.Line(i);
    return all;
}

struct TStoreCase {
    const char* Name;
    QStringList Lines;
    bool Wide; // some character has no one-byte code
};

class RecordLinesStore : public ::testing::TestWithParam<TStoreCase> {};

// Lines come back exactly as they went in, whichever way they are held.
TEST_P(RecordLinesStore, GivesBackEveryLineUnchanged) {
    TRecordLines lines;
    for (const QString& line : GetParam().Lines)
        lines.Append(line);
    EXPECT_EQ(AllLines(lines), GetParam().Lines);
    EXPECT_EQ(lines.IsWide(), GetParam().Wide);
    for (qsizetype i = 0; i < lines.Count(); ++i)
        EXPECT_EQ(lines.LineLength(i), GetParam().Lines[i].size());
}

INSTANTIATE_TEST_SUITE_P(
    Characters, RecordLinesStore,
    ::testing::Values(TStoreCase{"Ascii", {"    1abc", "", "G|x|"}, false},
                      TStoreCase{"Latin1", {u"caf\u00e9 \u00fa\u00ff"_qs}, false},
                      // Windows-1252's own characters in 0x80..0x9F still take one byte.
                      TStoreCase{"Cp1252", {u"\u20ac 5 \u2019quoted\u2019 \u0178"_qs}, false},
                      // The codes the code page leaves undefined hold their C1 controls.
                      TStoreCase{"UndefinedCodes", {u"a\u0081b\u009d"_qs}, false},
                      // A C1 control whose code Windows-1252 gives to another character has none.
                      TStoreCase{"OtherC1", {u"a\u0080b"_qs}, true},
                      // A line with a character outside the code page turns the store wide;
                      // the lines before it keep their text.
                      TStoreCase{"WidenedHalfWay",
                                 {u"\u20ac first"_qs, u"second \u4e2d"_qs, u"third \u00e9"_qs, ""},
                                 true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A file's lines are held at about one byte per character, not as a list of
// strings: that is what lets a million records fit in memory.
TEST(RecordLinesFile, HoldsAnAsciiFileInAboutItsOwnSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QByteArray text;
    const QByteArray line = QByteArray("    1") + QByteArray(91, 'x') + "\r\n";
    while (text.size() < (4 << 20))
        text += line;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    const TRecordLines lines = ReadRecordLines(path);
    ASSERT_EQ(lines.Count(), text.size() / line.size());
    EXPECT_EQ(lines.Line(lines.Count() - 1), QString::fromLatin1(line.chopped(2)));
    EXPECT_FALSE(lines.IsWide());
    const qsizetype offsets = lines.Count() * qsizetype(sizeof(qsizetype));
    EXPECT_LE(lines.MemoryUsed(), text.size() + offsets);
}

TEST(RecordLinesFile, DecodesByByteOrderMarkAndSplitsByTheLineRule) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utf16.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xFF\xFE", 2));
    const QString text = u"G\u4e2d\r\n\rlast\n"_qs;
    file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    file.close();

    EXPECT_EQ(AllLines(ReadRecordLines(path)), (QStringList{u"G\u4e2d"_qs, "", "last"}));
}

TEST(RecordLinesFile, MissingFileRaisesTheFileError) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absent.txt"));
    try {
        ReadRecordLines(path);
        FAIL() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
    }
}

} // namespace
