#include "app/ListVerdicts.h"

namespace {

// How many lines the worker judges between looks at whether it should stop.
constexpr qsizetype StopCheckInterval = 4096;

std::uint8_t ByteOf(TRecordVerdict Verdict) {
    return std::uint8_t(1 + std::uint8_t(Verdict));
}

TRecordVerdict VerdictOf(std::uint8_t Byte) {
    return TRecordVerdict(Byte - 1);
}

} // namespace

TListVerdicts::TListVerdicts(const TSegmentMatrices& Matrices, QObject* Parent)
    : QObject(Parent), FMatrices(Matrices) {}

TListVerdicts::~TListVerdicts() {
    Stop();
}

void TListVerdicts::Stop() {
    if (FWorker.joinable()) {
        FWorker.request_stop();
        FWorker.join();
    }
    ++FGeneration;
}

void TListVerdicts::Clear() {
    Stop();
    FLines.reset();
    FVerdicts.reset();
    FCounts = {};
    FComplete = true;
    FFailed = false;
    FBuffer = QString(); // may have grown to the longest line judged
}

void TListVerdicts::Judge(std::shared_ptr<const TRecordLines> Lines) {
    Clear();
    FLines = std::move(Lines);
    const qsizetype count = Count();
    if (count == 0)
        return;
    FVerdicts = std::make_unique<TVerdictByte[]>(size_t(count)); // all 0: not judged
    FComplete = false;
    FWorker = std::jthread(
        [this, generation = FGeneration](const std::stop_token& stop) { Work(stop, generation); });
}

TRecordVerdict TListVerdicts::JudgeLine(qsizetype Index, TRecordCut& Cut, QString& Buffer) const {
    TVerdictByte& byte = FVerdicts[size_t(Index)];
    if (const std::uint8_t known = byte.load(std::memory_order_relaxed))
        return VerdictOf(known);
    const TRecordVerdict verdict = JudgeRecord(FLines->LineView(Index, Buffer), FMatrices, Cut);
    byte.store(ByteOf(verdict), std::memory_order_relaxed);
    return verdict;
}

void TListVerdicts::Work(const std::stop_token& Stop, std::uint64_t Generation) {
    TCounts counts;
    try {
        TRecordCut cut;
        QString buffer;
        const qsizetype count = Count();
        for (qsizetype i = 0; i < count; ++i) {
            if (i % StopCheckInterval == 0 && Stop.stop_requested())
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
        counts.Records = count;
    } catch (...) {
        // Nothing may escape a thread: the window hears of it in its own.
        QMetaObject::invokeMethod(
            this, [this, Generation, error = std::current_exception()] { Fail(Generation, error); },
            Qt::QueuedConnection);
        return;
    }
    // The window learns of it in its own thread; a completion for lines that
    // have since been replaced is dropped there.
    QMetaObject::invokeMethod(
        this, [this, Generation, counts] { Complete(Generation, counts); }, Qt::QueuedConnection);
}

void TListVerdicts::Complete(std::uint64_t Generation, TCounts Counts) {
    if (Generation != FGeneration)
        return;
    FCounts = Counts;
    FComplete = true;
    emit Completed();
}

void TListVerdicts::Fail(std::uint64_t Generation, const std::exception_ptr& Error) {
    if (Generation != FGeneration)
        return;
    FFailed = true;
    emit Failed(Error);
}

TRecordVerdict TListVerdicts::At(qsizetype Index) const {
    return JudgeLine(Index, FCut, FBuffer);
}

qsizetype TListVerdicts::FindNotMatching(qsizetype From, bool Forward) const {
    const qsizetype count = Count();
    const qsizetype step = Forward ? 1 : count - 1; // going back is going round forward
    qsizetype line = From;
    for (qsizetype seen = 0; seen < count; ++seen) {
        line = (line + step) % count;
        if (At(line) != TRecordVerdict::Match)
            return line;
    }
    return -1;
}
