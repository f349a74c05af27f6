/*
 * Writes a CSV check report of every record line into an export sink. WriteCheckResults writes the
 * header, then for each line cuts it against the matrices into one reused TRecordCut and appends a
 * row. Each row holds the line number from 1, the segment title, both lengths, the verdict name
 * and the differing fields. Numbers and plain ASCII text go straight into the sink's memory, and
 * text that needs quotes or is not ASCII goes through CsvField. The sink's Advance is asked every
 * 4096 lines and at the end, and a false from it stops the write.
 */
#include "app/CheckResults.h"

#include "segments/Breakout.h"
#include "segments/RecordVerdict.h"

namespace {

constexpr QByteArrayView Header =
    "Line,Segment Type,Expected Length,Actual Length,Verdict,Differing Fields\r\n";
// How many records are written between looks at whether to stop.
constexpr qsizetype StopCheckInterval = 4096;

void AppendNumber(qint64 ANumber, TExportSink& AOut) {
    // Digits are written backwards from the end of the buffer, and 24 bytes hold the 20 digits of
    // any 64-bit value and a sign. For -305, rest is 305 and the bytes written are 5, 0, 3 and
    // '-', giving "-305". Negating as unsigned also covers the lowest qint64.
    char digits[24];
    char* end = digits + sizeof digits;
    char* at = end;
    const bool negative = ANumber < 0;
    quint64 rest = negative ? 0 - quint64(ANumber) : quint64(ANumber);
    do {
        *--at = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative)
        *--at = '-';
    AOut.Append(QByteArrayView(at, end - at));
}

void AppendDiffering(QString& AText, QStringView AName, qsizetype ARow, qsizetype AWidth,
                     qsizetype AFound) {
    // Row 2 named Agency, 9 wide but found 7, reads "Agency (field 3): expected 9, found 7".
    if (!AText.isEmpty())
        AText += u"; ";
    AText += AName;
    AText +=
        QStringLiteral(" (field %1): expected %2, found %3").arg(ARow + 1).arg(AWidth).arg(AFound);
}

// The fields of Cut whose width differs from their layout's, numbered as the
// breakout lists them; the extra data last.
QString DifferingFields(const TRecordCut& ACut) {
    QString text;
    const TMatrixArray* matrix = ACut.Segment.Matrix;
    const qsizetype rows = qsizetype(ACut.Fields.size());
    for (qsizetype row = 0; row < rows; ++row) {
        const qsizetype found = ACut.Fields[size_t(row)].Length;
        // Only the fields the cut holds are compared, and extra data past them is listed last with
        // an expected width of 0.
        if (found != matrix->WidthValue(row))
            AppendDiffering(text, matrix->Name(row), row, matrix->WidthValue(row), found);
    }
    if (ACut.HasExtra())
        AppendDiffering(text, ExtraDataName, rows, 0, ACut.Extra.Length);
    return text;
}

// CsvField without a new array per field: titles and layout names are
// plain ASCII and need no quotes.
void AppendCsvField(QStringView AText, TExportSink& AOut) {
    // Room reserves one byte per UTF-16 unit, and Used commits what was written up to out. When a
    // character needs quoting, Used(start) commits nothing and the whole text is appended through
    // CsvField instead.
    char* const start = AOut.Room(AText.size());
    char* out = start;
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u',' || u == u'"' || u == u'\r' || u == u'\n') {
            AOut.Used(start);
            AOut.Append(CsvField(AText));
            return;
        }
        *out++ = char(u);
    }
    AOut.Used(out);
}

void AppendResult(qsizetype ANumber, const TRecordCut& ACut, TExportSink& AOut) {
    AppendNumber(ANumber, AOut);
    AOut.Append(",");
    AppendCsvField(ACut.Segment.Title, AOut);
    AOut.Append(",");
    AppendNumber(ACut.ExpectedLength, AOut);
    AOut.Append(",");
    AppendNumber(ACut.ActualLength, AOut);
    AOut.Append(",");
    AOut.Append(LengthVerdictName(ACut.Verdict));
    AOut.Append(",");
    AppendCsvField(DifferingFields(ACut), AOut);
    AOut.Append("\r\n");
}

} // namespace

QByteArray CsvField(QStringView AText) {
    const QByteArray bytes = AText.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') &&
        !bytes.contains('\n'))
        return bytes;
    QByteArray quoted = bytes;
    // The text a"b becomes "a""b", in quotes.
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

bool WriteCheckResults(const TRecordLines& ALines, const TSegmentMatrices& AMatrices,
                       TExportSink& AOut) {
    AOut.Append(Header);
    TRecordCut cut;
    QString buffer;
    for (qsizetype i = 0; i < ALines.Count(); ++i) {
        if (i % StopCheckInterval == 0 && !AOut.Advance(i))
            return false;
        CutRecord(ALines.LineView(i, buffer), AMatrices, cut);
        AppendResult(i + 1, cut, AOut);
    }
    // A last Advance with the full count comes before Flush, and a false from either makes the
    // write fail.
    return AOut.Advance(ALines.Count()) && AOut.Flush();
}
