#include "segments/Breakout.h"

#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The characters of a decoded line, or of a single-byte one (each byte a character).
const char16_t* UnitsOf(QStringView Line) {
    return Line.utf16();
}
const char* UnitsOf(QByteArrayView Line) {
    return Line.data();
}

// Delimited: a field runs to the next "|". The last field of a record may be
// written without its closing "|"; it then takes the rest of the line, and any
// field after it is empty.
template <class TView> TFieldSpan TakeDelimited(TView Line, qsizetype& Pos) {
    // Fields are short: a plain scan beats a vectorised search's set-up.
    const auto* text = UnitsOf(Line);
    qsizetype end = Pos;
    while (end < Line.size() && text[end] != '|')
        ++end;
    const TFieldSpan field{Pos, end - Pos};
    Pos = end < Line.size() ? end + 1 : end;
    return field;
}

TFieldSpan TakeFixedWidth(qsizetype LineSize, qsizetype& Pos, int Width) {
    const qsizetype length = qBound(qsizetype(0), qsizetype(Width), LineSize - Pos);
    const TFieldSpan field{Pos, length};
    Pos += length;
    return field;
}

TLengthVerdict VerdictOf(qsizetype Expected, qsizetype Actual) {
    if (Expected != Actual)
        return lvMismatch;
    return Expected == 0 ? lvNone : lvMatch;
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
unsigned BarsIn(const char16_t* Text) {
    const __m128i bar = _mm_set1_epi16(u'|');
    const auto bars = [&](const char16_t* At) {
        return _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(At)), bar);
    };
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(bars(Text), bars(Text + 8))));
}
unsigned BarsIn(const char* Text) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text));
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('|'))));
}
#endif

// Where the Count-th "|" of Line ends, or the end of Line when it holds fewer;
// Found is how many it passed.
template <class TView> qsizetype AfterSeparators(TView Line, qsizetype Count, qsizetype& Found) {
    const auto* text = UnitsOf(Line);
    const qsizetype size = Line.size();
    Found = 0;
    qsizetype i = 0;
    if (Count == 0)
        return 0;
#ifdef __SSE2__
    // Sixteen characters at a time up to the block that holds the last one wanted.
    for (; i + 16 <= size; i += 16) {
        const unsigned mask = BarsIn(text + i);
        const int inBlock = BitCount[mask & 0xFF] + BitCount[mask >> 8];
        if (Found + inBlock >= Count)
            break;
        Found += inBlock;
    }
#endif
    for (; i < size; ++i)
        if (text[i] == '|' && ++Found == Count)
            return i + 1;
    return size;
}

// Recognises Line into Out and clears what the last record left there; false
// when Line is too short to have fields.
template <class TView>
bool BeginCut(TView Line, const TSegmentMatrices& Matrices, TRecordCut& Out) {
    Out.Segment = RecogniseSegment(Line, Matrices);
    Out.Fields.clear();
    Out.Extra = {};
    Out.ExpectedLength = 0;
    Out.ActualLength = 0;
    Out.Verdict = lvNone;
    return Line.size() >= ShortestRecognisable;
}

// Whatever lies past the fields at Pos is extra data; sets the verdict.
void EndCut(qsizetype LineSize, qsizetype Pos, TRecordCut& Out) {
    if (Pos < LineSize) {
        Out.Extra = {Pos, LineSize - Pos};
        Out.ActualLength += Out.Extra.Length;
    }
    Out.Verdict = VerdictOf(Out.ExpectedLength, Out.ActualLength);
}

template <class TView> void Measure(TView Line, const TSegmentMatrices& Matrices, TRecordCut& Out) {
    if (!BeginCut(Line, Matrices, Out))
        return;
    qsizetype pos = 0;
    if (const TMatrixArray* matrix = Out.Segment.Matrix) {
        Out.ExpectedLength = matrix->ExpectedLength();
        if (Out.Segment.Form == TRecordForm::Delimited) {
            // Each field ends at its own "|", which belongs to no field.
            qsizetype separators = 0;
            pos = AfterSeparators(Line, matrix->RowCount(), separators);
            Out.ActualLength = pos - separators;
        } else {
            pos = std::min(qsizetype(matrix->FixedLength()), Line.size());
            Out.ActualLength = pos;
        }
    }
    EndCut(Line.size(), pos, Out);
}

template <class TView> void Cut(TView Line, const TSegmentMatrices& Matrices, TRecordCut& Out) {
    if (!BeginCut(Line, Matrices, Out))
        return;

    qsizetype pos = 0;
    if (const TMatrixArray* matrix = Out.Segment.Matrix) {
        const bool delimited = Out.Segment.Form == TRecordForm::Delimited;
        Out.Fields.reserve(matrix->RowCount());
        for (qsizetype row = 0; row < matrix->RowCount(); ++row) {
            const int width = matrix->WidthValue(row);
            Out.ExpectedLength += width;
            const TFieldSpan field =
                delimited ? TakeDelimited(Line, pos) : TakeFixedWidth(Line.size(), pos, width);
            Out.ActualLength += field.Length;
            Out.Fields.push_back(field);
        }
    }
    EndCut(Line.size(), pos, Out);
}

} // namespace

void MeasureRecord(QStringView Line, const TSegmentMatrices& Matrices, TRecordCut& Out) {
    Measure(Line, Matrices, Out);
}

void MeasureRecord(QByteArrayView Line, const TSegmentMatrices& Matrices, TRecordCut& Out) {
    Measure(Line, Matrices, Out);
}

void CutRecord(QStringView Line, const TSegmentMatrices& Matrices, TRecordCut& Out) {
    Cut(Line, Matrices, Out);
}

void CutRecord(QByteArrayView Line, const TSegmentMatrices& Matrices, TRecordCut& Out) {
    Cut(Line, Matrices, Out);
}

TBreakoutResult BreakoutMessage(const QString& Line, const TSegmentMatrices& Matrices) {
    TRecordCut cut;
    CutRecord(Line, Matrices, cut);

    TBreakoutResult result;
    result.Line = Line; // shares the text; the views below point into it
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
