#include "app/CheckResults.h"

#include "segments/Breakout.h"
#include "segments/RecordVerdict.h"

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

// CsvField without a new array per field: titles and layout names are
// plain ASCII and need no quotes.
void AppendCsvField(QStringView Text, TExportSink& Out) {
    char* const start = Out.Room(Text.size());
    char* out = start;
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u',' || u == u'"' || u == u'\r' || u == u'\n') {
            Out.Used(start);
            Out.Append(CsvField(Text));
            return;
        }
        *out++ = char(u);
    }
    Out.Used(out);
}

void AppendResult(qsizetype Number, const TRecordCut& Cut, TExportSink& Out) {
    AppendNumber(Number, Out);
    Out.Append(",");
    AppendCsvField(Cut.Segment.Title, Out);
    Out.Append(",");
    AppendNumber(Cut.ExpectedLength, Out);
    Out.Append(",");
    AppendNumber(Cut.ActualLength, Out);
    Out.Append(",");
    Out.Append(LengthVerdictName(Cut.Verdict));
    Out.Append(",");
    AppendCsvField(DifferingFields(Cut), Out);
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
