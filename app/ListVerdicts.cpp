/*
 * Keeps one atomic byte per line and fills it from two sides: a worker thread started by Judge,
 * and At for lines asked about first. A generation counter, raised on every Stop, ties each
 * worker's queued result to the store it judged, so results from a replaced store are dropped.
 * Complete and Fail run in the owner's thread and only they set the counts and the flags.
 */
#include "app/ListVerdicts.h"

namespace {

// How many lines the worker judges between looks at whether it should stop.
constexpr qsizetype StopCheckInterval = 4096;

// Byte 0 is kept for lines not judged yet, so a verdict is stored as one more than its value, and
// VerdictOf subtracts the one again.
std::uint8_t ByteOf(TRecordVerdict AVerdict) {
    return std::uint8_t(1 + std::uint8_t(AVerdict));
}

TRecordVerdict VerdictOf(std::uint8_t AByte) {
    return TRecordVerdict(AByte - 1);
}

} // namespace

TListVerdicts::TListVerdicts(const TSegmentMatrices& AMatrices, QObject* AParent)
    : QObject(AParent), FMatrices(AMatrices) {}

TListVerdicts::~TListVerdicts() {
    Stop();
}

void TListVerdicts::Stop() {
    if (FWorker.joinable()) {
        FWorker.request_stop();
        FWorker.join();
    }
    // Raised even when no worker ran, so any completion or failure still queued from an earlier
    // worker no longer matches.
    ++FGeneration;
}

void TListVerdicts::Clear() {
    Stop();
    FLines.reset();
    FVerdicts.reset();
    FCounts = {};
    // An empty store counts as complete at once.
    FComplete = true;
    FFailed = false;
    FBuffer = QString(); // may have grown to the longest line judged
}

void TListVerdicts::Judge(std::shared_ptr<const TRecordLines> ALines) {
    Clear();
    FLines = std::move(ALines);
    const qsizetype count = Count();
    if (count == 0)
        return;
    FVerdicts = std::make_unique<TVerdictByte[]>(size_t(count)); // all 0: not judged
    FComplete = false;
    // The generation is copied when the worker starts; the thread passes its own stop token to the
    // lambda.
    FWorker = std::jthread([this, generation = FGeneration](const std::stop_token& AStop) {
        Work(AStop, generation);
    });
}

TRecordVerdict TListVerdicts::JudgeLine(qsizetype AIndex, TRecordCut& ACut,
                                        QString& ABuffer) const {
    TVerdictByte& byte = FVerdicts[size_t(AIndex)];
    // Relaxed order is enough: the byte is the only thing shared, and both sides reach the same
    // verdict, so a race only judges a line twice.
    if (const std::uint8_t known = byte.load(std::memory_order_relaxed))
        return VerdictOf(known);
    const TRecordVerdict verdict = JudgeRecord(FLines->LineView(AIndex, ABuffer), FMatrices, ACut);
    byte.store(ByteOf(verdict), std::memory_order_relaxed);
    return verdict;
}

void TListVerdicts::Work(const std::stop_token& AStop, std::uint64_t AGeneration) {
    TCounts counts;
    try {
        TRecordCut cut;
        QString buffer;
        const qsizetype count = Count();
        for (qsizetype i = 0; i < count; ++i) {
            if (i % StopCheckInterval == 0 && AStop.stop_requested())
                return;
            switch (JudgeLine(i, cut, buffer)) {
            case TRecordVerdict::Match:
                break;
            case TRecordVerdict::Mismatch:
                ++counts.Mismatched;
                break;
            case TRecordVerdict::Unknown:
                ++counts.Unknown;
                break;
            }
        }
        // Set only after the whole loop has run, so Records equals Count only for a finished pass;
        // matching lines are not counted apart.
        counts.Records = count;
    } catch (...) {
        // Nothing may escape a thread: the window hears of it in its own.
        QMetaObject::invokeMethod(
            this,
            [this, AGeneration, error = std::current_exception()] { Fail(AGeneration, error); },
            Qt::QueuedConnection);
        return;
    }
    // The window learns of it in its own thread; a completion for lines that
    // have since been replaced is dropped there.
    QMetaObject::invokeMethod(
        this, [this, AGeneration, counts] { Complete(AGeneration, counts); }, Qt::QueuedConnection);
}

void TListVerdicts::Complete(std::uint64_t AGeneration, TCounts ACounts) {
    if (AGeneration != FGeneration)
        return;
    FCounts = ACounts;
    FComplete = true;
    emit Completed();
}

void TListVerdicts::Fail(std::uint64_t AGeneration, const std::exception_ptr& AError) {
    if (AGeneration != FGeneration)
        return;
    FFailed = true;
    emit Failed(AError);
}

TRecordVerdict TListVerdicts::At(qsizetype AIndex) const {
    return JudgeLine(AIndex, FCut, FBuffer);
}

qsizetype TListVerdicts::FindNotMatching(qsizetype AFrom, bool AForward) const {
    const qsizetype count = Count();
    const qsizetype step = AForward ? 1 : count - 1; // going back is going round forward
    qsizetype line = AFrom;
    for (qsizetype seen = 0; seen < count; ++seen) {
        line = (line + step) % count;
        if (At(line) != TRecordVerdict::Match)
            return line;
    }
    return -1;
}
