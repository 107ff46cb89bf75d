/*
 * Runs the two halves of a paired measurement in a random order and reports their medians.
 */
#include "SideBySide.h"

#include "ChildRun.h"

void RunBothInRandomOrder(std::mt19937& coin, const std::function<void()>& a,
                          const std::function<void()>& b) {
    if (coin() % 2 == 0) {
        a();
        b();
    } else {
        b();
        a();
    }
}

void SetMediansAndRatio(benchmark::State& state, const char* name,
                        const std::vector<double>& figures, const char* referenceName,
                        const std::vector<double>& reference) {
    state.counters[name] = Median(figures);
    state.counters[referenceName] = Median(reference);
    // The ratio of the two medians, not the median of per-round ratios, so the vectors need not be
    // paired by round.
    state.counters["ratio"] = Median(figures) / Median(reference);
}
