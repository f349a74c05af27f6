// How long BreakoutMessage takes for a well-formed record of each layout.

#include "bench/support/RecordGenerator.h"
#include "segments/Breakout.h"

#include <benchmark/benchmark.h>

namespace {

// The generator is seeded with 1, so its draws are the same each time a record is built.
QString RecordFor(const TRecordKind& AKind, bool ADelimited) {
    std::mt19937 random(1);
    return QString::fromStdString(MakeRecord(SharedMatrices(), AKind, ADelimited, random));
}

// Checks once, outside the timed loop, that the record breaks out as a match, and labels the run
// with the layout title and form.
void BM_BreakoutMessage(benchmark::State& AState) {
    const TRecordKind& kind = RecordKinds()[size_t(AState.range(0))];
    const bool delimited = AState.range(1) != 0;
    const QString line = RecordFor(kind, delimited);
    const TBreakoutResult check = BreakoutMessage(line, SharedMatrices());
    if (check.Verdict != lvMatch)
        AState.SkipWithError("the benchmark record does not match its layout");
    AState.SetLabel(check.Title.toStdString() + (delimited ? " delimited" : " fixed"));
    for (auto _ : AState)
        benchmark::DoNotOptimize(BreakoutMessage(line, SharedMatrices()));
}
// Runs every record kind in both forms: range(1) 0 is fixed, 1 delimited.
BENCHMARK(BM_BreakoutMessage)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(RecordKinds().size()) - 1, 1), {0, 1}});

void BM_CutRecord(benchmark::State& AState) {
    const QString line = RecordFor(RecordKinds()[size_t(AState.range(0))], false);
    TRecordCut cut;
    // One cut is reused across iterations and only its ActualLength kept live, so creating a cut
    // is not timed.
    for (auto _ : AState) {
        CutRecord(line, SharedMatrices(), cut);
        benchmark::DoNotOptimize(cut.ActualLength);
    }
}
BENCHMARK(BM_CutRecord)->DenseRange(0, int(RecordKinds().size()) - 1, 1);

} // namespace

BENCHMARK_MAIN();
