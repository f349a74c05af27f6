#include "platform/text/TextDecoder.h"
#include "tests/support/QtPrinters.h"

#include <QList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString Bad = QString(QChar::ReplacementCharacter);

struct TCase {
    const char* Label;
    QByteArray Bytes; // a whole file, byte-order mark and all
    QString Text;
};

const QList<TCase>& Cases() {
    static const QList<TCase> cases = {
        {"UTF-8",
         "\xEF\xBB\xBF"
         "a\xC3\xBA\xE2\x82\xAC",
         u"a\u00FA\u20AC"_qs},
        {"UTF-8, long runs of ASCII",
         "\xEF\xBB\xBF"
         "0123456789abcdefg\xC3\xBA"
         "0123456789abcdef\x80",
         u"0123456789abcdefg\u00FA0123456789abcdef\uFFFD"_qs},
        {"UTF-8, beyond 16 bits", "\xEF\xBB\xBF\xF0\x9F\x98\x80!", u"\U0001F600!"_qs},
        {"UTF-16 LE",
         QByteArray("\xFF\xFE"
                    "a\0\xFA\0\x3D\xD8\x00\xDE",
                    10),
         u"a\u00FA\U0001F600"_qs},
        {"UTF-16 BE", QByteArray("\xFE\xFF\0a\0\xFA", 6), u"a\u00FA"_qs},
        {"mark only", "\xEF\xBB\xBF", ""},
        {"a second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBF", u"\uFEFF"_qs},
        {"no mark: Windows-1252", "a\xFA\xE9\x80", u"a\u00FA\u00E9\u20AC"_qs},
        // Each byte that begins no character stands for itself alone.
        {"a bad byte before a break",
         "\xEF\xBB\xBF"
         "G\xE2\nA",
         "G" + Bad + "\nA"},
        {"a stray continuation byte",
         "\xEF\xBB\xBF"
         "a\x80"
         "b",
         "a" + Bad + "b"},
        {"a character cut short in the middle",
         "\xEF\xBB\xBF\xE2\x82"
         "b",
         Bad + Bad + "b"},
        {"an overlong form", "\xEF\xBB\xBF\xC0\xAF\xE0\x80\xAF", Bad.repeated(5)},
        {"an encoded surrogate", "\xEF\xBB\xBF\xED\xA0\x80", Bad.repeated(3)},
        {"beyond U+10FFFF", "\xEF\xBB\xBF\xF4\x90\x80\x80\xF5", Bad.repeated(5)},
        // The end of the file cuts a character short: one U+FFFD stands for it.
        {"a lone lead byte at the end",
         "\xEF\xBB\xBF"
         "12345678\xE2",
         "12345678" + Bad},
        {"three bytes of four at the end",
         "\xEF\xBB\xBF"
         "a\xF0\x9F\x98",
         "a" + Bad},
        {"an odd byte at the end of UTF-16",
         QByteArray("\xFF\xFE"
                    "a\0b",
                    5),
         "a" + Bad},
    };
    return cases;
}

TEST(DecodeText, DecodesWholeFiles) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(DecodeText(c.Bytes), c.Text);
    }
}

// Decodes Bytes fed to the decoder in the pieces that the cut points make.
QString DecodeInPieces(const QByteArray& ABytes, std::initializer_list<qsizetype> ACuts) {
    const TDetectedEncoding detected = DetectEncoding(ABytes);
    TTextDecoder decoder(detected.Encoding);
    QString text;
    qsizetype from = detected.BomLength;
    for (qsizetype cut : ACuts) {
        cut = std::clamp(cut, from, ABytes.size());
        decoder.DecodeInto(QByteArrayView(ABytes).sliced(from, cut - from), text);
        from = cut;
    }
    decoder.DecodeInto(QByteArrayView(ABytes).sliced(from), text);
    decoder.FinishInto(text);
    return text;
}

// However a file's bytes arrive (one read of a pipe may end anywhere), the
// text is that of the whole: a bad byte at the end of a piece must not take
// the byte after it along, nor a cut character be lost.
TEST(TextDecoder, PiecesDecodeLikeTheWhole) {
    QList<TCase> cases = Cases();
    cases.append({"a bad byte between well-formed ones", "\xEF\xBB\xBF\x20\xEF\xBB\xBF\xD2\x0A",
                  u" \uFEFF"_qs + Bad + "\n"});
    for (const TCase& c : cases) {
        for (qsizetype first = 0; first <= c.Bytes.size(); ++first) {
            for (qsizetype second = first; second <= c.Bytes.size(); ++second) {
                SCOPED_TRACE(std::string(c.Label) + ", cut at " + std::to_string(first) + " and " +
                             std::to_string(second));
                ASSERT_EQ(DecodeInPieces(c.Bytes, {first, second}), c.Text);
            }
        }
    }
}

} // namespace
