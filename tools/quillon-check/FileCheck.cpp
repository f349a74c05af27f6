#include "FileCheck.h"

#include "platform/text/LineSplitter.h"

bool CheckRecords(TTextFileReader& Reader, const QString& FileName,
                  const TSegmentMatrices& Matrices, TRecordReport& Report) {
    bool allGood = true;
    qint64 lineNumber = 0;
    TRecordCut cut;
    const auto check = [&](QStringView line) {
        CutRecord(line, Matrices, cut);
        allGood = allGood && IsGood(cut);
        Report.Record(++lineNumber, line, cut);
    };

    Report.BeginFile(FileName);
    try {
        TLineSplitter splitter;
        QString chunk;
        while (!splitter.Ended() && Reader.ReadChunk(chunk))
            splitter.Feed(chunk, check);
        splitter.Finish(check);
    } catch (...) {
        Report.EndFile();
        throw;
    }
    Report.EndFile();
    return allGood;
}
