#include "JsonLinesReport.h"

void TJsonLinesReport::Field(QStringView Name, QStringView Value, int Width) {
    FOut << "{\"name\":\"";
    FOut.AppendJsonEscaped(Name);
    FOut << "\",\"value\":\"";
    FOut.AppendJsonEscaped(Value);
    FOut << "\",\"width\":" << (long long)Width << '}';
}

void TJsonLinesReport::Record(qint64 LineNumber, QStringView Line, const TRecordCut& Cut) {
    if (FOnlyMismatches && IsGood(Cut))
        return;
    FOut << "{\"file\":\"";
    FOut.AppendJsonEscaped(FFileName);
    FOut << "\",\"line\":" << (long long)LineNumber << ",\"title\":\"";
    FOut.AppendJsonEscaped(Cut.Segment.Title);
    FOut << "\",\"expected\":" << (long long)Cut.ExpectedLength
         << ",\"actual\":" << (long long)Cut.ActualLength << ",\"verdict\":\""
         << VerdictName(Cut.Verdict) << "\",\"fields\":[";
    const TMatrixArray* matrix = Cut.Segment.Matrix;
    for (size_t row = 0; row < Cut.Fields.size(); ++row) {
        if (row > 0)
            FOut << ',';
        const TFieldSpan span = Cut.Fields[row];
        Field(matrix->Name(qsizetype(row)), Line.mid(span.Start, span.Length),
              matrix->WidthValue(qsizetype(row)));
    }
    if (Cut.HasExtra()) {
        if (!Cut.Fields.empty())
            FOut << ',';
        Field(ExtraDataName, Line.mid(Cut.Extra.Start, Cut.Extra.Length), 0);
    }
    FOut << "]}\n";
    FOut.EndUnit();
}
