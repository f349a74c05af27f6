#include "Breakout.h"

namespace {

// Delimited: a field runs to the next "|". The last field of a record may be
// written without its closing "|"; it then takes the rest of the line, and any
// field after it is empty.
TFieldSpan TakeDelimited(QStringView Line, qsizetype& Pos) {
    const qsizetype bar = Line.indexOf(u'|', Pos);
    const qsizetype end = bar < 0 ? Line.size() : bar;
    const TFieldSpan field{Pos, end - Pos};
    Pos = bar < 0 ? end : bar + 1;
    return field;
}

TFieldSpan TakeFixedWidth(QStringView Line, qsizetype& Pos, int Width) {
    const qsizetype length = qBound(qsizetype(0), qsizetype(Width), Line.size() - Pos);
    const TFieldSpan field{Pos, length};
    Pos += length;
    return field;
}

TLengthVerdict VerdictOf(qsizetype Expected, qsizetype Actual) {
    if (Expected != Actual)
        return lvMismatch;
    return Expected == 0 ? lvNone : lvMatch;
}

} // namespace

void CutRecord(QStringView Line, const TSegmentMatrices& Matrices, TRecordCut& Out) {
    Out.Segment = RecogniseSegment(Line, Matrices);
    Out.Fields.clear();
    Out.Extra = {};
    Out.ExpectedLength = 0;
    Out.ActualLength = 0;
    Out.Verdict = lvNone;
    if (Line.size() < ShortestRecognisable)
        return;

    qsizetype pos = 0;
    if (const TMatrixArray* matrix = Out.Segment.Matrix) {
        const bool delimited = Out.Segment.Form == TRecordForm::Delimited;
        Out.Fields.reserve(matrix->RowCount());
        for (qsizetype row = 0; row < matrix->RowCount(); ++row) {
            const int width = matrix->WidthValue(row);
            Out.ExpectedLength += width;
            const TFieldSpan field =
                delimited ? TakeDelimited(Line, pos) : TakeFixedWidth(Line, pos, width);
            Out.ActualLength += field.Length;
            Out.Fields.push_back(field);
        }
    }
    if (pos < Line.size()) {
        Out.Extra = {pos, Line.size() - pos};
        Out.ActualLength += Out.Extra.Length;
    }
    Out.Verdict = VerdictOf(Out.ExpectedLength, Out.ActualLength);
}

TBreakoutResult BreakoutMessage(const QString& Line, const TSegmentMatrices& Matrices) {
    TRecordCut cut;
    CutRecord(Line, Matrices, cut);

    TBreakoutResult result;
    result.Title = cut.Segment.Title.toString();
    result.Matrix = cut.Segment.Matrix;
    result.Fields.reserve(qsizetype(cut.Fields.size()) + 1);
    for (size_t row = 0; row < cut.Fields.size(); ++row) {
        const TFieldSpan span = cut.Fields[row];
        result.Fields.append({cut.Segment.Matrix->Name(qsizetype(row)),
                              Line.mid(span.Start, span.Length),
                              cut.Segment.Matrix->WidthValue(qsizetype(row))});
    }
    if (cut.HasExtra())
        result.Fields.append(
            {ExtraDataName.toString(), Line.mid(cut.Extra.Start, cut.Extra.Length), 0});
    result.ExpectedLength = qint32(cut.ExpectedLength);
    result.ActualLength = qint32(cut.ActualLength);
    result.Verdict = cut.Verdict;
    return result;
}
