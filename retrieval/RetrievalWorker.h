#pragma once

#include "retrieval/RecordRetrieval.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>

// What one retrieval run in the background came to.
struct TRetrievalOutcome {
    quint64 Ticket = 0;       // as Start returned it
    QString Text;             // the records, when it succeeded
    std::exception_ptr Error; // when it failed
    bool Cancelled = false;   // Cancel stopped it (Text and Error then mean nothing)
};

// Runs retrievals on a thread of its own, one after another, so that the
// caller's thread never waits on the server; only that thread uses the
// retrieval's connection while it runs. The caller may cancel at any time.
class TRetrievalWorker {
public:
    // Called on the worker's thread once a retrieval has ended.
    using TDone = std::function<void(TRetrievalOutcome)>;

    explicit TRetrievalWorker(std::unique_ptr<TRecordRetrieval> ARetrieval);
    // Cancels what runs and waits for it at most ShutdownWait; a retrieval
    // that the driver does not let go of by then (a login that hangs) is left
    // to end with the process, and its outcome is never reported.
    ~TRetrievalWorker();
    TRetrievalWorker(const TRetrievalWorker&) = delete;
    TRetrievalWorker& operator=(const TRetrievalWorker&) = delete;

    static constexpr int ShutdownWaitMilliseconds = 800;

    // Queues a retrieval; returns its ticket.
    quint64 Start(const TRetrievalRequest& ARequest, TDone ADone);
    // Stops the retrieval that runs (the server is sent an attention) and
    // every one queued; each still reports, as cancelled.
    void Cancel();

    // Whether no retrieval runs or waits: one that was cancelled may still
    // be running until the driver lets go of it.
    bool Idle() const;
    // The retrieval itself, for settings and tests; touch it only while the
    // worker is idle.
    TRecordRetrieval& Retrieval() const;

private:
    struct TState;
    static void Serve(const std::shared_ptr<TState>& AState);

    std::shared_ptr<TState> FState;
};
