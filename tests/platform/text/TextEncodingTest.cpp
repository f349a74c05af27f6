#include "platform/text/TextEncoding.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<int> Values) {
    QByteArray bytes;
    for (int v : Values)
        bytes.append(char(v));
    return bytes;
}

TEST(DecodeText, ByteOrderMarkChoosesTheEncoding) {
    struct TCase {
        const char* Label;
        QByteArray Bytes;
        QString Text;
    } const cases[] = {
        {"UTF-8", Bytes({0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xBA}), u"a\u00FA"_qs},
        {"UTF-16 LE", Bytes({0xFF, 0xFE, 'a', 0, 0xFA, 0}), u"a\u00FA"_qs},
        {"UTF-16 BE", Bytes({0xFE, 0xFF, 0, 'a', 0, 0xFA}), u"a\u00FA"_qs},
        {"mark only", Bytes({0xEF, 0xBB, 0xBF}), QString()},
        {"a second mark is text", Bytes({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}), u"\uFEFF"_qs},
        {"no mark: Windows-1252", Bytes({'a', 0xFA, 0xE9}), u"a\u00FA\u00E9"_qs},
        {"a special byte after plain ones", QByteArray("0123456789abcdef\x80"),
         u"0123456789abcdef\u20AC"_qs},
        {"half a mark is text", Bytes({0xEF, 0xBB}), u"\u00EF\u00BB"_qs},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(DecodeText(c.Bytes), c.Text);
    }
}

TEST(DecodeText, Windows1252CoversTheWholeHighRange) {
    QByteArray bytes;
    for (int b = 0x80; b <= 0x9F; ++b)
        bytes.append(char(b));
    const QString text = DecodeText(bytes);
    ASSERT_EQ(text.size(), 32);
    EXPECT_EQ(text[0], QChar(0x20AC));    // euro sign
    EXPECT_EQ(text[0x19], QChar(0x2122)); // trade mark
    EXPECT_EQ(text[0x1F], QChar(0x0178)); // Y with diaeresis
    // The five bytes the code page leaves open stand for themselves.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text[b - 0x80], QChar(b));
    EXPECT_EQ(DecodeText(Bytes({0xA0, 0xFF})), u"\u00A0\u00FF"_qs);
}

TEST(Windows1252Code, IsTheInverseOfDecoding) {
    for (int byte = 0; byte < 256; ++byte) {
        QString text;
        DecodeWindows1252Into(QByteArrayView(QByteArray(1, char(byte))), text);
        EXPECT_EQ(Windows1252Code(text[0].unicode()), byte);
    }
    EXPECT_EQ(Windows1252Code(0x0100), -1);
    EXPECT_EQ(Windows1252Code(0x2028), -1);
}

TEST(TextDecoder, CarriesSequencesSplitBetweenPieces) {
    const QByteArray utf8 = QString(u"\u00FA\u20AC\U0001F600x"_qs).toUtf8();
    TTextDecoder utf8Decoder(TTextEncoding::Utf8);
    QString out;
    for (char byte : utf8)
        utf8Decoder.DecodeInto(QByteArrayView(&byte, 1), out);
    EXPECT_EQ(out, u"\u00FA\u20AC\U0001F600x"_qs);

    const QByteArray utf16 = Bytes({'a', 0, 0xFA, 0});
    TTextDecoder utf16Decoder(TTextEncoding::Utf16LE);
    out.clear();
    utf16Decoder.DecodeInto(utf16.first(3), out);
    utf16Decoder.DecodeInto(utf16.sliced(3), out);
    EXPECT_EQ(out, u"a\u00FA"_qs);
}

} // namespace
