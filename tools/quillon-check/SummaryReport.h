#pragma once

#include "tools/quillon-check/RecordReport.h"

// The terminal report: per file, a line for each record that does not match
// its layout, then the counts.
class TSummaryReport : public TRecordReport {
public:
    TSummaryReport(TOutputBuffer& AOut, bool AColour) : TRecordReport(AOut), FColour(AColour) {}

    void BeginFile(const QString& FileName) override;
    void Record(TCheckedRecord& Record, TUtf8Text& Out) const override;
    void EndFile(const TRecordTally& Tally) override;
    void EndFileEarly(const TRecordTally& Tally) override;

private:
    void ListWrongFields(const TRecordCut& Cut, TUtf8Text& Out) const;
    void WriteCounts(const TRecordTally& Tally, const char* Lead, const char* Tail, bool Bad);
    void Paint(const char* Escape, TUtf8Text& Out) const {
        if (FColour)
            Out << Escape;
    }

    bool FColour;
};
