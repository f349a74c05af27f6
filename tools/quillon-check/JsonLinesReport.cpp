#include "tools/quillon-check/JsonLinesReport.h"

namespace {

void WriteField(TUtf8Text& Out, QStringView Name, QStringView Value, int Width) {
    Out << "{\"name\":\"";
    Out.AppendJsonEscaped(Name);
    Out << "\",\"value\":\"";
    Out.AppendJsonEscaped(Value);
    Out << "\",\"width\":" << (long long)Width << '}';
}

} // namespace

void TJsonLinesReport::BeginFile(const QString& FileName) {
    TUtf8Text start;
    start << "{\"file\":\"";
    start.AppendJsonEscaped(FileName);
    start << "\",\"line\":";
    FFileStart = start.View();
}

void TJsonLinesReport::Record(TCheckedRecord& Record, TUtf8Text& Out) const {
    if (FOnlyMismatches && Record.Verdict == TRecordVerdict::Match)
        return;
    const TRecordCut& cut = Record.Cut();
    Out << FFileStart << (long long)Record.Number << ",\"title\":\"";
    Out.AppendJsonEscaped(cut.Segment.Title);
    Out << "\",\"expected\":" << (long long)cut.ExpectedLength
        << ",\"actual\":" << (long long)cut.ActualLength << ",\"verdict\":\""
        << LengthVerdictName(cut.Verdict) << "\",\"fields\":[";
    const TMatrixArray* matrix = cut.Segment.Matrix;
    const QStringView line = Record.Text();
    for (size_t row = 0; row < cut.Fields.size(); ++row) {
        if (row > 0)
            Out << ',';
        const TFieldSpan span = cut.Fields[row];
        WriteField(Out, matrix->Name(qsizetype(row)), line.sliced(span.Start, span.Length),
                   matrix->WidthValue(qsizetype(row)));
    }
    if (cut.HasExtra()) {
        if (!cut.Fields.empty())
            Out << ',';
        WriteField(Out, ExtraDataName, line.sliced(cut.Extra.Start, cut.Extra.Length), 0);
    }
    Out << "]}\n";
}
