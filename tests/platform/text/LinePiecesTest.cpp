#include "platform/text/LinePieces.h"
#include "platform/text/TextDecoder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <type_traits>
#include <unistd.h>

namespace {

struct TNumberedLine {
    qint64 Number;
    QString Text;
    bool operator==(const TNumberedLine&) const = default;
};

void PrintTo(const TNumberedLine& ALine, std::ostream* AOut) {
    *AOut << ALine.Number << ": \"" << ALine.Text.toStdString() << '"';
}

// How a piece's lines are walked: decoded, or as stored where each byte is a
// character.
enum class TWalk { Decoded, AsStored };

// The lines of a file as the pieces bring them, numbered by the pieces. Each
// piece is handed back to the reader once spent, its memory to be filled again.
std::vector<TNumberedLine> LinesByPieces(TTextFileReader& AReader, qsizetype APieceBytes,
                                         TWalk AWalk) {
    TLinePieceReader pieces(AReader, APieceBytes);
    std::vector<TNumberedLine> lines;
    TLinePiece piece;
    QString text;
    while (pieces.Next(piece)) {
        qint64 number = piece.FirstLine;
        const auto keep = [&](auto ALine) {
            QString kept;
            if constexpr (std::is_same_v<decltype(ALine), QByteArrayView>)
                DecodeWindows1252Into(ALine, kept);
            else
                kept = ALine.toString();
            lines.push_back({number++, kept});
        };
        if (AWalk == TWalk::AsStored)
            ForEachPieceLineAsStored(piece, text, keep);
        else
            ForEachPieceLine(piece, text, keep);
    }
    return lines;
}

// The lines of the whole file decoded at once.
std::vector<TNumberedLine> LinesOfWhole(const QByteArray& ABytes) {
    std::vector<TNumberedLine> lines;
    for (const QString& line : SplitLines(DecodeText(ABytes)))
        lines.push_back({qint64(lines.size()) + 1, line});
    return lines;
}

class LinePieces : public ::testing::Test {
protected:
    void ExpectLikeTheWhole(const QByteArray& ABytes) {
        const QString name = WriteTestFile(Dir, "records.txt", ABytes);
        for (TWalk walk : {TWalk::Decoded, TWalk::AsStored})
            for (qsizetype pieceBytes : {1, 2, 3, 5, 8, 64}) {
                SCOPED_TRACE(testing::Message()
                             << "piece bytes " << pieceBytes << ", walk " << int(walk));
                TTextFileReader reader(name);
                EXPECT_EQ(LinesByPieces(reader, pieceBytes, walk), LinesOfWhole(ABytes));
            }
    }
    QTemporaryDir Dir;
};

TEST_F(LinePieces, BringTheLinesOfTheWholeFileNumberedAlike) {
    const QByteArray utf8Bom("\xEF\xBB\xBF");
    const QByteArray cases[] = {
        "",
        "\xEF\xBB\xBF",
        "one line",
        "a\rb\nc\r\nd\r\n\r\ne\n",
        "\r\n\r\n\n\r\r",
        QByteArray("ab\ncd\0ef\ngh", 11),                        // a NUL ends the text
        QByteArray("ab\r\0\ncd", 7),                             // even right after a CR
        "caf\xE9\r\n\x80\x9F\n",                                 // Windows-1252
        utf8Bom + "\xE2\x82\xAC\r\n\xE2\x82\n\xF0\x9F\x98\x80z", // bad bytes before a break
        utf8Bom + "ab\n\xF0\x9F\x98",                            // a character cut short by the end
        QByteArray("\xFF\xFE"
                   "a\0\r\0\n\0\r\0b\0\n\0\0\xD8",
                   16),                                 // UTF-16 LE, a half pair at the end
        QByteArray("\xFE\xFF\0a\0\r\0\r\0\n\0b\0", 14), // UTF-16 BE
        QByteArray("\xFE\xFF\0a\0\n\0", 7),             // an odd byte at the end
        QByteArray("\xFF\xFE"
                   "a\0\n\0b\0\0\0c\0",
                   12), // a NUL unit
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        ExpectLikeTheWhole(bytes);
    }
}

// Random texts of every encoding, made of the bytes that matter: breaks, NUL,
// pieces of characters and whole ones.
TEST_F(LinePieces, AgreeWithTheWholeOnRandomTexts) {
    const QByteArray heads[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    const char alphabet[] = {'a',    'b',    '\r',   '\n',   '\r',   '\n',  '\0',
                             '\xE2', '\x82', '\xAC', '\xC3', '\xFF', '\x9F'};
    std::mt19937 random(21);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes = heads[round % 4];
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i) {
            const char byte = alphabet[random() % sizeof alphabet];
            if (byte != '\0' || random() % 4 == 0) // a NUL now and then, not in every text
                bytes += byte;
        }
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        ExpectLikeTheWhole(bytes);
    }
}

// From a pipe a piece comes as soon as a line has ended, and a CR that ends
// one read still joins the LF that begins the next.
TEST_F(LinePieces, FromAPipeALineComesAsSoonAsItEnds) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    TTextFileReader reader(ends[0], QStringLiteral("pipe"));
    TLinePieceReader pieces(reader, 1 << 16);
    TLinePiece piece;
    QString text;
    const auto send = [&](const QByteArray& ABytes) {
        ASSERT_EQ(::write(ends[1], ABytes.constData(), size_t(ABytes.size())), ABytes.size());
    };

    send("first\rsec");
    ASSERT_TRUE(pieces.Next(piece));
    EXPECT_EQ(piece.Bytes, "first\r");
    EXPECT_EQ(piece.FirstLine, 1);
    EXPECT_FALSE(piece.Last);

    send("ond\r");
    ASSERT_TRUE(pieces.Next(piece));
    EXPECT_EQ(piece.Bytes, "second\r");
    EXPECT_EQ(piece.FirstLine, 2);

    send("\nthird");
    ::close(ends[1]);
    ASSERT_TRUE(pieces.Next(piece));
    EXPECT_EQ(piece.Bytes, "third");
    EXPECT_EQ(piece.FirstLine, 3);
    EXPECT_TRUE(piece.Last);
    EXPECT_FALSE(pieces.Next(piece));
    ::close(ends[0]);
}

} // namespace
