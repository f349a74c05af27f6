/*
 * Turns timed runs into medians: BenchRuns picks the run count, and MedianMicrosecondsInTurn
 * alternates two actions on the steady clock and hands each side's times to Median.
 */
#include "bench/support/BenchFigures.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>

int BenchRuns(int ADefault) {
    const int runs = qEnvironmentVariableIntValue("QUILLON_BENCH_RUNS");
    // An unset or unreadable variable reads as 0, which falls back to ADefault.
    return runs > 0 ? runs : ADefault;
}

double Median(std::vector<double> AValues) {
    std::sort(AValues.begin(), AValues.end());
    // Index size/2 of the sorted copy: of 4 values, the third.
    return AValues[AValues.size() / 2];
}

std::pair<double, double> MedianMicrosecondsInTurn(int ARuns, const std::function<void()>& AFirst,
                                                   const std::function<void()>& ASecond) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> first;
    std::vector<double> second;
    for (int i = 0; i < ARuns; ++i)
        for (auto [side, times] : {std::pair{&AFirst, &first}, std::pair{&ASecond, &second}}) {
            const auto start = Clock::now();
            (*side)();
            times->push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    return {Median(first), Median(second)};
}
