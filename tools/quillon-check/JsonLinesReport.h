#pragma once

#include "OutputBuffer.h"
#include "RecordReport.h"

// One JSON object per record line:
// {"file","line","title","expected","actual","verdict","fields":[{"name","value","width"}...]}
class TJsonLinesReport : public TRecordReport {
public:
    TJsonLinesReport(TOutputBuffer& AOut, bool AOnlyMismatches)
        : FOut(AOut), FOnlyMismatches(AOnlyMismatches) {}

    void BeginFile(const QString& FileName) override { FFileName = FileName; }
    void Record(qint64 LineNumber, QStringView Line, const TRecordCut& Cut) override;
    void EndFile() override { FOut.Flush(); }
    void EndFileEarly() override { FOut.Flush(); }

private:
    void Field(QStringView Name, QStringView Value, int Width);

    TOutputBuffer& FOut;
    bool FOnlyMismatches;
    QString FFileName;
};
