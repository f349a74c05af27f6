#pragma once

#include <functional>
#include <utility>
#include <vector>

// The figures every benchmark prints are medians of repeated runs.

// How many runs a benchmark times: ADefault, or QUILLON_BENCH_RUNS (for
// profiling).
int BenchRuns(int ADefault = 15);

double Median(std::vector<double> AValues);

// Runs AFirst and ASecond in turn, ARuns times each, so that whatever else the
// machine does meets both sides alike; the median microseconds of each side.
std::pair<double, double> MedianMicrosecondsInTurn(int ARuns, const std::function<void()>& AFirst,
                                                   const std::function<void()>& ASecond);
