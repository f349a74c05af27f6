/*
 * Checks that every way of splitting text into lines gives the same lines from one shared table of
 * cases. Split runs a case either whole, through ForEachLine, or fed in slices to a TLineSplitter
 * over UTF-16 views or a TByteLineSplitter over single-byte views, with Finish closing the feed.
 * Whole texts are also checked through SplitLines.
 */
#include "platform/text/LineSplitter.h"
#include "tests/support/QtPrinters.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <type_traits>

namespace {

struct TCase {
    const char* Label;
    QString Text;
    QStringList Lines;
};

// A function-local static, built once and shared by both tests.
const QList<TCase>& Cases() {
    static const QList<TCase> cases = {
        {"empty text", "", {}},
        {"one line", "abc", {"abc"}},
        {"final break adds no line", "a\r\nb\r\n", {"a", "b"}},
        {"CR only", "a\rb\rc\r", {"a", "b", "c"}},
        {"LF only", "a\nb\nc\n", {"a", "b", "c"}},
        {"mixed breaks", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"blank line in the middle", "a\r\n\r\nb", {"a", "", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"a lone break is one empty line", "\n", {""}},
        {"two breaks", "\r\n\r\n", {"", ""}},
        {"NUL ends the text", QString::fromLatin1("ab\0cd\nef", 8), {"ab"}},
        {"NUL after a break", QString::fromLatin1("ab\n\0cd", 6), {"ab"}},
        {"NUL first", QString::fromLatin1("\0ab", 3), {}},
        {"spaces are kept", "  a  \n ", {"  a  ", " "}},
        {"characters beyond ASCII are kept",
         u"caf\u00E9\r\n\u00FF"_qs,
         {u"caf\u00E9"_qs, u"\u00FF"_qs}},
    };
    return cases;
}

// The lines of Text split whole, or fed Piece characters at a time: as
// UTF-16, or as single-byte text, each character one byte (the cases are
// Latin-1).
template <class TSplitter> QStringList Split(const QString& AText, qsizetype APiece = 0) {
    using TView = typename TSplitter::TView;
    QStringList lines;
    // The view type picks how a line becomes a QString: bytes through Latin-1, UTF-16 views by
    // copy.
    const auto keep = [&](TView ALine) {
        if constexpr (std::is_same_v<TView, QByteArrayView>)
            lines.append(QString::fromLatin1(ALine));
        else
            lines.append(ALine.toString());
    };
    // toLatin1 keeps one byte per character only because every case stays within Latin-1.
    const auto text = [&] {
        if constexpr (std::is_same_v<TView, QByteArrayView>)
            return AText.toLatin1();
        else
            return AText;
    }();
    // APiece of zero means split the whole text in one call.
    if (APiece == 0) {
        ForEachLine(TView(text), keep);
        return lines;
    }
    TSplitter splitter;
    // The last slice takes what is left. For example, 8 characters in pieces of 3 give slices of
    // 3, 3 and 2.
    for (qsizetype at = 0; at < text.size(); at += APiece)
        splitter.Feed(TView(text).sliced(at, std::min(APiece, text.size() - at)), keep);
    // Called once, after the last slice. Only then is the splitter told that no more text follows,
    // so a final line without a break, like "abc", can be delivered.
    splitter.Finish(keep);
    return lines;
}

TEST(LineRule, SplitsWholeTexts) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(SplitLines(c.Text), c.Lines);
        EXPECT_EQ(Split<TLineSplitter>(c.Text), c.Lines);
        EXPECT_EQ(Split<TByteLineSplitter>(c.Text), c.Lines);
    }
}

// Text read in pieces must split exactly like the whole, wherever the pieces
// are cut: inside a line, between CR and LF, right after a NUL.
TEST(LineRule, SplitsTextArrivingInPieces) {
    for (const TCase& c : Cases()) {
        // Pieces of 1 to 3 cut every case at each boundary. For example, "a\r\nb\r\n" in pieces of
        // 2 becomes "a\r", "\nb" and "\r\n", so a CR at a piece's end must join the LF that opens
        // the next piece.
        for (qsizetype piece = 1; piece <= 3; ++piece) {
            SCOPED_TRACE(std::string(c.Label) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(Split<TLineSplitter>(c.Text, piece), c.Lines);
            EXPECT_EQ(Split<TByteLineSplitter>(c.Text, piece), c.Lines);
        }
    }
}

} // namespace
