#pragma once

#include "tools/quillon-check/RecordReport.h"

// The terminal report: per file, a line for each record that does not match
// its layout, then the counts.
class TSummaryReport : public TRecordReport {
public:
    TSummaryReport(TOutputBuffer& AOut, bool AColour) : TRecordReport(AOut), FColour(AColour) {}

    void BeginFile(const QString& AFileName) override;
    void Record(TCheckedRecord& ARecord, TUtf8Text& AOut) const override;
    void EndFile(const TRecordTally& ATally) override;
    void EndFileEarly(const TRecordTally& ATally) override;

private:
    void ListWrongFields(const TRecordCut& ACut, TUtf8Text& AOut) const;
    void WriteCounts(const TRecordTally& ATally, const char* ALead, const char* ATail, bool ABad);
    void Paint(const char* AEscape, TUtf8Text& AOut) const {
        if (FColour)
            AOut << AEscape;
    }

    bool FColour;
};
