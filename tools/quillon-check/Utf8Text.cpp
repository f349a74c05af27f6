#include "tools/quillon-check/Utf8Text.h"

#include "platform/text/FileNames.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

enum class TEscaping { None, Json };

// In JSON mode control units below 0x20, the quote and the backslash also stop a run.
bool IsPlain(char16_t AUnit, TEscaping AEscaping) {
    if (AEscaping == TEscaping::None)
        return AUnit < 0x80;
    return AUnit >= 0x20 && AUnit < 0x80 && AUnit != u'"' && AUnit != u'\\';
}

// Copies the characters at the start of Text that stand for themselves as one
// byte each to Out, and returns how many it took.
qsizetype CopyPlainRun(const char16_t* AText, qsizetype ASize, char* AOut, TEscaping AEscaping) {
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i space = _mm_set1_epi16(0x20);
    const __m128i del = _mm_set1_epi16(0x7F);
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    // A block holding any special unit ends this loop; the scalar loop below then copies that
    // block's plain units before the special one, so none are lost.
    for (; i + 8 <= ASize; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + i));
        // Compared as signed: a unit from 0x8000 up is below 0.
        __m128i special = _mm_cmpgt_epi16(units, del);
        if (AEscaping == TEscaping::None) {
            special = _mm_or_si128(special, _mm_cmplt_epi16(units, zero));
        } else {
            special = _mm_or_si128(special, _mm_cmplt_epi16(units, space));
            special = _mm_or_si128(special, _mm_cmpeq_epi16(units, quote));
            special = _mm_or_si128(special, _mm_cmpeq_epi16(units, backslash));
        }
        if (_mm_movemask_epi8(special) != 0)
            break;
        // Every unit here is below 0x80, so packing to bytes loses nothing; only the low eight
        // bytes are stored.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(AOut + i), _mm_packus_epi16(units, units));
    }
#endif
    for (; i < ASize && IsPlain(AText[i], AEscaping); ++i)
        AOut[i] = char(AText[i]);
    return i;
}

// For example U+00E9 takes the two-byte branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
char* EncodeCodePoint(char32_t AC, char* AOut) {
    if (AC < 0x80) {
        *AOut++ = char(AC);
    } else if (AC < 0x800) {
        *AOut++ = char(0xC0 | (AC >> 6));
        *AOut++ = char(0x80 | (AC & 0x3F));
    } else if (AC < 0x10000) {
        *AOut++ = char(0xE0 | (AC >> 12));
        *AOut++ = char(0x80 | ((AC >> 6) & 0x3F));
        *AOut++ = char(0x80 | (AC & 0x3F));
    } else {
        *AOut++ = char(0xF0 | (AC >> 18));
        *AOut++ = char(0x80 | ((AC >> 12) & 0x3F));
        *AOut++ = char(0x80 | ((AC >> 6) & 0x3F));
        *AOut++ = char(0x80 | (AC & 0x3F));
    }
    return AOut;
}

// Encodes the character at Text[At] (a surrogate pair taking two units) and
// moves At past it; half a pair is Lone's to write.
template <class WriteLone>
char* EncodeCharacter(const char16_t* AText, qsizetype ASize, qsizetype& AT, char* AOut,
                      WriteLone&& ALone) {
    const char16_t c = AText[AT++];
    if (!QChar::isSurrogate(c))
        return EncodeCodePoint(c, AOut);
    // Only a high surrogate followed by a low one is a pair and takes both units; a lone or
    // reversed half leaves AT one unit on.
    if (QChar::isHighSurrogate(c) && AT < ASize && QChar::isLowSurrogate(AText[AT]))
        return EncodeCodePoint(QChar::surrogateToUcs4(c, AText[AT++]), AOut);
    return ALone(c, AOut);
}

char* EscapeUnit(char16_t AC, char* AOut) {
    static constexpr char Hex[] = "0123456789abcdef";
    *AOut++ = '\\';
    *AOut++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *AOut++ = Hex[(AC >> shift) & 0xF];
    return AOut;
}

char* EscapeForJson(char16_t AC, char* AOut) {
    const auto pair = [AOut](char ASecond) {
        AOut[0] = '\\';
        AOut[1] = ASecond;
        return AOut + 2;
    };
    switch (AC) {
    case u'"':
        return pair('"');
    case u'\\':
        return pair('\\');
    case u'\n':
        return pair('n');
    case u'\r':
        return pair('r');
    case u'\t':
        return pair('t');
    default:
        return EscapeUnit(AC, AOut);
    }
}

} // namespace

void TUtf8Text::Grow(size_t ACount) {
    // E.g. capacity 4096, size 4000, 300 more bytes: max(8192, 4300, 4096) gives 8192.
    const size_t capacity = std::max({FCapacity * 2, FSize + ACount, size_t(4096)});
    // The new bytes start unset; only the FSize bytes in use are copied over.
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (FSize > 0)
        std::memcpy(bytes.get(), FBytes.get(), FSize);
    FBytes = std::move(bytes);
    FCapacity = capacity;
}

TUtf8Text& TUtf8Text::operator<<(QStringView AText) {
    const char16_t* text = AText.utf16();
    const qsizetype size = AText.size();
    // A surrogate pair is two units and four bytes, within the six reserved for it.
    char* const start = Room(size_t(size) * 3); // no unit takes more than three bytes
    char* out = start;
    for (qsizetype i = 0; i < size;) {
        const qsizetype plain = CopyPlainRun(text + i, size - i, out, TEscaping::None);
        i += plain;
        out += plain;
        if (i < size)
            out = EncodeCharacter(text, size, i, out, [](char16_t, char* AOut) {
                return EncodeCodePoint(0xFFFD, AOut);
            });
    }
    FSize += size_t(out - start);
    return *this;
}

TUtf8Text& TUtf8Text::operator<<(long long ANumber) {
    char* const start = Room(24);
    // 24 bytes hold the longest long long, -9223372036854775808, with room to spare.
    FSize += size_t(std::to_chars(start, start + 24, ANumber).ptr - start);
    return *this;
}

void TUtf8Text::AppendFileName(QStringView AName) {
    const QByteArray bytes = EncodeFileName(AName);
    *this << std::string_view(bytes.constData(), size_t(bytes.size()));
}

void TUtf8Text::AppendJsonEscaped(QStringView AText) {
    const char16_t* text = AText.utf16();
    const qsizetype size = AText.size();
    // A pair takes four bytes for two units, within this room too.
    char* const start = Room(size_t(size) * 6); // the longest escape, \uXXXX, for one unit
    char* out = start;
    for (qsizetype i = 0; i < size;) {
        const qsizetype plain = CopyPlainRun(text + i, size - i, out, TEscaping::Json);
        i += plain;
        out += plain;
        if (i == size)
            break;
        const char16_t c = text[i];
        if (c < 0x20 || c == u'"' || c == u'\\' || c == 0x2028 || c == 0x2029) {
            out = EscapeForJson(c, out);
            ++i;
        } else {
            // JSON can carry half a pair; UTF-8 cannot.
            out = EncodeCharacter(text, size, i, out, EscapeUnit);
        }
    }
    FSize += size_t(out - start);
}
