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

void Require(bool ACondition) {
    if (!ACondition)
        std::abort();
}

QString DecodeWhole(TTextEncoding AEncoding, QByteArrayView ABytes) {
    TTextDecoder decoder(AEncoding);
    QString text;
    decoder.DecodeInto(ABytes, text);
    decoder.FinishInto(text);
    return text;
}

// Hands Bytes on in pieces of Lengths, used in turn (at least one is not 0).
template <class OnPiece>
void CutIntoPieces(QByteArrayView ABytes, const std::vector<qsizetype>& ALengths,
                   OnPiece&& AOnPiece) {
    qsizetype at = 0;
    for (size_t i = 0; at < ABytes.size(); ++i) {
        const qsizetype size = std::min(ALengths[i % ALengths.size()], ABytes.size() - at);
        AOnPiece(ABytes.sliced(at, size));
        at += size;
    }
}

struct TPieces {
    QString Text;
    QStringList Lines;
};

TPieces DecodeInPieces(TTextEncoding AEncoding, QByteArrayView ABytes,
                       const std::vector<qsizetype>& ALengths) {
    TTextDecoder decoder(AEncoding);
    TLineSplitter splitter;
    TPieces pieces;
    const auto keep = [&](QStringView ALine) { pieces.Lines.append(ALine.toString()); };
    QString piece;
    CutIntoPieces(ABytes, ALengths, [&](QByteArrayView ABytes) {
        piece.clear();
        decoder.DecodeInto(ABytes, piece);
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
QStringList SplitStoredInPieces(QByteArrayView ABytes, const std::vector<qsizetype>& ALengths) {
    TByteLineSplitter splitter;
    QStringList lines;
    const auto keep = [&](QByteArrayView ALine) {
        QString text;
        DecodeWindows1252Into(ALine, text);
        lines.append(text);
    };
    CutIntoPieces(ABytes, ALengths, [&](QByteArrayView ABytes) { splitter.Feed(ABytes, keep); });
    splitter.Finish(keep);
    return lines;
}

// Qt decodes a whole, complete input as we do; only at the end of the input,
// or of a piece, does it go its own way. A byte-order mark at the start is
// text here (U+FEFF): the decoder is handed the bytes after the file's own
// mark, and a second one belongs to the text. Qt is told to keep it too.
void CompareWithQt(TTextEncoding AEncoding, QByteArrayView ABytes, const QString& AText) {
    if (AEncoding == TTextEncoding::Utf8) {
        QByteArray complete = ABytes.toByteArray() + "\n";
        QStringDecoder qt(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        Require(DecodeWhole(AEncoding, complete) == QString(qt(complete)));
    } else if (AEncoding != TTextEncoding::Windows1252 && ABytes.size() % 2 == 0) {
        QStringDecoder qt(AEncoding == TTextEncoding::Utf16LE ? QStringDecoder::Utf16LE
                                                              : QStringDecoder::Utf16BE,
                          QStringDecoder::Flag::ConvertInitialBom);
        Require(AText == QString(qt(ABytes)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    if (ASize < 2)
        return 0;
    const auto encoding = TTextEncoding(AData[0] % 4);
    const size_t lengthCount = std::min<size_t>(AData[1] % 8, ASize - 2);
    std::vector<qsizetype> lengths;
    for (size_t i = 0; i < lengthCount; ++i)
        lengths.push_back(AData[2 + i] % 8);
    lengths.push_back(1); // pieces of 0 bytes are allowed, but the cutting must go on
    const QByteArrayView bytes(reinterpret_cast<const char*>(AData) + 2 + lengthCount,
                               qsizetype(ASize - 2 - lengthCount));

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
