#include "platform/text/LinePieces.h"

#include "platform/text/TextDecoder.h"

#include <algorithm>
#include <cstring>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A piece's bytes seen as code units of its encoding: one byte each, or two.
// Only CR, LF and NUL matter here, and in Windows-1252 and UTF-8 those bytes
// never belong to another character.
class TUnits {
public:
    TUnits(const QByteArray& ABytes, TTextEncoding AEncoding)
        : FBytes(reinterpret_cast<const uchar*>(ABytes.constData())), FEncoding(AEncoding),
          FUnit(AEncoding == TTextEncoding::Utf16LE || AEncoding == TTextEncoding::Utf16BE ? 2 : 1),
          FWholeEnd(ABytes.size() - ABytes.size() % FUnit) {}

    qsizetype Unit() const { return FUnit; }
    // The end of the last whole unit.
    qsizetype WholeEnd() const { return FWholeEnd; }

    char16_t At(qsizetype AOffset) const {
        switch (FEncoding) {
        case TTextEncoding::Utf16LE:
            return char16_t(FBytes[AOffset] | FBytes[AOffset + 1] << 8);
        case TTextEncoding::Utf16BE:
            return char16_t(FBytes[AOffset] << 8 | FBytes[AOffset + 1]);
        default:
            return FBytes[AOffset];
        }
    }

    // The offset of the first NUL from From on, or -1.
    qsizetype FindNul(qsizetype AFrom) const {
        if (FUnit == 1) {
            const void* nul = std::memchr(FBytes + AFrom, 0, size_t(FWholeEnd - AFrom));
            return nul ? static_cast<const uchar*>(nul) - FBytes : -1;
        }
        for (qsizetype at = AFrom; at < FWholeEnd; at += FUnit)
            if (At(at) == 0)
                return at;
        return -1;
    }

    // The offset just after the last CR or LF from From on, or -1. Lines are
    // short, so the search from the end is short too.
    qsizetype AfterLastBreak(qsizetype AFrom) const {
        for (qsizetype at = FWholeEnd - FUnit; at >= AFrom; at -= FUnit)
            if (const char16_t unit = At(at); unit == u'\n' || unit == u'\r')
                return at + FUnit;
        return -1;
    }

    // How many lines the breaks up to End end: CR, LF and CR LF, each one.
    qint64 CountBreaks(qsizetype AEnd) const {
        qint64 count = 0;
        qsizetype at = 0;
#ifdef __SSE2__
        if (FUnit == 1) {
            // Sixteen bytes at a time: every CR and LF, less each LF after a
            // CR, summed in per-byte counters (a match is -1) that are
            // emptied before they can overflow.
            const __m128i cr = _mm_set1_epi8('\r');
            const __m128i lf = _mm_set1_epi8('\n');
            const __m128i zero = _mm_setzero_si128();
            while (at + 17 <= AEnd) {
                __m128i counters = zero;
                for (int round = 0; round < 255 && at + 17 <= AEnd; ++round, at += 16) {
                    const __m128i here =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(FBytes + at));
                    const __m128i next =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(FBytes + at + 1));
                    const __m128i crs = _mm_cmpeq_epi8(here, cr);
                    const __m128i pairs = _mm_and_si128(crs, _mm_cmpeq_epi8(next, lf));
                    const __m128i breaks = _mm_or_si128(crs, _mm_cmpeq_epi8(here, lf));
                    counters = _mm_add_epi8(_mm_sub_epi8(counters, breaks), pairs);
                }
                const __m128i sums = _mm_sad_epu8(counters, zero);
                count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
            }
        }
#endif
        for (; at < AEnd; at += FUnit) {
            const char16_t unit = At(at);
            if (unit == u'\n') {
                ++count;
            } else if (unit == u'\r') {
                ++count;
                if (at + FUnit < AEnd && At(at + FUnit) == u'\n')
                    at += FUnit;
            }
        }
        return count;
    }

private:
    const uchar* FBytes;
    TTextEncoding FEncoding;
    qsizetype FUnit;
    qsizetype FWholeEnd;
};

} // namespace

qsizetype TLinePieceReader::UnitBytes() const {
    return FEncoding == TTextEncoding::Utf16LE || FEncoding == TTextEncoding::Utf16BE ? 2 : 1;
}

void TLinePieceReader::ReadMore(QByteArray& ABytes) {
    const qsizetype had = ABytes.size();
    const qsizetype atLeast = FEncoding ? 1 : MaxBomLength; // enough to judge the byte-order mark
    const qsizetype room = std::max(FPieceBytes, atLeast);
    // A little to spare, so that a piece's memory, handed back, holds the
    // next piece and the start of a line carried over; a long line grows in
    // few steps.
    if (ABytes.capacity() < had + room)
        ABytes.reserve(std::max(had + room + room / 8, 2 * had));
    ABytes.resize(had + room);
    const qsizetype got = FReader.ReadBytes(ABytes.data() + had, room, atLeast);
    ABytes.resize(had + got);
}

void TLinePieceReader::DropAtStart(QByteArray& ABytes, qsizetype ACount, qsizetype& AScanFrom) {
    ABytes.remove(0, ACount);
    AScanFrom = std::max<qsizetype>(0, AScanFrom - ACount);
}

bool TLinePieceReader::Next(TLinePiece& AOut) {
    if (FEnded)
        return false;
    QByteArray bytes = std::move(AOut.Bytes); // its memory is filled again
    bytes.resize(0);
    bytes.append(FCarry);
    FCarry.resize(0);
    qsizetype scanFrom = bytes.size(); // the carried start of a line holds no break
    for (;;) {
        const qsizetype had = bytes.size();
        ReadMore(bytes);
        const bool atEnd = bytes.size() == had;
        if (!FEncoding) {
            const TDetectedEncoding detected = DetectEncoding(bytes);
            FEncoding = detected.Encoding;
            DropAtStart(bytes, detected.BomLength, scanFrom);
        }
        const qsizetype unit = UnitBytes();
        if (FAfterCR && (bytes.size() >= unit || atEnd)) {
            if (bytes.size() >= unit && TUnits(bytes, *FEncoding).At(0) == u'\n')
                DropAtStart(bytes, unit, scanFrom);
            FAfterCR = false;
        }
        AOut.Encoding = *FEncoding;
        AOut.FirstLine = FNextLine;
        if (atEnd) {
            FEnded = true;
            AOut.Bytes = std::move(bytes);
            AOut.Last = true;
            return !AOut.Bytes.isEmpty();
        }

        const TUnits units(bytes, *FEncoding);
        scanFrom -= scanFrom % unit;
        if (const qsizetype nul = units.FindNul(scanFrom); nul >= 0) {
            bytes.truncate(nul + unit); // the NUL ends the text
            FEnded = true;
            AOut.Bytes = std::move(bytes);
            AOut.Last = true;
            return true;
        }
        const qsizetype cut = units.AfterLastBreak(scanFrom);
        if (cut < 0) {
            scanFrom = bytes.size(); // no line has ended yet: read on
            continue;
        }
        FAfterCR = units.At(cut - unit) == u'\r' && cut == units.WholeEnd();
        FNextLine += units.CountBreaks(cut);
        FCarry.append(QByteArrayView(bytes).sliced(cut));
        bytes.truncate(cut);
        AOut.Bytes = std::move(bytes);
        AOut.Last = false;
        return true;
    }
}

void DecodePiece(const TLinePiece& APiece, QString& AOut) {
    AOut.resize(0);
    TTextDecoder decoder(APiece.Encoding);
    decoder.DecodeInto(APiece.Bytes, AOut);
    if (APiece.Last)
        decoder.FinishInto(AOut);
}
