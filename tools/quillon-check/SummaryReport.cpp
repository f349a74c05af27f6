#include "tools/quillon-check/SummaryReport.h"

namespace {
constexpr const char* Bold = "\033[1m";
constexpr const char* Red = "\033[31m";
constexpr const char* Yellow = "\033[33m";
constexpr const char* Green = "\033[32m";
constexpr const char* Plain = "\033[0m";
} // namespace

void TSummaryReport::BeginFile(const QString& FileName) {
    Paint(Bold, FOut);
    FOut.AppendFileName(FileName);
    Paint(Plain, FOut);
    FOut << '\n';
    // A file can take long to read: an output that cannot be written should
    // be known before that, not after.
    FOut.Flush();
}

void TSummaryReport::ListWrongFields(const TRecordCut& Cut, TUtf8Text& Out) const {
    const TMatrixArray* matrix = Cut.Segment.Matrix;
    const char* separator = "; wrong length: ";
    for (size_t row = 0; row < Cut.Fields.size(); ++row) {
        if (Cut.Fields[row].Length == matrix->WidthValue(qsizetype(row)))
            continue;
        Out << separator << QStringView(matrix->Name(qsizetype(row)));
        separator = ", ";
    }
    if (Cut.HasExtra())
        Out << separator << ExtraDataName;
}

void TSummaryReport::Record(TCheckedRecord& Record, TUtf8Text& Out) const {
    if (Record.Verdict == TRecordVerdict::Match)
        return;
    const bool unknown = Record.Verdict == TRecordVerdict::Unknown;
    const TRecordCut& measured = Record.Measured();
    Out << "  line " << (long long)Record.Number << ": ";
    Paint(unknown ? Yellow : Red, Out);
    Out << measured.Segment.Title;
    Paint(Plain, Out);
    Out << ", expected " << (long long)measured.ExpectedLength << ", actual "
        << (long long)measured.ActualLength;
    if (!unknown)
        ListWrongFields(Record.Cut(), Out);
    Out << '\n';
}

void TSummaryReport::WriteCounts(const TRecordTally& Tally, const char* Lead, const char* Tail,
                                 bool Bad) {
    FOut << Lead << Tally.Records << (Tally.Records == 1 ? " record" : " records");
    const char* separator = ": ";
    for (const auto& [title, count] : Tally.PerTitle) {
        FOut << separator << title << ' ' << count;
        separator = ", ";
    }
    FOut << '\n' << "  ";
    Paint(Bad ? Red : Green, FOut);
    FOut << Tally.Mismatched << " mismatched, " << Tally.Unknown << " unknown" << Tail;
    Paint(Plain, FOut);
    FOut << '\n';
    FOut.Flush();
}

void TSummaryReport::EndFile(const TRecordTally& Tally) {
    WriteCounts(Tally, "  ", "", !Tally.AllMatched());
}

void TSummaryReport::EndFileEarly(const TRecordTally& Tally) {
    WriteCounts(Tally, "  stopped by an error after ", " so far", true);
}
