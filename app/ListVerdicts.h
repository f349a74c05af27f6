#pragma once

#include "records/RecordLines.h"
#include "segments/RecordVerdict.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>

// The verdicts of the records of one line store, one byte each: judged in the
// background by a worker thread from the moment the store is given, and on
// demand for any line the window asks about before the worker comes to it.
// Both judge a line the same way, so it does not matter which one is first.
class TListVerdicts : public QObject {
    Q_OBJECT
public:
    struct TCounts {
        qsizetype Records = 0;
        qsizetype Mismatched = 0;
        qsizetype Unknown = 0;

        bool operator==(const TCounts&) const = default;
    };

    // Matrices must outlive this object and the worker it starts.
    explicit TListVerdicts(const TSegmentMatrices& AMatrices = SharedMatrices(),
                           QObject* AParent = nullptr);
    ~TListVerdicts() override;

    // Forgets the verdicts held and starts judging the lines of Lines.
    void Judge(std::shared_ptr<const TRecordLines> ALines);
    // Forgets the verdicts held and judges nothing.
    void Clear();

    qsizetype Count() const { return FLines ? FLines->Count() : 0; }
    // The verdict of line Index; judged now when the worker has not yet come to it.
    TRecordVerdict At(qsizetype AIndex) const;
    // The nearest line after From (before it, going back) whose verdict is
    // not Match, going round the end; From itself when it is the only one;
    // -1 when every line matches.
    qsizetype FindNotMatching(qsizetype AFrom, bool AForward) const;

    // True once every line has its verdict; Counts is final from then on.
    bool IsComplete() const { return FComplete; }
    // True when the worker met an error (out of memory, say) and stopped: the
    // lines it did not come to are judged only when asked about.
    bool HasFailed() const { return FFailed; }
    TCounts Counts() const { return FCounts; }

    // Bytes held for the verdicts, for measurements.
    qsizetype MemoryUsed() const { return Count(); }

signals:
    // Every line has its verdict. Not sent for a store without lines, which
    // is complete at once.
    void Completed();
    // The worker stopped on an error, sent from the owner's thread: the
    // program goes on, and shows the error as it shows any other.
    void Failed(std::exception_ptr AError);

private:
    // A verdict byte: 0 until the line is judged, then 1 + its TRecordVerdict.
    using TVerdictByte = std::atomic<std::uint8_t>;
    static_assert(sizeof(TVerdictByte) == 1);

    void Stop();
    void Work(const std::stop_token& AStop, std::uint64_t AGeneration);
    void Complete(std::uint64_t AGeneration, TCounts ACounts);
    void Fail(std::uint64_t AGeneration, const std::exception_ptr& AError);
    TRecordVerdict JudgeLine(qsizetype AIndex, TRecordCut& ACut, QString& ABuffer) const;

    const TSegmentMatrices& FMatrices;
    std::shared_ptr<const TRecordLines> FLines;
    std::unique_ptr<TVerdictByte[]> FVerdicts;
    TCounts FCounts;
    bool FComplete = true;
    bool FFailed = false;
    std::uint64_t FGeneration = 0; // tells a stale completion from the worker apart
    std::jthread FWorker;

    // The window's own scratch for judging on demand.
    mutable TRecordCut FCut;
    mutable QString FBuffer;
};
