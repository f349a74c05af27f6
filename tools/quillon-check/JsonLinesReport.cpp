/*
 * Writes each checked record as one JSON object per line. BeginFile builds the file's prefix once;
 * Record appends the rest into the run's own text and reads only fixed state, so runs on different
 * threads can use it side by side.
 */
#include "tools/quillon-check/JsonLinesReport.h"

namespace {

void WriteField(TUtf8Text& AOut, QStringView AName, QStringView AValue, int AWidth) {
    AOut << "{\"name\":\"";
    AOut.AppendJsonEscaped(AName);
    AOut << "\",\"value\":\"";
    AOut.AppendJsonEscaped(AValue);
    AOut << "\",\"width\":" << (long long)AWidth << '}';
}

} // namespace

void TJsonLinesReport::BeginFile(const QString& AFileName) {
    TUtf8Text start;
    start << "{\"file\":\"";
    start.AppendJsonEscaped(AFileName);
    start << "\",\"line\":";
    FFileStart = start.View();
}

void TJsonLinesReport::Record(TCheckedRecord& ARecord, TUtf8Text& AOut) const {
    // Only matching records are dropped; mismatches and records of no known segment are always
    // written.
    if (FOnlyMismatches && ARecord.Verdict == TRecordVerdict::Match)
        return;
    // Cut() cuts the fields only now, so records that are left out never pay for the cut.
    const TRecordCut& cut = ARecord.Cut();
    AOut << FFileStart << (long long)ARecord.Number << ",\"title\":\"";
    AOut.AppendJsonEscaped(cut.Segment.Title);
    AOut << "\",\"expected\":" << (long long)cut.ExpectedLength
         << ",\"actual\":" << (long long)cut.ActualLength << ",\"verdict\":\""
         << LengthVerdictName(cut.Verdict) << "\",\"fields\":[";
    const TMatrixArray* matrix = cut.Segment.Matrix;
    const QStringView line = ARecord.Text();
    for (size_t row = 0; row < cut.Fields.size(); ++row) {
        if (row > 0)
            AOut << ',';
        const TFieldSpan span = cut.Fields[row];
        WriteField(AOut, matrix->Name(qsizetype(row)), line.sliced(span.Start, span.Length),
                   matrix->WidthValue(qsizetype(row)));
    }
    // Bytes past the last field follow as one more entry with width 0; the comma is written only
    // when fields come before it.
    if (cut.HasExtra()) {
        if (!cut.Fields.empty())
            AOut << ',';
        WriteField(AOut, ExtraDataName, line.sliced(cut.Extra.Start, cut.Extra.Length), 0);
    }
    AOut << "]}\n";
}
