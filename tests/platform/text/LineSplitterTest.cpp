#include "platform/text/LineSplitter.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
    const char* Label;
    QString Text;
    QStringList Lines;
};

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
    };
    return cases;
}

TEST(LineRule, SplitsWholeTexts) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(SplitLines(c.Text), c.Lines);
    }
}

// Text read in pieces must split exactly like the whole, wherever the pieces
// are cut: inside a line, between CR and LF, right after a NUL.
TEST(LineRule, SplitsTextArrivingInPieces) {
    for (const TCase& c : Cases()) {
        for (qsizetype piece = 1; piece <= 3; ++piece) {
            SCOPED_TRACE(std::string(c.Label) + ", pieces of " + std::to_string(piece));
            QStringList lines;
            TLineSplitter splitter;
            const auto keep = [&](QStringView line) { lines.append(line.toString()); };
            for (qsizetype at = 0; at < c.Text.size(); at += piece)
                splitter.Feed(QStringView(c.Text).mid(at, piece), keep);
            splitter.Finish(keep);
            EXPECT_EQ(lines, c.Lines);
        }
    }
}

} // namespace
