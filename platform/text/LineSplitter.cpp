#include "platform/text/LineSplitter.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

QStringList SplitLines(QStringView AText) {
    QStringList lines;
    ForEachLine(AText, [&](QStringView ALine) { lines.append(ALine.toString()); });
    return lines;
}

qsizetype FindLineEnd(const char16_t* AText, qsizetype AFrom, qsizetype ASize) {
    qsizetype pos = AFrom;
#ifdef __SSE2__
    // Eight characters at a time, looked at closely only where one of them is
    // no greater than CR: records run to a hundred characters and more.
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i zero = _mm_setzero_si128();
    for (; pos + 8 <= ASize; pos += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + pos));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(units, cr), zero)) == 0)
            continue;
        const __m128i ends =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)),
                         _mm_cmpeq_epi16(units, zero));
        if (const int mask = _mm_movemask_epi8(ends))
            return pos + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; pos < ASize; ++pos)
        if (const char16_t c = AText[pos]; c == u'\r' || c == u'\n' || c == u'\0')
            return pos;
    return ASize;
}

qsizetype FindLineEnd(const char* AText, qsizetype AFrom, qsizetype ASize) {
    qsizetype pos = AFrom;
#ifdef __SSE2__
    // Sixteen bytes at a time, as the characters above: a byte no greater
    // than CR is rare in a record.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    for (; pos + 16 <= ASize; pos += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText + pos));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(bytes, cr), zero)) == 0)
            continue;
        const __m128i ends =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                         _mm_cmpeq_epi8(bytes, zero));
        if (const int mask = _mm_movemask_epi8(ends))
            return pos + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; pos < ASize; ++pos)
        if (const char c = AText[pos]; c == '\r' || c == '\n' || c == '\0')
            return pos;
    return ASize;
}
