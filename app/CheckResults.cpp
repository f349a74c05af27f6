#include "CheckResults.h"

#include "Breakout.h"
#include "RecordVerdict.h"

namespace {

constexpr QByteArrayView Header =
    "Line,Segment Type,Expected Length,Actual Length,Verdict,Differing Fields\r\n";
// How many records are written between looks at whether to stop.
constexpr qsizetype StopCheckInterval = 4096;

void AppendNumber(qint64 Number, TExportSink& Out) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* at = end;
    const bool negative = Number < 0;
    quint64 rest = negative ? 0 - quint64(Number) : quint64(Number);
    do {
        *--at = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative)
        *--at = '-';
    Out.Append(QByteArrayView(at, end - at));
}

void AppendDiffering(QString& Text, QStringView Name, qsizetype Row, qsizetype Width,
                     qsizetype Found) {
    if (!Text.isEmpty())
        Text += u"; ";
    Text += Name;
    Text += QStringLiteral(" (field %1): expected %2, found %3").arg(Row + 1).arg(Width).arg(Found);
}

// The fields of Cut whose width differs from their layout's, numbered as the
// breakout lists them; the extra data last.
QString DifferingFields(const TRecordCut& Cut) {
    QString text;
    const TMatrixArray* matrix = Cut.Segment.Matrix;
    const qsizetype rows = qsizetype(Cut.Fields.size());
    for (qsizetype row = 0; row < rows; ++row) {
        const qsizetype found = Cut.Fields[size_t(row)].Length;
        if (found != matrix->WidthValue(row))
            AppendDiffering(text, matrix->Name(row), row, matrix->WidthValue(row), found);
    }
    if (Cut.HasExtra())
        AppendDiffering(text, ExtraDataName, rows, 0, Cut.Extra.Length);
    return text;
}

void AppendResult(qsizetype Number, const TRecordCut& Cut, TExportSink& Out) {
    AppendNumber(Number, Out);
    Out.Append(",");
    Out.Append(CsvField(Cut.Segment.Title));
    Out.Append(",");
    AppendNumber(Cut.ExpectedLength, Out);
    Out.Append(",");
    AppendNumber(Cut.ActualLength, Out);
    Out.Append(",");
    Out.Append(LengthVerdictName(Cut.Verdict));
    Out.Append(",");
    Out.Append(CsvField(DifferingFields(Cut)));
    Out.Append("\r\n");
}

} // namespace

QByteArray CsvField(QStringView Text) {
    const QByteArray bytes = Text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') &&
        !bytes.contains('\n'))
        return bytes;
    QByteArray quoted = bytes;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

bool WriteCheckResults(const TRecordLines& Lines, const TSegmentMatrices& Matrices,
                       TExportSink& Out) {
    Out.Append(Header);
    TRecordCut cut;
    QString buffer;
    for (qsizetype i = 0; i < Lines.Count(); ++i) {
        if (i % StopCheckInterval == 0 && !Out.Advance(i))
            return false;
        CutRecord(Lines.LineView(i, buffer), Matrices, cut);
        AppendResult(i + 1, cut, Out);
    }
    return Out.Advance(Lines.Count()) && Out.Flush();
}
