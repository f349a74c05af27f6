/*
 * Holds the single-byte side of text decoding: detecting the encoding from a byte-order mark,
 * widening ASCII runs, and mapping between Windows-1252 bytes and UTF-16 in both directions. Bytes
 * from 0xA0 up equal their code points. Only 0x80..0x9F needs the 32-entry table, which both
 * directions share.
 */
#include "platform/text/TextEncoding.h"

#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes that
// code page leaves undefined map to the C1 control of the same value, as
// Windows itself does.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

} // namespace

qsizetype WidenAscii(const uchar* ABytes, qsizetype ASize, char16_t* AOut) {
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= ASize; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ABytes + i));
        // A set high bit in any of the sixteen bytes stops the vector loop, and the scalar loop
        // then copies the ASCII bytes before that one. Unpacking against zero widens each byte to
        // a 16-bit unit.
        if (_mm_movemask_epi8(bytes) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    // Example: for bytes 41 42 E9 the result is 2, and nothing is written for E9.
    for (; i < ASize && ABytes[i] < 0x80; ++i)
        AOut[i] = ABytes[i];
    return i;
}

void DecodeWindows1252Into(QByteArrayView ABytes, QString& AOut) {
    const qsizetype start = AOut.size();
    // Each byte is one character, so the text grows by exactly the byte count.
    AOut.resize(start + ABytes.size());
    const uchar* bytes = reinterpret_cast<const uchar*>(ABytes.data());
    char16_t* text = reinterpret_cast<char16_t*>(AOut.data()) + start;
    // Most record files are plain ASCII: the rest is looked up byte by byte.
    for (qsizetype i = 0; i < ABytes.size();) {
        i += WidenAscii(bytes + i, ABytes.size() - i, text + i);
        for (; i < ABytes.size() && bytes[i] >= 0x80; ++i)
            text[i] = bytes[i] < 0xA0 ? Cp1252High[bytes[i] - 0x80] : bytes[i];
    }
}

int Windows1252Code(char16_t ACharacter) {
    const bool special = ACharacter >= 0x80 && ACharacter < 0xA0;
    // A character up to 0xFF is its own byte, unless it lies in 0x80..0x9F. There it qualifies
    // only if its table entry maps the byte to itself; for example, U+00E9 gives 0xE9. Any other
    // character is sought in the table, where entry i gives byte 0x80 + i.
    if (ACharacter <= 0xFF && (!special || Cp1252High[ACharacter - 0x80] == ACharacter))
        return ACharacter;
    for (size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] == ACharacter)
            return int(0x80 + i);
    return -1;
}

TDetectedEncoding DetectEncoding(QByteArrayView AHead) {
    // A head shorter than a mark cannot match it. Without any mark the result is Windows-1252,
    // with nothing to skip.
    const auto starts = [&](std::initializer_list<unsigned char> ABom) {
        if (AHead.size() < qsizetype(ABom.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : ABom)
            if (static_cast<unsigned char>(AHead[i++]) != b)
                return false;
        return true;
    };
    if (starts({0xEF, 0xBB, 0xBF}))
        return {TTextEncoding::Utf8, 3};
    if (starts({0xFF, 0xFE}))
        return {TTextEncoding::Utf16LE, 2};
    if (starts({0xFE, 0xFF}))
        return {TTextEncoding::Utf16BE, 2};
    return {TTextEncoding::Windows1252, 0};
}
