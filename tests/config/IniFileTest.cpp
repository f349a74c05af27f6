/*
 * Tests ReadIniValues, which reads several (section, key) pairs from one settings file at once. It
 * returns the values in the order they were asked for, with nothing for a pair it does not find.
 * ParseIniInteger is tested for the integer forms a value may take. The reading cases cover
 * byte-order marks and the Windows-1252 fallback, trimming, comments, repeated sections and keys,
 * a NUL that ends the text, and large files read in chunks. Files live on the fake machine, except
 * in the POSIX test, which reads a real path.
 */
#include "config/IniFile.h"
#include "platform/os/PosixOsServices.h"
#include "tests/config/FakeMachine.h"

#include <QRandomGenerator>

namespace {

// Builds a UTF-16 body after its byte-order mark by splitting each code unit into a high and a low
// byte, written in the order the mark announces. Example: 'A' (0x0041) becomes 41 00 little-endian
// and 00 41 big-endian.
QByteArray Utf16(const QString& AText, bool ABigEndian) {
    QByteArray bytes(ABigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
    for (const QChar c : AText) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(ABigEndian ? high : low).append(ABigEndian ? low : high);
    }
    return bytes;
}

struct TReadingCase {
    const char* What;
    QByteArray Content;
    // nullopt means the key was not found, while an empty QString means it was found with an empty
    // value.
    std::optional<QString> HelpPath; // [Paths] HelpPath
};

using IniReading = FakeMachine;

TEST_F(IniReading, FollowsTheReadingRules) {
    const QString umlautText = Q("[Paths]\r\nHelpPath=C:\\Hilfe\u00e4\u20ac\r\n");
    // Without a byte-order mark the bytes are read as Windows-1252, so the same two characters
    // take one byte each there. An empty first value still wins over a later one, and a header
    // missing its "]" leaves the previous section open.
    const TReadingCase cases[] = {
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF[Paths]\r\nHelpPath=C:\\Hilfe\xC3\xA4\xE2\x82\xAC\r\n",
         Q("C:\\Hilfe\u00e4\u20ac")},
        {"UTF-16 LE byte-order mark", Utf16(umlautText, false), Q("C:\\Hilfe\u00e4\u20ac")},
        {"UTF-16 BE byte-order mark", Utf16(umlautText, true), Q("C:\\Hilfe\u00e4\u20ac")},
        {"no mark: Windows-1252", "[Paths]\nHelpPath=C:\\Hilfe\xE4\x80\n",
         Q("C:\\Hilfe\u00e4\u20ac")},
        {"blanks and controls trimmed, inner blanks kept",
         " \t[ Paths ]\x01\n \t HelpPath \t =  a  b \t\x02\r\n", Q("a  b")},
        {"comment lines are skipped", "[Paths]\n;HelpPath=one\n  ; HelpPath=two\nHelpPath=three",
         Q("three")},
        {"lines before the first section are ignored", "HelpPath=early\n[Paths]\n", std::nullopt},
        {"a repeated section is ignored", "[Paths]\nLogPath=a\n[Other]\n[paths]\nHelpPath=b\n",
         std::nullopt},
        {"the first of a repeated key wins", "[Paths]\nHelpPath=first\nHelpPath=second\n",
         Q("first")},
        {"names match in any letter case", "[PATHS]\nhelppath=x\n", Q("x")},
        {"the value is all after the first =", "[Paths]\nHelpPath==a=b;c=\n", Q("=a=b;c=")},
        {"a line without = matches no key", "[Paths]\nHelpPath\nHelpPath=y\n", Q("y")},
        {"a broken header opens no section", "[Paths]\n[Paging\nHelpPath=x\n", Q("x")},
        {"an empty value is present", "[Paths]\nHelpPath=\nHelpPath=later\n", Q("")},
        {"a key of another section", "[Server]\nHelpPath=x\n", std::nullopt},
        {"a NUL ends the text", QByteArrayLiteral("[Paths]\nLogPath=a\0\nHelpPath=b\n"),
         std::nullopt},
        {"CR alone breaks lines", "[Paths]\rHelpPath=x\r", Q("x")},
        {"empty file", "", std::nullopt},
    };
    // Each case rewrites the same path, so every read sees only that case's content.
    for (const TReadingCase& c : cases) {
        Os.AddFile(Q("C:\\S.ini"), c.Content);
        const auto values = ReadIniValues(Q("C:\\S.ini"), {{Q("Paths"), Q("HelpPath")}});
        EXPECT_EQ(values.at(0), c.HelpPath) << c.What;
    }
}

TEST_F(IniReading, ANameThatIsNoFileReadsAsEmpty) {
    // A folder and an empty name read like a missing file: there is no error, only an absent
    // value.
    Os.AddFolder(Q("C:\\Folder.ini"));
    for (const char* name : {"C:\\Missing.ini", "C:\\Folder.ini", ""})
        EXPECT_EQ(ReadIniValues(Q(name), {{Q("Paths"), Q("HelpPath")}}).at(0), std::nullopt)
            << name;
}

TEST_F(IniReading, BinaryContentGivesASaneResult) {
    // Fills a mebibyte with random bytes in front of one real section. The fixed seed makes a
    // failure repeat.
    QByteArray noise(1 << 20, '\0');
    QRandomGenerator random(4);
    for (char& byte : noise)
        byte = char(random.bounded(1, 256)); // no NUL, which would end the text
    Os.AddFile(Q("C:\\Noise.ini"), noise + "\n[DataProvider]\nConnStr=found\n");
    EXPECT_EQ(ReadIniValues(Q("C:\\Noise.ini"), {{Q("DataProvider"), Q("ConnStr")}}).at(0),
              Q("found"));
}

TEST_F(IniReading, KeysAcrossManyReadChunksAndALineLongerThanAChunkAreRead) {
    // The file is read a mebibyte at a time: keys straddle chunk ends and one
    // line spans several chunks.
    const qsizetype chunk = 1 << 20;
    QByteArray big = "[Paths]\n";
    int keys = 0;
    // Adds numbered keys until the text passes three chunks, so the last key, Key<keys-1>, lies
    // past the third chunk boundary.
    while (big.size() < 3 * chunk)
        big += "Key" + QByteArray::number(keys++) + "=some value of the key\n";
    // This single line is longer than three chunks, so it crosses at least three chunk ends.
    big += "[Single]\nLine=" + QByteArray(3 * chunk, 'x'); // no break inside
    big += "\n[DataProvider]\nConnStr=found\n";
    Os.AddFile(Q("C:\\Big.ini"), big);

    // ConnStr comes later in the file but is asked for first, so the results follow the request's
    // order, not the file's.
    const auto values = ReadIniValues(Q("C:\\Big.ini"), {{Q("DataProvider"), Q("ConnStr")},
                                                         {Q("Paths"), Q("Key%1").arg(keys - 1)}});
    EXPECT_EQ(values.at(0), Q("found"));
    EXPECT_EQ(values.at(1), Q("some value of the key"));
}

TEST(IniReadingPosix, AnUnreadableFileRaisesAClearError) {
    // A regular file by its type whose reading fails at once.
    try {
        // PresentPath gives the backslash form the reader takes, and the error message quotes the
        // POSIX path.
        ReadIniValues(TPosixOsServices::PresentPath(Q("/proc/self/mem")), {{Q("A"), Q("B")}});
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_TRUE(e.Message().startsWith(Q("Cannot read file \"/proc/self/mem\"."))) << e.what();
    }
}

TEST(ParseIniInteger, DecimalAndHexadecimal) {
    // A leading sign also applies to "$" and "0x" numbers. Results are 32-bit: "$FFFFFFFF" wraps
    // to -1, while "2147483648" and "$100000000" are rejected.
    const std::pair<const char*, std::optional<qint32>> cases[] = {
        {"1", 1},
        {"-1", -1},
        {"+7", 7},
        {"0x10", 16},
        {"0X1f", 31},
        {"$10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"0", 0},
        {"", std::nullopt},
        {"True", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"1.5", std::nullopt},
        {"12a", std::nullopt},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseIniInteger(Q(text)), value) << text;
}

} // namespace
