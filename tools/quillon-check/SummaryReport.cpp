#include "SummaryReport.h"

namespace {
constexpr const char* Bold = "\033[1m";
constexpr const char* Red = "\033[31m";
constexpr const char* Yellow = "\033[33m";
constexpr const char* Green = "\033[32m";
constexpr const char* Plain = "\033[0m";
} // namespace

void TSummaryReport::BeginFile(const QString& FileName) {
    FRecords = FMismatched = FUnknown = 0;
    FPerTitle.clear();
    Paint(Bold);
    FOut.AppendFileName(FileName);
    Paint(Plain);
    FOut << '\n';
    // A file can take long to read: an output that cannot be written should
    // be known before that, not after.
    FOut.Flush();
}

void TSummaryReport::CountTitle(QStringView Title) {
    for (auto& [title, count] : FPerTitle)
        if (title.data() == Title.data()) { // titles are fixed texts: one address each
            ++count;
            return;
        }
    FPerTitle.emplace_back(Title, 1);
}

void TSummaryReport::ListWrongFields(const TRecordCut& Cut) {
    const TMatrixArray* matrix = Cut.Segment.Matrix;
    const char* separator = "; wrong length: ";
    for (size_t row = 0; row < Cut.Fields.size(); ++row) {
        if (Cut.Fields[row].Length == matrix->WidthValue(qsizetype(row)))
            continue;
        FOut << separator << QStringView(matrix->Name(qsizetype(row)));
        separator = ", ";
    }
    if (Cut.HasExtra())
        FOut << separator << ExtraDataName;
}

void TSummaryReport::Record(qint64 LineNumber, QStringView, const TRecordCut& Cut) {
    ++FRecords;
    CountTitle(Cut.Segment.Title);
    const TRecordVerdict verdict = RecordVerdictOf(Cut);
    if (verdict == TRecordVerdict::Match)
        return;
    const bool unknown = verdict == TRecordVerdict::Unknown;
    ++(unknown ? FUnknown : FMismatched);

    FOut << "  line " << (long long)LineNumber << ": ";
    Paint(unknown ? Yellow : Red);
    FOut << Cut.Segment.Title;
    Paint(Plain);
    FOut << ", expected " << (long long)Cut.ExpectedLength << ", actual "
         << (long long)Cut.ActualLength;
    if (!unknown)
        ListWrongFields(Cut);
    FOut << '\n';
    FOut.EndUnit();
}

void TSummaryReport::WriteCounts(const char* Lead, const char* Tail, bool Bad) {
    FOut << Lead << FRecords << (FRecords == 1 ? " record" : " records");
    const char* separator = ": ";
    for (const auto& [title, count] : FPerTitle) {
        FOut << separator << title << ' ' << count;
        separator = ", ";
    }
    FOut << '\n' << "  ";
    Paint(Bad ? Red : Green);
    FOut << FMismatched << " mismatched, " << FUnknown << " unknown" << Tail;
    Paint(Plain);
    FOut << '\n';
    FOut.Flush();
}

void TSummaryReport::EndFile() {
    WriteCounts("  ", "", FMismatched + FUnknown > 0);
}

void TSummaryReport::EndFileEarly() {
    WriteCounts("  stopped by an error after ", " so far", true);
}
