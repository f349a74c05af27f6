#include "FileCheck.h"

#include "platform/text/FileLines.h"

#include <functional>

namespace {

// Cuts and reports each line that Feed hands it, in order.
class TLineChecker {
public:
    TLineChecker(const TSegmentMatrices& Matrices, TRecordReport& Report)
        : FMatrices(Matrices), FReport(Report) {}

    void operator()(QStringView Line) {
        CutRecord(Line, FMatrices, FCut);
        FAllGood = FAllGood && IsGood(FCut);
        FReport.Record(++FLineNumber, Line, FCut);
    }
    bool AllGood() const { return FAllGood; }

private:
    const TSegmentMatrices& FMatrices;
    TRecordReport& FReport;
    TRecordCut FCut;
    qint64 FLineNumber = 0;
    bool FAllGood = true;
};

} // namespace

bool CheckRecords(TTextFileReader& Reader, const QString& FileName,
                  const TSegmentMatrices& Matrices, TRecordReport& Report) {
    TLineChecker checker(Matrices, Report);
    Report.BeginFile(FileName);
    try {
        ForEachFileLine(Reader, std::ref(checker));
    } catch (...) {
        Report.EndFileEarly();
        throw;
    }
    Report.EndFile();
    return checker.AllGood();
}

bool CheckRecordText(QStringView Text, const QString& Name, const TSegmentMatrices& Matrices,
                     TRecordReport& Report) {
    TLineChecker checker(Matrices, Report);
    Report.BeginFile(Name);
    ForEachLine(Text, std::ref(checker));
    Report.EndFile();
    return checker.AllGood();
}
