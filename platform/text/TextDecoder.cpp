/*
 * Turns bytes into UTF-16 piece by piece, dispatching on the encoding given at construction. The
 * UTF-8 and UTF-16 paths share one small buffer of kept-back bytes. Each call first completes what
 * the previous piece left there, then decodes the rest and keeps the new incomplete tail.
 * FinishInto must therefore follow the last DecodeInto to flush that buffer. DecodeText runs this
 * whole cycle once over a file's bytes, after skipping its byte-order mark.
 */
#include "platform/text/TextDecoder.h"

#include "platform/text/Utf8.h"

#include <algorithm>
#include <cstring>

namespace {

const uchar* BytesOf(QByteArrayView ABytes) {
    return reinterpret_cast<const uchar*>(ABytes.data());
}

char16_t* UnitsOf(QString& AText) {
    return reinterpret_cast<char16_t*>(AText.data());
}

} // namespace

void TTextDecoder::DecodeInto(QByteArrayView ABytes, QString& AOut) {
    switch (FEncoding) {
    case TTextEncoding::Windows1252:
        DecodeWindows1252Into(ABytes, AOut);
        break;
    case TTextEncoding::Utf8:
        DecodeUtf8Into(ABytes, AOut);
        break;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        DecodeUtf16Into(ABytes, AOut);
        break;
    }
}

void TTextDecoder::FinishInto(QString& AOut) {
    if (FPendingSize > 0)
        AOut.append(QChar::ReplacementCharacter);
    FPendingSize = 0;
}

// Appends after what is already kept. The callers below never keep more than three bytes in all,
// the room of FPending: at most a UTF-8 tail, an unfinished prefix shorter than four, or one odd
// UTF-16 byte.
void TTextDecoder::Keep(QByteArrayView ABytes) {
    std::memcpy(FPending.data() + FPendingSize, ABytes.data(), size_t(ABytes.size()));
    FPendingSize += ABytes.size();
}

qsizetype TTextDecoder::CompleteUtf8(QByteArrayView ABytes, char16_t*& AOut) {
    // Four bytes decide any sequence.
    std::array<uchar, 4> joined;
    // Worked example: with E2 82 kept and a piece starting AC 41, taken is 2 and joined begins E2
    // 82 AC. The length is 3, so the call returns 1, the one byte of the piece it consumed.
    const qsizetype taken = std::min(ABytes.size(), qsizetype(joined.size()) - FPendingSize);
    std::memcpy(joined.data(), FPending.data(), size_t(FPendingSize));
    std::memcpy(joined.data() + FPendingSize, ABytes.data(), size_t(taken));
    const qsizetype pending = FPendingSize;
    const int length = Utf8SequenceLength(joined.data(), pending + taken);
    if (length < 0) { // still unfinished: the whole piece was too short
        Keep(ABytes.first(taken));
        return taken;
    }
    FPendingSize = 0;
    if (length == 0) {
        // The kept bytes begin no character after all: each is a bad byte,
        // and the piece is decoded from its start.
        AOut = std::fill_n(AOut, pending, char16_t(0xFFFD));
        return 0;
    }
    AOut = DecodeUtf8(joined.data(), length, AOut, TBadByte::Replace);
    return length - pending;
}

void TTextDecoder::DecodeUtf8Into(QByteArrayView ABytes, QString& AOut) {
    const qsizetype start = AOut.size();
    // One unit per byte is enough room. Each kept byte may become one U+FFFD, and no sequence
    // yields more units than it has bytes. The final resize trims the text to what was written.
    AOut.resize(start + FPendingSize + ABytes.size());
    char16_t* const base = UnitsOf(AOut);
    char16_t* out = base + start;
    // This must run before Keep below. It empties FPending, or it swallows the whole piece while
    // the character is still unfinished, which leaves no tail to keep.
    if (FPendingSize > 0)
        ABytes = ABytes.sliced(CompleteUtf8(ABytes, out));
    const qsizetype tail = Utf8IncompleteTail(BytesOf(ABytes), ABytes.size());
    out = DecodeUtf8(BytesOf(ABytes), ABytes.size() - tail, out, TBadByte::Replace);
    Keep(ABytes.last(tail));
    AOut.resize(out - base);
}

void TTextDecoder::DecodeUtf16Into(QByteArrayView ABytes, QString& AOut) {
    const bool bigEndian = FEncoding == TTextEncoding::Utf16BE;
    const auto unit = [bigEndian](uchar AFirst, uchar ASecond) {
        return bigEndian ? char16_t(AFirst << 8 | ASecond) : char16_t(ASecond << 8 | AFirst);
    };
    const uchar* bytes = BytesOf(ABytes);
    const qsizetype size = ABytes.size();
    const qsizetype start = AOut.size();
    // Two bytes make one unit. A pending odd byte pairs with the piece's first byte, and an odd
    // byte left over at the end waits for the next piece.
    AOut.resize(start + (FPendingSize + size) / 2);
    char16_t* out = UnitsOf(AOut) + start;
    qsizetype i = 0;
    if (FPendingSize > 0 && size > 0) {
        *out++ = unit(FPending[0], bytes[0]);
        FPendingSize = 0;
        i = 1;
    }
    for (; i + 1 < size; i += 2)
        *out++ = unit(bytes[i], bytes[i + 1]);
    if (i < size)
        Keep(ABytes.sliced(i));
}

QString DecodeText(QByteArrayView ABytes) {
    const TDetectedEncoding detected = DetectEncoding(ABytes);
    TTextDecoder decoder(detected.Encoding);
    QString text;
    // BomLength is 0 without a mark, so the slice then keeps every byte.
    decoder.DecodeInto(ABytes.sliced(detected.BomLength), text);
    decoder.FinishInto(text);
    return text;
}
