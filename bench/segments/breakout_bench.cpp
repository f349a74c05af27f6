// How long BreakoutMessage takes for a well-formed record of each layout.

#include "Breakout.h"

#include <benchmark/benchmark.h>

namespace {

struct TLayoutCase {
    char16_t Head; // the MTIBRS level digit or the GA UCR record-type letter
    TMatrixArray TSegmentMatrices::*Matrix;

    bool Mtibrs() const { return Head >= u'0' && Head <= u'9'; }
};

const TLayoutCase Cases[] = {
    {u'0', &TSegmentMatrices::MTZeroMatrix},     {u'1', &TSegmentMatrices::MTAdminMatrix},
    {u'2', &TSegmentMatrices::MTOffenseMatrix},  {u'3', &TSegmentMatrices::MTPropertyMatrix},
    {u'4', &TSegmentMatrices::MTVictimMatrix},   {u'5', &TSegmentMatrices::MTOffenderMatrix},
    {u'6', &TSegmentMatrices::MTArresteeMatrix}, {u'G', &TSegmentMatrices::GAUCRIncident},
    {u'A', &TSegmentMatrices::GAUCRArrest},      {u'C', &TSegmentMatrices::GAUCRClearance},
    {u'F', &TSegmentMatrices::GAFVIncident},     {u'V', &TSegmentMatrices::GAFVSupplement},
    {u'X', &TSegmentMatrices::GAFVClearance},
};

const TSegmentMatrices& Matrices() {
    static const TSegmentMatrices matrices = [] {
        TSegmentMatrices m;
        m.BuildMatrices();
        return m;
    }();
    return matrices;
}

// A record of the layout with every field exactly as wide as it should be.
QString RecordFor(const TLayoutCase& Case, bool Delimited) {
    const TMatrixArray& matrix = Matrices().*Case.Matrix;
    const qsizetype headRow = Case.Mtibrs() ? 1 : 0;
    QString line;
    for (qsizetype row = 0; row < matrix.RowCount(); ++row) {
        if (row == headRow)
            line += QChar(Case.Head);
        else if (row < headRow)
            line += QStringLiteral("    ");
        else
            line += QString(matrix.WidthValue(row), u'7');
        if (Delimited)
            line += u'|';
    }
    return line;
}

void BM_BreakoutMessage(benchmark::State& State) {
    const TLayoutCase& c = Cases[State.range(0)];
    const bool delimited = State.range(1) != 0;
    const QString line = RecordFor(c, delimited);
    const TBreakoutResult check = BreakoutMessage(line, Matrices());
    if (check.Verdict != lvMatch)
        State.SkipWithError("the benchmark record does not match its layout");
    State.SetLabel(check.Title.toStdString() + (delimited ? " delimited" : " fixed"));
    for (auto _ : State)
        benchmark::DoNotOptimize(BreakoutMessage(line, Matrices()));
}
BENCHMARK(BM_BreakoutMessage)->ArgsProduct({benchmark::CreateDenseRange(0, 12, 1), {0, 1}});

void BM_CutRecord(benchmark::State& State) {
    const QString line = RecordFor(Cases[State.range(0)], false);
    TRecordCut cut;
    for (auto _ : State) {
        CutRecord(line, Matrices(), cut);
        benchmark::DoNotOptimize(cut.ActualLength);
    }
}
BENCHMARK(BM_CutRecord)->DenseRange(0, 12, 1);

} // namespace

BENCHMARK_MAIN();
