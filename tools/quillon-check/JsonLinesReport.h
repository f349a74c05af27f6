#pragma once

#include "tools/quillon-check/RecordReport.h"

#include <string>

// One JSON object per record line:
// {"file","line","title","expected","actual","verdict","fields":[{"name","value","width"}...]}
class TJsonLinesReport : public TRecordReport {
public:
    TJsonLinesReport(TOutputBuffer& AOut, bool AOnlyMismatches)
        : TRecordReport(AOut), FOnlyMismatches(AOnlyMismatches) {}

    void BeginFile(const QString& AFileName) override;
    void Record(TCheckedRecord& ARecord, TUtf8Text& AOut) const override;
    void EndFile(const TRecordTally&) override { FOut.Flush(); }
    void EndFileEarly(const TRecordTally&) override { FOut.Flush(); }

private:
    bool FOnlyMismatches;
    std::string FFileStart; // {"file":"<the file's name>","line": (the same for every record)
};
