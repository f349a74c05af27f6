/*
 * Checks that DetectEncoding picks an encoding and mark length from a file's leading bytes, that
 * Windows-1252 bytes decode to the right characters, and that Windows1252Code maps each of those
 * characters back to its byte.
 */
#include "platform/text/TextEncoding.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Wraps DecodeWindows1252Into so that a decode can be compared as a single value.
QString Windows1252(const QByteArray& ABytes) {
    QString text;
    DecodeWindows1252Into(ABytes, text);
    return text;
}

// Only a complete mark chooses UTF-8 or UTF-16. Anything else, including no bytes at all, falls
// back to Windows-1252 with a mark length of 0.
TEST(DetectEncoding, ByteOrderMarkChoosesTheEncoding) {
    struct TCase {
        QByteArray Head;
        TTextEncoding Encoding;
        qsizetype BomLength;
    } const cases[] = {
        {"\xEF\xBB\xBF"
         "a",
         TTextEncoding::Utf8, 3},
        {"\xFF\xFE"
         "a",
         TTextEncoding::Utf16LE, 2},
        {"\xFE\xFF", TTextEncoding::Utf16BE, 2},
        {"\xEF\xBB", TTextEncoding::Windows1252, 0}, // half a mark is text
        {"abc", TTextEncoding::Windows1252, 0},
        {"", TTextEncoding::Windows1252, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Head.toHex().toStdString());
        const TDetectedEncoding detected = DetectEncoding(c.Head);
        EXPECT_EQ(detected.Encoding, c.Encoding);
        EXPECT_EQ(detected.BomLength, c.BomLength);
    }
}

// Each byte from 0x80 to 0x9F becomes exactly one character, so text[i] belongs to byte 0x80 + i.
TEST(Windows1252, CoversTheWholeHighRange) {
    QByteArray bytes;
    for (int b = 0x80; b <= 0x9F; ++b)
        bytes.append(char(b));
    const QString text = Windows1252(bytes);
    ASSERT_EQ(text.size(), 32);
    EXPECT_EQ(text[0], QChar(0x20AC));    // euro sign
    EXPECT_EQ(text[0x19], QChar(0x2122)); // trade mark
    EXPECT_EQ(text[0x1F], QChar(0x0178)); // Y with diaeresis
    // The five bytes the code page leaves open stand for themselves.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text[b - 0x80], QChar(b));
    EXPECT_EQ(Windows1252("\xA0\xFF"), u"\u00A0\u00FF"_qs);
    // Sixteen plain bytes come before the high byte, so the mapping is checked after a long run
    // too.
    EXPECT_EQ(Windows1252("0123456789abcdef\x80"), u"0123456789abcdef\u20AC"_qs);
}

TEST(Windows1252Code, IsTheInverseOfDecoding) {
    // Every byte round-trips, which also means that no two bytes decode to the same character.
    for (int byte = 0; byte < 256; ++byte) {
        const QString text = Windows1252(QByteArray(1, char(byte)));
        EXPECT_EQ(Windows1252Code(text[0].unicode()), byte);
    }
    // A character that no byte decodes to gives -1.
    EXPECT_EQ(Windows1252Code(0x0100), -1);
    EXPECT_EQ(Windows1252Code(0x2028), -1);
}

} // namespace
