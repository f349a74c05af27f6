#include "retrieval/RetrievalWorker.h"

#include "platform/data/DatabaseError.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct TJob {
    quint64 Ticket = 0;
    TRetrievalRequest Request;
    TRetrievalWorker::TDone Done;
    bool Cancelled = false;
};

} // namespace

// Shared by the worker object and its thread, so that a thread left running
// at shutdown still has what it uses.
struct TRetrievalWorker::TState {
    std::unique_ptr<TRecordRetrieval> Retrieval;
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TJob> Waiting;
    TJob* Running = nullptr;
    quint64 LastTicket = 0;
    bool Reporting = false; // inside a TDone, which may use what its owner holds
    bool Stopping = false;
    bool Ended = false;
};

TRetrievalWorker::TRetrievalWorker(std::unique_ptr<TRecordRetrieval> ARetrieval)
    : FState(std::make_shared<TState>()) {
    FState->Retrieval = std::move(ARetrieval);
    std::thread([state = FState] { Serve(state); }).detach();
}

TRetrievalWorker::~TRetrievalWorker() {
    std::unique_lock lock(FState->Lock);
    FState->Stopping = true;
    for (TJob& job : FState->Waiting)
        job.Cancelled = true;
    if (FState->Running) {
        FState->Running->Cancelled = true;
        FState->Retrieval->Cancel();
    }
    FState->Changed.notify_all();
    FState->Changed.wait(lock, [&] { return !FState->Reporting; });
    const bool ended = FState->Changed.wait_for(
        lock, std::chrono::milliseconds(ShutdownWaitMilliseconds), [&] { return FState->Ended; });
    lock.unlock();
    // The retrieval ends here, on the thread that made it, not on the
    // worker's thread after this returns: its connection is closed before
    // the caller goes on (to open another, say).
    if (ended)
        FState->Retrieval.reset();
}

quint64 TRetrievalWorker::Start(const TRetrievalRequest& ARequest, TDone ADone) {
    const std::lock_guard lock(FState->Lock);
    const quint64 ticket = ++FState->LastTicket;
    FState->Waiting.push_back({ticket, ARequest, std::move(ADone)});
    FState->Changed.notify_all();
    return ticket;
}

void TRetrievalWorker::Cancel() {
    const std::lock_guard lock(FState->Lock);
    for (TJob& job : FState->Waiting)
        job.Cancelled = true;
    if (FState->Running && !FState->Running->Cancelled) {
        FState->Running->Cancelled = true;
        FState->Retrieval->Cancel();
    }
}

bool TRetrievalWorker::Idle() const {
    const std::lock_guard lock(FState->Lock);
    return !FState->Running && FState->Waiting.empty() && !FState->Reporting;
}

TRecordRetrieval& TRetrievalWorker::Retrieval() const {
    return *FState->Retrieval;
}

void TRetrievalWorker::Serve(const std::shared_ptr<TState>& AState) {
    TState& state = *AState;
    std::unique_lock lock(state.Lock);
    for (;;) {
        state.Changed.wait(lock, [&] { return state.Stopping || !state.Waiting.empty(); });
        if (state.Waiting.empty())
            break;
        TJob job = std::move(state.Waiting.front());
        state.Waiting.pop_front();
        TRetrievalOutcome outcome;
        outcome.Ticket = job.Ticket;
        if (!job.Cancelled) {
            // Allowed under the lock: a Cancel for this job comes after it.
            state.Retrieval->AllowStatements();
            state.Running = &job;
            lock.unlock();
            try {
                outcome.Text = state.Retrieval->Retrieve(job.Request);
            } catch (...) {
                outcome.Error = std::current_exception();
            }
            lock.lock();
            state.Running = nullptr;
        }
        outcome.Cancelled = job.Cancelled;
        if (outcome.Cancelled)
            outcome = {job.Ticket, {}, {}, true};
        if (state.Stopping)
            continue; // nobody is left to tell
        state.Reporting = true;
        lock.unlock();
        job.Done(std::move(outcome));
        lock.lock();
        state.Reporting = false;
        state.Changed.notify_all();
    }
    state.Ended = true;
    state.Changed.notify_all();
}
