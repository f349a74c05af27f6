/*
 * Validates and decodes UTF-8 into UTF-16. Utf8SequenceLength is the single judge of a sequence.
 * Utf8IncompleteTail uses it to tell an unfinished end from a bad one, and DecodeUtf8 calls it for
 * each non-ASCII lead byte, copying ASCII runs through WidenAscii in between.
 */
#include "platform/text/Utf8.h"

#include "platform/text/TextEncoding.h"

namespace {

bool IsContinuation(uchar AByte) {
    return (AByte & 0xC0) == 0x80;
}

// The range of the second byte after a lead byte: it is narrower than any
// continuation byte after the leads whose full range would admit overlong
// forms (E0, F0), surrogates (ED) or code points beyond U+10FFFF (F4).
struct TSecondByteRange {
    uchar Low, High;
};

TSecondByteRange SecondByteRange(uchar ALead) {
    switch (ALead) {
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

int Utf8SequenceLength(const uchar* ABytes, qsizetype AAvailable) {
    const uchar lead = ABytes[0];
    if (lead < 0x80)
        return 1;
    // Leads 0x80..0xC1 begin nothing: these are continuation bytes and overlong two-byte forms.
    // Leads from 0xF5 up begin nothing either.
    const int length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0)
        return 0;
    // Only the bytes present are checked, so a valid prefix gives -1. For example, E2 82 with two
    // bytes available gives -1, E2 82 AC gives 3, and E0 80 gives 0.
    if (AAvailable >= 2) {
        const TSecondByteRange second = SecondByteRange(lead);
        if (ABytes[1] < second.Low || ABytes[1] > second.High)
            return 0;
    }
    for (qsizetype i = 2; i < length && i < AAvailable; ++i)
        if (!IsContinuation(ABytes[i]))
            return 0;
    return AAvailable < length ? -1 : length;
}

qsizetype Utf8IncompleteTail(const uchar* ABytes, qsizetype ASize) {
    // Steps back over continuation bytes to the last lead within three bytes. For a buffer ending
    // E2 82, it finds E2 two back, which gives -1, so 2 bytes are kept. A complete or bad final
    // sequence returns 0 and is decoded now.
    for (qsizetype back = 1; back <= 3 && back <= ASize; ++back) {
        const uchar* start = ABytes + ASize - back;
        if (!IsContinuation(*start))
            return Utf8SequenceLength(start, back) < 0 ? back : 0;
    }
    return 0;
}

char16_t* DecodeUtf8(const uchar* ABytes, qsizetype ASize, char16_t* AOut, TBadByte ABadByte) {
    qsizetype i = 0;
    while (i < ASize) {
        const qsizetype ascii = WidenAscii(ABytes + i, ASize - i, AOut);
        i += ascii;
        AOut += ascii;
        if (i == ASize)
            break;
        const uchar lead = ABytes[i];
        const int length = Utf8SequenceLength(ABytes + i, ASize - i);
        // Here -1 means the sequence is cut short by Size, which also counts as bad. An escaped
        // byte lands in DC80..DCFF, since lead is at least 0x80.
        if (length <= 0) {
            *AOut++ = ABadByte == TBadByte::Replace ? char16_t(0xFFFD) : char16_t(0xDC00 | lead);
            ++i;
            continue;
        }
        // 0x7F >> length keeps the payload bits of the lead. For E2 82 AC, c goes 2, then 0x82,
        // then 0x20AC.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (ABytes[i + k] & 0x3F);
        // Above U+FFFF, the code point minus 0x10000 splits into a high and a low ten bits, one
        // per surrogate.
        if (c >= 0x10000) {
            *AOut++ = char16_t(0xD800 | ((c - 0x10000) >> 10));
            *AOut++ = char16_t(0xDC00 | (c & 0x3FF));
        } else {
            *AOut++ = char16_t(c);
        }
        i += length;
    }
    return AOut;
}
