// Following a curve on a 6000 x 4000 JPEG chart: the trace itself (the plot frame, the colour, the
// path, the points) read through the picture's pixel adapter, as the first Ctrl+click on a picture
// does it; the whole Ctrl+click through the window (trace, conversion, table rows and the undo
// step), where the frame found by the first click is kept; the frame search alone; and, as the
// yardstick, one read of every pixel of the picture through the same adapter.

#include "Diagram.h"
#include "PictureRgbSource.h"

#include "ui_Diagram.h"

#include "core/extraction/CurveTrace.h"
#include "core/extraction/PlotFrame.h"
#include "platform/TPicture.h"

#include "support/BenchPictures.h"
#include "support/WindowDriver.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

double Curve(double column) {
    return 2000 + 1300 * std::sin(column / 450);
}

// The chart: a red curve 2 pixels wide across the whole width.
const QString& ChartFile() {
    static const QString path =
        PlottedChartFile("trace-chart.jpg", kWidth, kHeight, [](QPainter& painter) {
            painter.translate(0.5, 0.5);
            QPainterPath curve(QPointF(0, Curve(0)));
            for (double c = 0.5; c < kWidth; c += 0.5) {
                curve.lineTo(c, Curve(c));
            }
            painter.setPen(QPen(Qt::red, 2));
            painter.drawPath(curve);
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

constexpr int kClickColumn = 3000;
const int kClickRow = int(std::lround(Curve(kClickColumn)));

void BM_TraceCurve_6000x4000(benchmark::State& state) {
    const zelmora::PictureSource source = app::PictureRgbSource(Chart());
    std::size_t points = 0;
    for (auto _ : state) {
        const std::vector<zelmora::TracedPoint> traced =
            zelmora::TraceCurve(source, kClickColumn, kClickRow);
        points = traced.size();
        benchmark::DoNotOptimize(traced.data());
    }
    state.counters["points"] = double(points);
}

void BM_PlotFrame_6000x4000(benchmark::State& state) {
    const zelmora::PictureSource source = app::PictureRgbSource(Chart());
    for (auto _ : state) {
        const std::optional<zelmora::PlotFrame> frame =
            zelmora::FindPlotFrame(source, kClickColumn, kClickRow);
        if (!frame) {
            state.SkipWithError("no frame found");
            break;
        }
        benchmark::DoNotOptimize(frame->topLeft.column);
    }
}

void BM_ReadEveryPixel_6000x4000(benchmark::State& state) {
    const zelmora::PictureSource source = app::PictureRgbSource(Chart());
    std::vector<std::uint8_t> row(3 * std::size_t(kWidth));
    for (auto _ : state) {
        for (int r = 0; r < kHeight; ++r) {
            source.read(r, 0, kWidth, row.data());
        }
        benchmark::DoNotOptimize(row.data());
    }
}

void BM_TraceClick_6000x4000(benchmark::State& state) {
    TDiagramForm window;
    window.show();
    window.OpenPictureFile(ChartFile());
    Ui::TDiagramForm& form = window.Form();
    driver::Calibrate(window, {{100, 0}, {5900, 0}, {0, 3900}, {0, 100}, "0", "10", "0", "10"});
    form.DataSet->setChecked(true);
    for (auto _ : state) {
        driver::ClickView(window, kClickColumn, kClickRow, Qt::LeftButton, Qt::ControlModifier);
        state.PauseTiming();
        // The curve runs from the left axis (x = -0.1) to the picture's right edge (x = 10.2).
        double least = 1e9;
        double most = -1e9;
        for (int r = 1; r < form.DataGrid->RowCount(); ++r) {
            bool number = false;
            const double x = form.DataGrid->Cells(0, r).toDouble(&number);
            if (number) {
                least = std::min(least, x);
                most = std::max(most, x);
            }
        }
        if (least > -0.05 || most < 10.1) {
            state.SkipWithError("the trace did not follow the curve from end to end");
            break;
        }
        window.UndoTableChange();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_TraceCurve_6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceClick_6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotFrame_6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryPixel_6000x4000)->Unit(benchmark::kMillisecond);
