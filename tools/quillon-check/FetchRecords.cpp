#include "FetchRecords.h"

#include "RecordRetrieval.h"
#include "SegmentTypes.h"

#include "platform/errors/Exception.h"

#include <clocale>

namespace {

int SegmentTypeOf(const TFetchOptions& AOptions) {
    const int type = FindSegmentType(AOptions.Segment);
    if (type < 0)
        throw Exception(QStringLiteral("Unknown segment type '%1': give one of %2, or its index "
                                       "0 to %3.")
                            .arg(AOptions.Segment, SegmentTypeNames().join(QStringLiteral(", ")))
                            .arg(SegmentTypeCount - 1));
    return type;
}

} // namespace

QString FetchedReportName(const TFetchOptions& AOptions) {
    const int type = FindSegmentType(AOptions.Segment);
    return (type < 0 ? AOptions.Segment : SegmentTypeNames()[type]) + u' ' + AOptions.Key;
}

QString FetchRecordText(const TFetchOptions& AOptions) {
    TRetrievalRequest request;
    request.SegmentType = SegmentTypeOf(AOptions);
    request.RecordKey = AOptions.Key;
    request.TestFormat = AOptions.TestFormat;
    request.UCRReportKey = AOptions.UCRReportKey.value_or(request.UCRReportKey);
    request.ReportingYYMM = AOptions.ReportingYYMM.value_or(request.ReportingYYMM);
    request.Agency = AOptions.Agency.value_or(request.Agency);
    request.ZeroReport = AOptions.ZeroReport;

    // Without a QApplication the ODBC driver converts text by the C locale.
    std::setlocale(LC_ALL, "");
    TRecordRetrieval retrieval;
    return retrieval.Retrieve(request);
}
