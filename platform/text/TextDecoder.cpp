#include "platform/text/TextDecoder.h"

#include "platform/text/Utf8.h"

#include <algorithm>
#include <cstring>

namespace {

const uchar* BytesOf(QByteArrayView Bytes) {
    return reinterpret_cast<const uchar*>(Bytes.data());
}

char16_t* UnitsOf(QString& Text) {
    return reinterpret_cast<char16_t*>(Text.data());
}

} // namespace

void TTextDecoder::DecodeInto(QByteArrayView Bytes, QString& Out) {
    switch (FEncoding) {
    case TTextEncoding::Windows1252:
        DecodeWindows1252Into(Bytes, Out);
        break;
    case TTextEncoding::Utf8:
        DecodeUtf8Into(Bytes, Out);
        break;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        DecodeUtf16Into(Bytes, Out);
        break;
    }
}

void TTextDecoder::FinishInto(QString& Out) {
    if (FPendingSize > 0)
        Out.append(QChar::ReplacementCharacter);
    FPendingSize = 0;
}

void TTextDecoder::Keep(QByteArrayView Bytes) {
    std::memcpy(FPending.data() + FPendingSize, Bytes.data(), size_t(Bytes.size()));
    FPendingSize += Bytes.size();
}

qsizetype TTextDecoder::CompleteUtf8(QByteArrayView Bytes, char16_t*& Out) {
    // Four bytes decide any sequence.
    std::array<uchar, 4> joined;
    const qsizetype taken = std::min(Bytes.size(), qsizetype(joined.size()) - FPendingSize);
    std::memcpy(joined.data(), FPending.data(), size_t(FPendingSize));
    std::memcpy(joined.data() + FPendingSize, Bytes.data(), size_t(taken));
    const qsizetype pending = FPendingSize;
    const int length = Utf8SequenceLength(joined.data(), pending + taken);
    if (length < 0) { // still unfinished: the whole piece was too short
        Keep(Bytes.first(taken));
        return taken;
    }
    FPendingSize = 0;
    if (length == 0) {
        // The kept bytes begin no character after all: each is a bad byte,
        // and the piece is decoded from its start.
        Out = std::fill_n(Out, pending, char16_t(0xFFFD));
        return 0;
    }
    Out = DecodeUtf8(joined.data(), length, Out, TBadByte::Replace);
    return length - pending;
}

void TTextDecoder::DecodeUtf8Into(QByteArrayView Bytes, QString& Out) {
    const qsizetype start = Out.size();
    Out.resize(start + FPendingSize + Bytes.size());
    char16_t* const base = UnitsOf(Out);
    char16_t* out = base + start;
    if (FPendingSize > 0)
        Bytes = Bytes.sliced(CompleteUtf8(Bytes, out));
    const qsizetype tail = Utf8IncompleteTail(BytesOf(Bytes), Bytes.size());
    out = DecodeUtf8(BytesOf(Bytes), Bytes.size() - tail, out, TBadByte::Replace);
    Keep(Bytes.last(tail));
    Out.resize(out - base);
}

void TTextDecoder::DecodeUtf16Into(QByteArrayView Bytes, QString& Out) {
    const bool bigEndian = FEncoding == TTextEncoding::Utf16BE;
    const auto unit = [bigEndian](uchar First, uchar Second) {
        return bigEndian ? char16_t(First << 8 | Second) : char16_t(Second << 8 | First);
    };
    const uchar* bytes = BytesOf(Bytes);
    const qsizetype size = Bytes.size();
    const qsizetype start = Out.size();
    Out.resize(start + (FPendingSize + size) / 2);
    char16_t* out = UnitsOf(Out) + start;
    qsizetype i = 0;
    if (FPendingSize > 0 && size > 0) {
        *out++ = unit(FPending[0], bytes[0]);
        FPendingSize = 0;
        i = 1;
    }
    for (; i + 1 < size; i += 2)
        *out++ = unit(bytes[i], bytes[i + 1]);
    if (i < size)
        Keep(Bytes.sliced(i));
}

QString DecodeText(QByteArrayView Bytes) {
    const TDetectedEncoding detected = DetectEncoding(Bytes);
    TTextDecoder decoder(detected.Encoding);
    QString text;
    decoder.DecodeInto(Bytes.sliced(detected.BomLength), text);
    decoder.FinishInto(text);
    return text;
}
