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

bool IsPlain(char16_t Unit, TEscaping Escaping) {
    if (Escaping == TEscaping::None)
        return Unit < 0x80;
    return Unit >= 0x20 && Unit < 0x80 && Unit != u'"' && Unit != u'\\';
}

// Copies the characters at the start of Text that stand for themselves as one
// byte each to Out, and returns how many it took.
qsizetype CopyPlainRun(const char16_t* Text, qsizetype Size, char* Out, TEscaping Escaping) {
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i space = _mm_set1_epi16(0x20);
    const __m128i del = _mm_set1_epi16(0x7F);
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    for (; i + 8 <= Size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text + i));
        // Compared as signed: a unit from 0x8000 up is below 0.
        __m128i special = _mm_cmpgt_epi16(units, del);
        if (Escaping == TEscaping::None) {
            special = _mm_or_si128(special, _mm_cmplt_epi16(units, zero));
        } else {
            special = _mm_or_si128(special, _mm_cmplt_epi16(units, space));
            special = _mm_or_si128(special, _mm_cmpeq_epi16(units, quote));
            special = _mm_or_si128(special, _mm_cmpeq_epi16(units, backslash));
        }
        if (_mm_movemask_epi8(special) != 0)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + i), _mm_packus_epi16(units, units));
    }
#endif
    for (; i < Size && IsPlain(Text[i], Escaping); ++i)
        Out[i] = char(Text[i]);
    return i;
}

char* EncodeCodePoint(char32_t c, char* Out) {
    if (c < 0x80) {
        *Out++ = char(c);
    } else if (c < 0x800) {
        *Out++ = char(0xC0 | (c >> 6));
        *Out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *Out++ = char(0xE0 | (c >> 12));
        *Out++ = char(0x80 | ((c >> 6) & 0x3F));
        *Out++ = char(0x80 | (c & 0x3F));
    } else {
        *Out++ = char(0xF0 | (c >> 18));
        *Out++ = char(0x80 | ((c >> 12) & 0x3F));
        *Out++ = char(0x80 | ((c >> 6) & 0x3F));
        *Out++ = char(0x80 | (c & 0x3F));
    }
    return Out;
}

// Encodes the character at Text[At] (a surrogate pair taking two units) and
// moves At past it; half a pair is Lone's to write.
template <class WriteLone>
char* EncodeCharacter(const char16_t* Text, qsizetype Size, qsizetype& At, char* Out,
                      WriteLone&& Lone) {
    const char16_t c = Text[At++];
    if (!QChar::isSurrogate(c))
        return EncodeCodePoint(c, Out);
    if (QChar::isHighSurrogate(c) && At < Size && QChar::isLowSurrogate(Text[At]))
        return EncodeCodePoint(QChar::surrogateToUcs4(c, Text[At++]), Out);
    return Lone(c, Out);
}

char* EscapeUnit(char16_t c, char* Out) {
    static constexpr char Hex[] = "0123456789abcdef";
    *Out++ = '\\';
    *Out++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *Out++ = Hex[(c >> shift) & 0xF];
    return Out;
}

char* EscapeForJson(char16_t c, char* Out) {
    const auto pair = [Out](char Second) {
        Out[0] = '\\';
        Out[1] = Second;
        return Out + 2;
    };
    switch (c) {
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
        return EscapeUnit(c, Out);
    }
}

} // namespace

void TUtf8Text::Grow(size_t Count) {
    const size_t capacity = std::max({FCapacity * 2, FSize + Count, size_t(4096)});
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (FSize > 0)
        std::memcpy(bytes.get(), FBytes.get(), FSize);
    FBytes = std::move(bytes);
    FCapacity = capacity;
}

TUtf8Text& TUtf8Text::operator<<(QStringView Text) {
    const char16_t* text = Text.utf16();
    const qsizetype size = Text.size();
    char* const start = Room(size_t(size) * 3); // no unit takes more than three bytes
    char* out = start;
    for (qsizetype i = 0; i < size;) {
        const qsizetype plain = CopyPlainRun(text + i, size - i, out, TEscaping::None);
        i += plain;
        out += plain;
        if (i < size)
            out = EncodeCharacter(text, size, i, out,
                                  [](char16_t, char* Out) { return EncodeCodePoint(0xFFFD, Out); });
    }
    FSize += size_t(out - start);
    return *this;
}

TUtf8Text& TUtf8Text::operator<<(long long Number) {
    char* const start = Room(24);
    FSize += size_t(std::to_chars(start, start + 24, Number).ptr - start);
    return *this;
}

void TUtf8Text::AppendFileName(QStringView Name) {
    const QByteArray bytes = EncodeFileName(Name);
    *this << std::string_view(bytes.constData(), size_t(bytes.size()));
}

void TUtf8Text::AppendJsonEscaped(QStringView Text) {
    const char16_t* text = Text.utf16();
    const qsizetype size = Text.size();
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
