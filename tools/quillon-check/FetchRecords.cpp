#include "tools/quillon-check/FetchRecords.h"

#include "retrieval/RecordRetrieval.h"
#include "retrieval/RetrievalWorker.h"
#include "retrieval/SegmentTypes.h"

#include <chrono>
#include <clocale>
#include <csignal>
#include <future>
#include <optional>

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

// Holds SIGINT back from every thread while it lives, so that Ctrl+C can be
// waited for as any other event and answered by cancelling the fetch.
class TInterruptWatch {
public:
    TInterruptWatch() {
        sigemptyset(&FInterrupt);
        sigaddset(&FInterrupt, SIGINT);
        pthread_sigmask(SIG_BLOCK, &FInterrupt, &FBefore);
    }
    ~TInterruptWatch() { pthread_sigmask(SIG_SETMASK, &FBefore, nullptr); }
    TInterruptWatch(const TInterruptWatch&) = delete;
    TInterruptWatch& operator=(const TInterruptWatch&) = delete;

    // Waits up to AWait for Ctrl+C; true when it came.
    bool Interrupted(std::chrono::milliseconds AWait) const {
        const timespec wait{0, long(std::chrono::nanoseconds(AWait).count())};
        return sigtimedwait(&FInterrupt, nullptr, &wait) == SIGINT;
    }

private:
    sigset_t FInterrupt;
    sigset_t FBefore;
};

constexpr std::chrono::milliseconds PollInterval{50};

// The outcome of the one retrieval of the worker, waited for until it comes,
// Ctrl+C, or the deadline.
QString AwaitRecordText(TRetrievalWorker& AWorker, const TRetrievalRequest& ARequest,
                        const TInterruptWatch& AWatch, std::optional<double> ATimeoutSeconds) {
    // Shared: the worker may report after this function has given up.
    auto promise = std::make_shared<std::promise<TRetrievalOutcome>>();
    std::future<TRetrievalOutcome> outcome = promise->get_future();
    AWorker.Start(ARequest,
                  [promise](TRetrievalOutcome AOutcome) { promise->set_value(AOutcome); });
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(ATimeoutSeconds.value_or(0)));
    while (outcome.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        if (AWatch.Interrupted(PollInterval)) {
            AWorker.Cancel();
            throw EFetchInterrupted(QStringLiteral("Fetch cancelled."));
        }
        if (ATimeoutSeconds && std::chrono::steady_clock::now() >= deadline) {
            AWorker.Cancel();
            throw Exception(QStringLiteral("No answer within %1 seconds (--timeout): the fetch "
                                           "was cancelled.")
                                .arg(*ATimeoutSeconds));
        }
    }
    TRetrievalOutcome result = outcome.get();
    if (result.Error)
        std::rethrow_exception(result.Error);
    return result.Text;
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
    const TInterruptWatch watch; // before the worker's thread, which inherits it
    TRetrievalWorker worker(std::make_unique<TRecordRetrieval>());
    return AwaitRecordText(worker, request, watch, AOptions.TimeoutSeconds);
}
