// Feeds arbitrary bytes to the text decoder and the line rule cut into
// arbitrary pieces, and checks what must hold for any input: the pieces
// decode to the text of the whole and split into its lines, the whole agrees
// with Qt's own decoding wherever that is right, and any bytes taken as a file
// name come back unchanged. Windows-1252 split undecoded gives the same lines.
//
// Input: one byte choosing the encoding, one byte counting the piece lengths
// that follow (each one byte, used in turn, 0 to 7), then the bytes to decode.

#include "platform/text/FileNames.h"
#include "platform/text/LineSplitter.h"
#include "platform/text/TextDecoder.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool Condition) {
    if (!Condition)
        std::abort();
}

QString DecodeWhole(TTextEncoding Encoding, QByteArrayView Bytes) {
    TTextDecoder decoder(Encoding);
    QString text;
    decoder.DecodeInto(Bytes, text);
    decoder.FinishInto(text);
    return text;
}

// Hands Bytes on in pieces of Lengths, used in turn (at least one is not 0).
template <class OnPiece>
void CutIntoPieces(QByteArrayView Bytes, const std::vector<qsizetype>& Lengths, OnPiece&& onPiece) {
    qsizetype at = 0;
    for (size_t i = 0; at < Bytes.size(); ++i) {
        const qsizetype size = std::min(Lengths[i % Lengths.size()], Bytes.size() - at);
        onPiece(Bytes.sliced(at, size));
        at += size;
    }
}

struct TPieces {
    QString Text;
    QStringList Lines;
};

TPieces DecodeInPieces(TTextEncoding Encoding, QByteArrayView Bytes,
                       const std::vector<qsizetype>& Lengths) {
    TTextDecoder decoder(Encoding);
    TLineSplitter splitter;
    TPieces pieces;
    const auto keep = [&](QStringView line) { pieces.Lines.append(line.toString()); };
    QString piece;
    CutIntoPieces(Bytes, Lengths, [&](QByteArrayView bytes) {
        piece.clear();
        decoder.DecodeInto(bytes, piece);
        pieces.Text += piece;
        splitter.Feed(piece, keep);
    });
    piece.clear();
    decoder.FinishInto(piece);
    pieces.Text += piece;
    splitter.Feed(piece, keep);
    splitter.Finish(keep);
    return pieces;
}

// Single-byte text split as it is stored, each line decoded only then.
QStringList SplitStoredInPieces(QByteArrayView Bytes, const std::vector<qsizetype>& Lengths) {
    TByteLineSplitter splitter;
    QStringList lines;
    const auto keep = [&](QByteArrayView line) {
        QString text;
        DecodeWindows1252Into(line, text);
        lines.append(text);
    };
    CutIntoPieces(Bytes, Lengths, [&](QByteArrayView bytes) { splitter.Feed(bytes, keep); });
    splitter.Finish(keep);
    return lines;
}

// Qt decodes a whole, complete input as we do; only at the end of the input,
// or of a piece, does it go its own way. A byte-order mark at the start is
// text here (U+FEFF): the decoder is handed the bytes after the file's own
// mark, and a second one belongs to the text. Qt is told to keep it too.
void CompareWithQt(TTextEncoding Encoding, QByteArrayView Bytes, const QString& Text) {
    if (Encoding == TTextEncoding::Utf8) {
        QByteArray complete = Bytes.toByteArray() + "\n";
        QStringDecoder qt(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        Require(DecodeWhole(Encoding, complete) == QString(qt(complete)));
    } else if (Encoding != TTextEncoding::Windows1252 && Bytes.size() % 2 == 0) {
        QStringDecoder qt(Encoding == TTextEncoding::Utf16LE ? QStringDecoder::Utf16LE
                                                             : QStringDecoder::Utf16BE,
                          QStringDecoder::Flag::ConvertInitialBom);
        Require(Text == QString(qt(Bytes)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 2)
        return 0;
    const auto encoding = TTextEncoding(Data[0] % 4);
    const size_t lengthCount = std::min<size_t>(Data[1] % 8, Size - 2);
    std::vector<qsizetype> lengths;
    for (size_t i = 0; i < lengthCount; ++i)
        lengths.push_back(Data[2 + i] % 8);
    lengths.push_back(1); // pieces of 0 bytes are allowed, but the cutting must go on
    const QByteArrayView bytes(reinterpret_cast<const char*>(Data) + 2 + lengthCount,
                               qsizetype(Size - 2 - lengthCount));

    const QString whole = DecodeWhole(encoding, bytes);
    const TPieces pieces = DecodeInPieces(encoding, bytes, lengths);
    Require(pieces.Text == whole);
    Require(pieces.Lines == SplitLines(whole));
    if (encoding == TTextEncoding::Windows1252)
        Require(SplitStoredInPieces(bytes, lengths) == pieces.Lines);
    CompareWithQt(encoding, bytes, whole);
    Require(EncodeFileName(DecodeFileName(bytes)) == bytes);
    return 0;
}
