#pragma once

#include "platform/text/LineSplitter.h"
#include "platform/text/TextEncoding.h"
#include "platform/text/TextFile.h"

#include <QByteArray>
#include <QString>
#include <optional>

// A run of whole lines of a text file, kept as the file's own bytes: pieces
// can be decoded and split apart from each other, on several threads at once,
// and their lines still come out as those of the whole file, numbered alike.
struct TLinePiece {
    QByteArray Bytes; // begins a line; ends one too, unless the piece is the last
    TTextEncoding Encoding = TTextEncoding::Windows1252;
    qint64 FirstLine = 1; // the number of the piece's first line in the file
    bool Last = false;    // the text ends in this piece, at its end or at a NUL in it
};

// Cuts a file into line pieces of about PieceBytes each (a line longer than
// that makes a longer piece). From a pipe, a piece comes as soon as a line
// has ended, without waiting for the piece to fill. Read errors raise
// EFOpenError; lines that a piece had already brought stay valid.
class TLinePieceReader {
public:
    TLinePieceReader(TTextFileReader& AReader, qsizetype APieceBytes)
        : FReader(AReader), FPieceBytes(APieceBytes) {}

    // Replaces Out with the next piece; false once the text has ended. The
    // memory of Out's bytes is reused: hand in a spent piece to save
    // allocating fresh memory for every piece.
    bool Next(TLinePiece& AOut);

private:
    qsizetype UnitBytes() const;
    void ReadMore(QByteArray& ABytes);
    void DropAtStart(QByteArray& ABytes, qsizetype ACount, qsizetype& AScanFrom);

    TTextFileReader& FReader;
    qsizetype FPieceBytes;
    std::optional<TTextEncoding> FEncoding; // known once the byte-order mark has been judged
    QByteArray FCarry;                      // the start of a line the last piece did not hold
    bool FAfterCR = false; // the last piece ended in CR: a leading LF belongs to it
    bool FEnded = false;
    qint64 FNextLine = 1;
};

// The text of Piece, decoded into Out (whose memory is reused).
void DecodePiece(const TLinePiece& APiece, QString& AOut);

// Hands each line of Piece to onLine, as a view valid only during the call,
// decoding into Text (reused from piece to piece).
template <class OnLine>
void ForEachPieceLine(const TLinePiece& APiece, QString& AText, OnLine&& AOnLine) {
    DecodePiece(APiece, AText);
    TLineSplitter splitter;
    splitter.Feed(AText, AOnLine);
    splitter.Finish(AOnLine);
}

// As ForEachPieceLine, but the lines of a Windows-1252 piece come as its own
// bytes (QByteArrayView, each byte a character), undecoded: for a reader that
// looks at no more than the lengths and a few ASCII characters of most lines.
// The lines of other pieces come decoded (QStringView).
template <class OnLine>
void ForEachPieceLineAsStored(const TLinePiece& APiece, QString& AText, OnLine&& AOnLine) {
    if (APiece.Encoding == TTextEncoding::Windows1252)
        ForEachLine(QByteArrayView(APiece.Bytes), AOnLine);
    else
        ForEachPieceLine(APiece, AText, AOnLine);
}
