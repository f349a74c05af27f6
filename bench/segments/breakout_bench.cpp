// How long BreakoutMessage takes for a well-formed record of each layout.

#include "bench/support/RecordGenerator.h"
#include "segments/Breakout.h"

#include <benchmark/benchmark.h>

namespace {

QString RecordFor(const TRecordKind& Kind, bool Delimited) {
    std::mt19937 random(1);
    return QString::fromStdString(MakeRecord(SharedMatrices(), Kind, Delimited, random));
}

void BM_BreakoutMessage(benchmark::State& State) {
    const TRecordKind& kind = RecordKinds()[size_t(State.range(0))];
    const bool delimited = State.range(1) != 0;
    const QString line = RecordFor(kind, delimited);
    const TBreakoutResult check = BreakoutMessage(line, SharedMatrices());
    if (check.Verdict != lvMatch)
        State.SkipWithError("the benchmark record does not match its layout");
    State.SetLabel(check.Title.toStdString() + (delimited ? " delimited" : " fixed"));
    for (auto _ : State)
        benchmark::DoNotOptimize(BreakoutMessage(line, SharedMatrices()));
}
BENCHMARK(BM_BreakoutMessage)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(RecordKinds().size()) - 1, 1), {0, 1}});

void BM_CutRecord(benchmark::State& State) {
    const QString line = RecordFor(RecordKinds()[size_t(State.range(0))], false);
    TRecordCut cut;
    for (auto _ : State) {
        CutRecord(line, SharedMatrices(), cut);
        benchmark::DoNotOptimize(cut.ActualLength);
    }
}
BENCHMARK(BM_CutRecord)->DenseRange(0, int(RecordKinds().size()) - 1, 1);

} // namespace

BENCHMARK_MAIN();
