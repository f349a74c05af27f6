#pragma once

#include "OutputBuffer.h"
#include "RecordReport.h"

#include <utility>
#include <vector>

// The terminal report: per file, a line for each record that does not match
// its layout, then the counts.
class TSummaryReport : public TRecordReport {
public:
    TSummaryReport(TOutputBuffer& AOut, bool AColour) : FOut(AOut), FColour(AColour) {}

    void BeginFile(const QString& FileName) override;
    void Record(qint64 LineNumber, QStringView Line, const TRecordCut& Cut) override;
    void EndFile() override;
    void EndFileEarly() override;

private:
    void CountTitle(QStringView Title);
    void ListWrongFields(const TRecordCut& Cut);
    void WriteCounts(const char* Lead, const char* Tail, bool Bad);
    void Paint(const char* Escape) {
        if (FColour)
            FOut << Escape;
    }

    TOutputBuffer& FOut;
    bool FColour;
    long long FRecords = 0;
    long long FMismatched = 0;
    long long FUnknown = 0;
    std::vector<std::pair<QStringView, long long>> FPerTitle; // in order of first appearance
};
