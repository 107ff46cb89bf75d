// Finding every symbol of a kind on a 6000 x 4000 JPEG scatter plot of 300 symbols: the search
// itself (colour, blobs, comparisons, legend) read through the picture's pixel adapter with the
// plot frame found before, as a Ctrl+click on a picture whose frame is kept does it; and the whole
// Ctrl+click through the window (search, conversion, table rows and the undo step).

#include "Diagram.h"
#include "PictureRgbSource.h"

#include "ui_Diagram.h"

#include "core/extraction/PlotFrame.h"
#include "core/extraction/SymbolFinder.h"
#include "platform/TPicture.h"

#include "support/BenchPictures.h"
#include "support/WindowDriver.h"

#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kSymbols = 300;

// The symbols' centres, none within 40 pixels of another, the first one at the click.
const std::vector<QPointF>& Centres() {
    static const std::vector<QPointF> centres = [] {
        QRandomGenerator random(23);
        std::vector<QPointF> placed;
        while (placed.size() < std::size_t(kSymbols)) {
            const QPointF p(200 + random.bounded(5600.0), 100 + random.bounded(3700.0));
            bool free = true;
            for (const QPointF& q : placed) {
                free = free && (q - p).manhattanLength() > 40;
            }
            if (free) {
                placed.push_back(p);
            }
        }
        return placed;
    }();
    return centres;
}

// The chart: 300 blue filled circles 12 pixels across between the grid lines.
const QString& ChartFile() {
    static const QString path =
        PlottedChartFile("symbol-chart.jpg", kWidth, kHeight, [](QPainter& painter) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(31, 119, 180));
            for (const QPointF& c : Centres()) {
                painter.drawEllipse(c + QPointF(0.5, 0.5), 6.0, 6.0);
            }
        });
    return path;
}

const TPicture& Chart() {
    static const TPicture picture = [] {
        TPicture loaded;
        loaded.LoadFromFile(ChartFile());
        return loaded;
    }();
    return picture;
}

int ClickColumn() {
    return int(Centres().front().x());
}

int ClickRow() {
    return int(Centres().front().y());
}

void BM_FindSymbols_6000x4000(benchmark::State& state) {
    const zelmora::PictureSource source = app::PictureRgbSource(Chart());
    const std::optional<zelmora::PlotFrame> frame =
        zelmora::FindPlotFrame(source, ClickColumn(), ClickRow());
    std::size_t found = 0;
    for (auto _ : state) {
        const std::optional<std::vector<zelmora::TracedPoint>> symbols =
            zelmora::FindSymbols(source, ClickColumn(), ClickRow(), frame);
        found = symbols ? symbols->size() : 0;
        benchmark::DoNotOptimize(symbols);
    }
    state.counters["symbols"] = double(found);
    if (found != std::size_t(kSymbols)) {
        state.SkipWithError("not every symbol was found");
    }
}

void BM_SymbolClick_6000x4000(benchmark::State& state) {
    TDiagramForm window;
    window.show();
    window.OpenPictureFile(ChartFile());
    Ui::TDiagramForm& form = window.Form();
    driver::Calibrate(window, {{100, 0}, {5900, 0}, {0, 3900}, {0, 100}, "0", "10", "0", "10"});
    form.DataSet->setChecked(true);
    for (auto _ : state) {
        driver::ClickView(window, ClickColumn(), ClickRow(), Qt::LeftButton, Qt::ControlModifier);
        state.PauseTiming();
        if (form.DataGrid->RowCount() != kSymbols + 1) {
            state.SkipWithError("the click did not add a row for every symbol");
            break;
        }
        window.UndoTableChange();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_FindSymbols_6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SymbolClick_6000x4000)->Unit(benchmark::kMillisecond);
