// The main of the benchmarks that need a QApplication but no X server of their own: on the
// display there is, or on Qt's offscreen platform where there is none.

#include "support/Offscreen.h"
#include "support/PrivateSettings.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    UseOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    const PrivateSettings settings;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
