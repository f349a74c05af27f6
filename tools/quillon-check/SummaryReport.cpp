/*
 * Writes the terminal report for each checked file: the file name in bold, a line for each record
 * that is not a match, then the counts. BeginFile, EndFile, EndFileEarly and WriteCounts write
 * straight to FOut, while Record writes into the buffer it is handed. Colour escapes go out only
 * through Paint, so with colour off the same text comes without them. A mismatched record is
 * painted red and lists its wrong fields; an unknown one is painted yellow and lists none.
 */
#include "tools/quillon-check/SummaryReport.h"

namespace {
// Terminal escape codes; Paint drops them when colour is off.
constexpr const char* Bold = "\033[1m";
constexpr const char* Red = "\033[31m";
constexpr const char* Yellow = "\033[33m";
constexpr const char* Green = "\033[32m";
constexpr const char* Plain = "\033[0m";
} // namespace

void TSummaryReport::BeginFile(const QString& AFileName) {
    Paint(Bold, FOut);
    FOut.AppendFileName(AFileName);
    Paint(Plain, FOut);
    FOut << '\n';
    // A file can take long to read: an output that cannot be written should
    // be known before that, not after.
    FOut.Flush();
}

// Compares each field's measured length with its row's width in the matrix; the first wrong name
// follows "; wrong length: " and later ones ", ", so wrong fields A and B give "; wrong length: A,
// B". Extra data after the fields is named last, with the same separator.
void TSummaryReport::ListWrongFields(const TRecordCut& ACut, TUtf8Text& AOut) const {
    const TMatrixArray* matrix = ACut.Segment.Matrix;
    const char* separator = "; wrong length: ";
    for (size_t row = 0; row < ACut.Fields.size(); ++row) {
        if (ACut.Fields[row].Length == matrix->WidthValue(qsizetype(row)))
            continue;
        AOut << separator << QStringView(matrix->Name(qsizetype(row)));
        separator = ", ";
    }
    if (ACut.HasExtra())
        AOut << separator << ExtraDataName;
}

void TSummaryReport::Record(TCheckedRecord& ARecord, TUtf8Text& AOut) const {
    if (ARecord.Verdict == TRecordVerdict::Match)
        return;
    // Only a mismatched record lists wrong fields, and it takes them from Cut(), while the lengths
    // above come from Measured().
    const bool unknown = ARecord.Verdict == TRecordVerdict::Unknown;
    const TRecordCut& measured = ARecord.Measured();
    AOut << "  line " << (long long)ARecord.Number << ": ";
    Paint(unknown ? Yellow : Red, AOut);
    AOut << measured.Segment.Title;
    Paint(Plain, AOut);
    AOut << ", expected " << (long long)measured.ExpectedLength << ", actual "
         << (long long)measured.ActualLength;
    if (!unknown)
        ListWrongFields(ARecord.Cut(), AOut);
    AOut << '\n';
}

void TSummaryReport::WriteCounts(const TRecordTally& ATally, const char* ALead, const char* ATail,
                                 bool ABad) {
    // One record gives "1 record", any other count "records", zero included.
    FOut << ALead << ATally.Records << (ATally.Records == 1 ? " record" : " records");
    const char* separator = ": ";
    for (const auto& [title, count] : ATally.PerTitle) {
        FOut << separator << title << ' ' << count;
        separator = ", ";
    }
    FOut << '\n' << "  ";
    Paint(ABad ? Red : Green, FOut);
    // The second line is green only when the caller passes ABad false, which EndFile does just
    // when nothing mismatched and nothing was unknown.
    FOut << ATally.Mismatched << " mismatched, " << ATally.Unknown << " unknown" << ATail;
    Paint(Plain, FOut);
    FOut << '\n';
    FOut.Flush();
}

void TSummaryReport::EndFile(const TRecordTally& ATally) {
    WriteCounts(ATally, "  ", "", !ATally.AllMatched());
}

void TSummaryReport::EndFileEarly(const TRecordTally& ATally) {
    // Always red, as the counts cover only the lines read before the error.
    WriteCounts(ATally, "  stopped by an error after ", " so far", true);
}
