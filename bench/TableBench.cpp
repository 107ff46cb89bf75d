// The cost of one data click into a point table of 1000 and of 30 000 points, with no other series
// and beside seven more of as many points: the click handler on a calibrated window, every click
// appending a row, alone and with the events it leaves for the window (the grid's repaint among
// them). Neither may grow with the table or the number of series.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "SeriesList.h"
#include "platform/TStringGrid.h"

#include "support/WindowDriver.h"

#include <benchmark/benchmark.h>

namespace {

// Columns 100..900 are x 0..80, rows 500..100 are y 0..40; each series holds points in the texts
// that data clicks write. The last series made is the current one.
void CalibrateAndFill(TDiagramForm& window, int points, int series) {
    driver::Calibrate(window, {{100, 0}, {900, 0}, {0, 500}, {0, 100}, "0", "80", "0", "40"});
    window.Form().DataSet->setChecked(true);
    for (int s = 0; s < series; ++s) {
        if (s > 0) {
            window.NewSeries();
        }
        TStringGrid& grid = window.Series().Current().Grid();
        grid.SetRowCount(points + 1);
        for (int r = 1; r <= points; ++r) {
            grid.SetCells(0, r, QStringLiteral("%1,%2").arg(r % 80).arg(r % 97));
            grid.SetCells(1, r, QStringLiteral("%1,%2").arg(r % 40).arg(r % 89));
        }
    }
}

// Arg 0: the points in each series; Arg 1: the number of series.
void DataClicks(benchmark::State& state, bool withEvents) {
    TDiagramForm window;
    window.show();
    CalibrateAndFill(window, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        window.Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100 + i % 800, 100 + i % 400);
        if (withEvents) {
            QCoreApplication::processEvents();
        }
        ++i;
    }
    driver::EmptyTable(window);
}

void BM_DataClick(benchmark::State& state) {
    DataClicks(state, false);
}

void BM_DataClickWithEvents(benchmark::State& state) {
    DataClicks(state, true);
}

} // namespace

// A thousand clicks keep the table near its starting size.
BENCHMARK(BM_DataClick)
    ->Args({1000, 1})
    ->Args({30000, 1})
    ->Args({30000, 8})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5);
BENCHMARK(BM_DataClickWithEvents)
    ->Args({1000, 1})
    ->Args({30000, 1})
    ->Args({30000, 8})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5);
