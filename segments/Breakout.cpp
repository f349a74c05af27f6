#include "segments/Breakout.h"

#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The characters of a decoded line, or of a single-byte one (each byte a character).
const char16_t* UnitsOf(QStringView ALine) {
    return ALine.utf16();
}
const char* UnitsOf(QByteArrayView ALine) {
    return ALine.data();
}

// Delimited: a field runs to the next "|". The last field of a record may be
// written without its closing "|"; it then takes the rest of the line, and any
// field after it is empty.
template <class TView> TFieldSpan TakeDelimited(TView ALine, qsizetype& APos) {
    // Fields are short: a plain scan beats a vectorised search's set-up.
    const auto* text = UnitsOf(ALine);
    qsizetype end = APos;
    while (end < ALine.size() && text[end] != '|')
        ++end;
    const TFieldSpan field{APos, end - APos};
    APos = end < ALine.size() ? end + 1 : end;
    return field;
}

TFieldSpan TakeFixedWidth(qsizetype ALineSize, qsizetype& APos, int AWidth) {
    const qsizetype length = qBound(qsizetype(0), qsizetype(AWidth), ALineSize - APos);
    const TFieldSpan field{APos, length};
    APos += length;
    return field;
}

TLengthVerdict VerdictOf(qsizetype AExpected, qsizetype AActual) {
    if (AExpected != AActual)
        return lvMismatch;
    return AExpected == 0 ? lvNone : lvMatch;
}

#ifdef __SSE2__
// How many bits each byte value has set.
constexpr auto BitCount = [] {
    std::array<quint8, 256> counts{};
    for (int value = 1; value < 256; ++value)
        counts[size_t(value)] = quint8(counts[size_t(value / 2)] + value % 2);
    return counts;
}();

// A bit for each "|" among the sixteen characters at Text.
unsigned BarsIn(const char16_t* AText) {
    const __m128i bar = _mm_set1_epi16(u'|');
    const auto bars = [&](const char16_t* AT) {
        return _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AT)), bar);
    };
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(bars(AText), bars(AText + 8))));
}
unsigned BarsIn(const char* AText) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText));
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('|'))));
}
#endif

// Where the Count-th "|" of Line ends, or the end of Line when it holds fewer;
// Found is how many it passed.
template <class TView> qsizetype AfterSeparators(TView ALine, qsizetype ACount, qsizetype& AFound) {
    const auto* text = UnitsOf(ALine);
    const qsizetype size = ALine.size();
    AFound = 0;
    qsizetype i = 0;
    if (ACount == 0)
        return 0;
#ifdef __SSE2__
    // Sixteen characters at a time up to the block that holds the last one wanted.
    for (; i + 16 <= size; i += 16) {
        const unsigned mask = BarsIn(text + i);
        const int inBlock = BitCount[mask & 0xFF] + BitCount[mask >> 8];
        if (AFound + inBlock >= ACount)
            break;
        AFound += inBlock;
    }
#endif
    for (; i < size; ++i)
        if (text[i] == '|' && ++AFound == ACount)
            return i + 1;
    return size;
}

// Recognises Line into Out and clears what the last record left there; false
// when Line is too short to have fields.
template <class TView>
bool BeginCut(TView ALine, const TSegmentMatrices& AMatrices, TRecordCut& AOut) {
    AOut.Segment = RecogniseSegment(ALine, AMatrices);
    AOut.Fields.clear();
    AOut.Extra = {};
    AOut.ExpectedLength = 0;
    AOut.ActualLength = 0;
    AOut.Verdict = lvNone;
    return ALine.size() >= ShortestRecognisable;
}

// Whatever lies past the fields at Pos is extra data; sets the verdict.
void EndCut(qsizetype ALineSize, qsizetype APos, TRecordCut& AOut) {
    if (APos < ALineSize) {
        AOut.Extra = {APos, ALineSize - APos};
        AOut.ActualLength += AOut.Extra.Length;
    }
    AOut.Verdict = VerdictOf(AOut.ExpectedLength, AOut.ActualLength);
}

template <class TView>
void Measure(TView ALine, const TSegmentMatrices& AMatrices, TRecordCut& AOut) {
    if (!BeginCut(ALine, AMatrices, AOut))
        return;
    qsizetype pos = 0;
    if (const TMatrixArray* matrix = AOut.Segment.Matrix) {
        AOut.ExpectedLength = matrix->ExpectedLength();
        if (AOut.Segment.Form == TRecordForm::Delimited) {
            // Each field ends at its own "|", which belongs to no field.
            qsizetype separators = 0;
            pos = AfterSeparators(ALine, matrix->RowCount(), separators);
            AOut.ActualLength = pos - separators;
        } else {
            pos = std::min(qsizetype(matrix->FixedLength()), ALine.size());
            AOut.ActualLength = pos;
        }
    }
    EndCut(ALine.size(), pos, AOut);
}

template <class TView> void Cut(TView ALine, const TSegmentMatrices& AMatrices, TRecordCut& AOut) {
    if (!BeginCut(ALine, AMatrices, AOut))
        return;

    qsizetype pos = 0;
    if (const TMatrixArray* matrix = AOut.Segment.Matrix) {
        const bool delimited = AOut.Segment.Form == TRecordForm::Delimited;
        AOut.Fields.reserve(matrix->RowCount());
        for (qsizetype row = 0; row < matrix->RowCount(); ++row) {
            const int width = matrix->WidthValue(row);
            AOut.ExpectedLength += width;
            const TFieldSpan field =
                delimited ? TakeDelimited(ALine, pos) : TakeFixedWidth(ALine.size(), pos, width);
            AOut.ActualLength += field.Length;
            AOut.Fields.push_back(field);
        }
    }
    EndCut(ALine.size(), pos, AOut);
}

} // namespace

void MeasureRecord(QStringView ALine, const TSegmentMatrices& AMatrices, TRecordCut& AOut) {
    Measure(ALine, AMatrices, AOut);
}

void MeasureRecord(QByteArrayView ALine, const TSegmentMatrices& AMatrices, TRecordCut& AOut) {
    Measure(ALine, AMatrices, AOut);
}

void CutRecord(QStringView ALine, const TSegmentMatrices& AMatrices, TRecordCut& AOut) {
    Cut(ALine, AMatrices, AOut);
}

void CutRecord(QByteArrayView ALine, const TSegmentMatrices& AMatrices, TRecordCut& AOut) {
    Cut(ALine, AMatrices, AOut);
}

TBreakoutResult BreakoutMessage(const QString& ALine, const TSegmentMatrices& AMatrices) {
    TRecordCut cut;
    CutRecord(ALine, AMatrices, cut);

    TBreakoutResult result;
    result.Line = ALine; // shares the text; the views below point into it
    // Titles are fixed texts with static storage: no copy needed.
    result.Title = QString::fromRawData(cut.Segment.Title.data(), cut.Segment.Title.size());
    result.Matrix = cut.Segment.Matrix;
    const QStringView line(result.Line);
    const qsizetype rows = qsizetype(cut.Fields.size());
    result.Fields.resize(rows + (cut.HasExtra() ? 1 : 0));
    TBreakoutField* field = result.Fields.data();
    for (qsizetype row = 0; row < rows; ++row, ++field) {
        const TFieldSpan span = cut.Fields[size_t(row)];
        *field = {cut.Segment.Matrix->Name(row), line.sliced(span.Start, span.Length),
                  cut.Segment.Matrix->WidthValue(row), span.Start};
    }
    if (cut.HasExtra())
        *field = {ExtraDataName, line.sliced(cut.Extra.Start, cut.Extra.Length), 0,
                  cut.Extra.Start};
    result.ExpectedLength = qint32(cut.ExpectedLength);
    result.ActualLength = qint32(cut.ActualLength);
    result.Verdict = cut.Verdict;
    return result;
}
