#include "platform/text/Utf8.h"

#include "platform/text/TextEncoding.h"

namespace {

bool IsContinuation(uchar Byte) {
    return (Byte & 0xC0) == 0x80;
}

// The range of the second byte after a lead byte: it is narrower than any
// continuation byte after the leads whose full range would admit overlong
// forms (E0, F0), surrogates (ED) or code points beyond U+10FFFF (F4).
struct TSecondByteRange {
    uchar Low, High;
};

TSecondByteRange SecondByteRange(uchar Lead) {
    switch (Lead) {
    case 0xE0:
        return {0xA0, 0xBF};
    case 0xED:
        return {0x80, 0x9F};
    case 0xF0:
        return {0x90, 0xBF};
    case 0xF4:
        return {0x80, 0x8F};
    default:
        return {0x80, 0xBF};
    }
}

} // namespace

int Utf8SequenceLength(const uchar* Bytes, qsizetype Available) {
    const uchar lead = Bytes[0];
    if (lead < 0x80)
        return 1;
    const int length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0)
        return 0;
    if (Available >= 2) {
        const TSecondByteRange second = SecondByteRange(lead);
        if (Bytes[1] < second.Low || Bytes[1] > second.High)
            return 0;
    }
    for (qsizetype i = 2; i < length && i < Available; ++i)
        if (!IsContinuation(Bytes[i]))
            return 0;
    return Available < length ? -1 : length;
}

qsizetype Utf8IncompleteTail(const uchar* Bytes, qsizetype Size) {
    for (qsizetype back = 1; back <= 3 && back <= Size; ++back) {
        const uchar* start = Bytes + Size - back;
        if (!IsContinuation(*start))
            return Utf8SequenceLength(start, back) < 0 ? back : 0;
    }
    return 0;
}

char16_t* DecodeUtf8(const uchar* Bytes, qsizetype Size, char16_t* Out, TBadByte BadByte) {
    qsizetype i = 0;
    while (i < Size) {
        const qsizetype ascii = WidenAscii(Bytes + i, Size - i, Out);
        i += ascii;
        Out += ascii;
        if (i == Size)
            break;
        const uchar lead = Bytes[i];
        const int length = Utf8SequenceLength(Bytes + i, Size - i);
        if (length <= 0) {
            *Out++ = BadByte == TBadByte::Replace ? char16_t(0xFFFD) : char16_t(0xDC00 | lead);
            ++i;
            continue;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (Bytes[i + k] & 0x3F);
        if (c >= 0x10000) {
            *Out++ = char16_t(0xD800 | ((c - 0x10000) >> 10));
            *Out++ = char16_t(0xDC00 | (c & 0x3FF));
        } else {
            *Out++ = char16_t(c);
        }
        i += length;
    }
    return Out;
}
