#include "FileCheck.h"

#include "platform/text/FileLines.h"

bool CheckRecords(TTextFileReader& Reader, const QString& FileName,
                  const TSegmentMatrices& Matrices, TRecordReport& Report) {
    bool allGood = true;
    qint64 lineNumber = 0;
    TRecordCut cut;
    Report.BeginFile(FileName);
    try {
        ForEachFileLine(Reader, [&](QStringView line) {
            CutRecord(line, Matrices, cut);
            allGood = allGood && IsGood(cut);
            Report.Record(++lineNumber, line, cut);
        });
    } catch (...) {
        Report.EndFileEarly();
        throw;
    }
    Report.EndFile();
    return allGood;
}
