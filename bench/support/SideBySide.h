#pragma once

#include <benchmark/benchmark.h>
#include <functional>
#include <random>
#include <vector>

// Two measurements taken in every round of a benchmark, so that they see the machine alike.

// Runs a and b, a first when the coin comes up even and b first when odd, so that neither always
// runs first (on a warmer cache, or just after the other has loaded the machine).
void RunBothInRandomOrder(std::mt19937& coin, const std::function<void()>& a,
                          const std::function<void()>& b);

// The counters of a figure measured beside a reference: the median of each under its name, and
// "ratio", the figure's median over the reference's.
void SetMediansAndRatio(benchmark::State& state, const char* name,
                        const std::vector<double>& figures, const char* referenceName,
                        const std::vector<double>& reference);
