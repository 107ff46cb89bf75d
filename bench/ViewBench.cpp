// The main window's paints and its start-up, on a private X server (the offscreen platform only
// where Xvfb cannot be started; the label says which). Each repaint is painted, flushed and waited
// for until the X server has handled it. The magnifier with a small and a large picture, timed in
// random interleaving (its cost must not grow with the picture); the visible part of the scrolled
// view over a 6000 x 4000 picture, the repaint a user waits for; the whole 24 MP paint box rendered
// into an image, for comparison only; the view under a fitted curve that reaches far beyond it;
// the view with 10 000 table points marked (and a fit over them, or in each of 8 series), a cell
// edit and a calibration change under a marked table, a switch between two series of 30 000 rows;
// the time from the start of the program built beside this benchmark until the first frame of its
// main window is on the server, beside a bare Qt window's.
//
//   [ZELMORA_BASELINE=other/build/of/zelmora] ViewBench [--benchmark_filter=... ...]

#include "Diagram.h"

#include "platform/TScrollView.h"
#include "support/BenchPictures.h"
#include "support/ChildRun.h"
#include "support/PrivateDisplay.h"
#include "support/RealWindow.h"
#include "support/SideBySide.h"
#include "support/WindowDriver.h"
#include "ui_Diagram.h"

#include "SeriesList.h"
#include "platform/TStringGrid.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Shows the window, waits for its first frame and drops the picture file on it.
void ShowWithPicture(TDiagramForm& window, int width, int height) {
    ShowAndWaitForFirstFrame(window);
    window.OpenPictureFile(
        QString::fromStdString(ChartFile(ChartFormat::ColourJpeg, width, height)));
    QCoreApplication::processEvents();
}

// A pointer move over the view and the magnifier's repaint that follows it, in a window with a
// 1000 x 700 picture and in one with a 6000 x 4000 picture, side by side on the screen. Each
// iteration times both, in an order drawn at random; the cost must not grow with the picture.
void BM_MagnifierRepaint_1000x700_vs_6000x4000(benchmark::State& state) {
    TDiagramForm small;
    TDiagramForm large;
    ShowWithPicture(small, 1000, 700);
    large.move(0, small.frameGeometry().bottom() + 10);
    ShowWithPicture(large, 6000, 4000);
    std::mt19937 coin(20240617);
    std::vector<double> smallUs;
    std::vector<double> largeUs;
    int step = 0;
    const auto repaint = [&step](TDiagramForm& window, int width, int height) {
        const long long start = MonotonicNs();
        window.PaintBox1MouseMove(width / 2 + step % 2, height / 2);
        window.Form().MagniGlass->repaint();
        SyncWithServer();
        return double(MonotonicNs() - start) / 1e3;
    };
    const auto repaintSmall = [&] { smallUs.push_back(repaint(small, 1000, 700)); };
    const auto repaintLarge = [&] { largeUs.push_back(repaint(large, 6000, 4000)); };
    for (auto _ : state) {
        RunBothInRandomOrder(coin, repaintSmall, repaintLarge);
        ++step;
    }
    state.SetLabel(PlatformLabel());
    SetMediansAndRatio(state, "large_us", largeUs, "small_us", smallUs);
}

// The view scrolled into the middle of the picture and repainted as an expose would: every pixel
// of the visible part.
void BM_ViewRepaint_6000x4000(benchmark::State& state) {
    TDiagramForm window;
    ShowWithPicture(window, 6000, 4000);
    TScrollView* view = window.Form().ScrollBox1;
    view->SetPosition(QPoint(2500, 1700));
    QCoreApplication::processEvents();
    QWidget* viewport = view->viewport();
    for (auto _ : state) {
        window.Form().PaintBox1->repaint();
        SyncWithServer();
    }
    state.SetLabel(PlatformLabel());
    state.counters["visible_px"] = double(viewport->width()) * viewport->height();
}

// Not what a user waits for: the whole paint box, picture and all, rendered into an image.
void BM_ViewFullRender_6000x4000(benchmark::State& state) {
    TDiagramForm window;
    ShowWithPicture(window, 6000, 4000);
    QWidget* paintBox = window.Form().PaintBox1;
    QImage target(paintBox->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        paintBox->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    state.SetLabel("whole 6000 x 4000 paint box into an image");
}

// A repaint of the view under a fitted parabola through (0, 0), (50, peak) and (100, 0) on a
// scale where columns 127..227 are x 0..100 and rows 300..100 are y 0..100: with a large peak
// the curve's middle segments reach far above the view, twice the peak in rows. Its cost must not
// grow with the reach.
void BM_ViewRepaintWithFit(benchmark::State& state) {
    TDiagramForm window;
    ShowAndWaitForFirstFrame(window);
    driver::Calibrate(window, {{127, 0}, {227, 0}, {0, 300}, {0, 100}, "0", "100", "0", "100"});
    Ui::TDiagramForm& form = window.Form();
    const QString peak = QString::number(state.range(0));
    const QString points[3][2] = {{"0", "0"}, {"50", peak}, {"100", "0"}};
    form.DataGrid->SetRowCount(4);
    for (int r = 0; r < 3; ++r) {
        form.DataGrid->SetCells(0, r + 1, points[r][0]);
        form.DataGrid->SetCells(1, r + 1, points[r][1]);
    }
    form.PolinomDegree->setCurrentIndex(1);
    window.CreateFunctionButtonClick();
    if (window.Coefficients().size() != 3) {
        state.SkipWithError("the fit failed");
        return;
    }
    for (auto _ : state) {
        form.PaintBox1->repaint();
        SyncWithServer();
    }
    state.SetLabel(PlatformLabel());
    driver::EmptyTable(window);
}

// The view of a table's points marked on the picture. A 6000 x 4000 chart is calibrated across
// the picture (columns 100..5900 are x 0..100, rows 3900..100 are y 0..100) and each of `series`
// series holds `points` rows spread evenly over it (each series elsewhere), in the texts data
// clicks write; with `fit`, a cubic is fitted to the current one's, so the overlay draws its curve
// and a dot at every point as well.
void MarkTheChart(TDiagramForm& window, int points, bool fit, int series = 1) {
    window.OpenPictureFile(QString::fromStdString(ChartFile(ChartFormat::ColourJpeg, 6000, 4000)));
    QCoreApplication::processEvents(); // the scroll bars come from a queued call
    driver::Calibrate(window, {{100, 0}, {5900, 0}, {0, 3900}, {0, 100}, "0", "100", "0", "100"});
    Ui::TDiagramForm& form = window.Form();
    form.DataSet->setChecked(true);
    for (int s = 0; s < series; ++s) {
        if (s > 0) {
            window.NewSeries();
        }
        TStringGrid& grid = window.Series().Current().Grid();
        grid.SetRowCount(points + 1);
        for (int r = 1; r <= points; ++r) {
            // Two coprime strides walk both axes evenly.
            const int i = r + s * 11;
            grid.SetCells(0, r, QStringLiteral("%1.%2").arg(i * 37 % 100).arg(i % 10));
            grid.SetCells(1, r, QStringLiteral("%1.%2").arg(i * 53 % 100).arg(i % 7));
        }
    }
    if (fit) {
        form.PolinomDegree->setCurrentIndex(2);
        window.CreateFunctionButtonClick();
    }
    QCoreApplication::processEvents();
}

// The view's repaints with `points` marks (Arg 0) in each of Arg 2 series and, with Arg 1 set, a
// cubic fitted to them, which draws its curve and a dot at every point over them.
void RepaintMarkedView(benchmark::State& state, bool visibleOnly) {
    TDiagramForm window;
    ShowAndWaitForFirstFrame(window);
    const auto points = static_cast<int>(state.range(0));
    const bool fit = state.range(1) != 0;
    const auto series = static_cast<int>(state.range(2));
    MarkTheChart(window, points, fit, series);
    if (fit && window.Coefficients().size() != 4) {
        state.SkipWithError("the fit failed");
        return;
    }
    TScrollView& scroll = *window.Form().ScrollBox1;
    scroll.SetPosition({2600, 1700});
    QCoreApplication::processEvents();
    QWidget* paintBox = window.Form().PaintBox1;
    QImage target(paintBox->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        if (visibleOnly) {
            paintBox->repaint();
            SyncWithServer();
        } else {
            paintBox->render(&target);
            benchmark::DoNotOptimize(target.bits());
        }
    }
    state.SetLabel(visibleOnly ? PlatformLabel() : "whole 6000 x 4000 paint box into an image");
    driver::EmptyTable(window);
}

// What the window repaints of the view: its visible part, scrolled to the picture's middle.
void BM_VisibleViewRepaintWithMarks(benchmark::State& state) {
    RepaintMarkedView(state, true);
}

// The whole 24 MP paint box at once, every mark and dot in it: far more than any repaint of the
// window paints.
void BM_WholeViewRepaintWithMarks_6000x4000(benchmark::State& state) {
    RepaintMarkedView(state, false);
}

// A cell typed anew in a table of Arg rows, moving its mark within the visible part of the view,
// and the repaint it asks for: its cost must not grow with the table.
void BM_CellEditWithMarks(benchmark::State& state) {
    TDiagramForm window;
    window.show();
    const auto rows = static_cast<int>(state.range(0));
    MarkTheChart(window, rows, false);
    window.Form().ScrollBox1->SetPosition({2600, 1700});
    TStringGrid& grid = *window.Form().DataGrid;
    const int edited = rows / 2;
    grid.SetCells(1, edited, QStringLiteral("50")); // row 2000
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // Columns 2710 and 2768.
        grid.SetCells(0, edited, i % 2 == 0 ? QStringLiteral("45") : QStringLiteral("46"));
        QCoreApplication::processEvents();
        ++i;
    }
    driver::EmptyTable(window);
}

// A switch to the next of two series of 30 000 marked rows each (Ctrl+PgDn), until the other
// series' grid and the view with its marks on top are repainted on the X server.
void BM_SeriesSwitchWith30000Rows(benchmark::State& state) {
    TDiagramForm window;
    ShowAndWaitForFirstFrame(window);
    MarkTheChart(window, 30000, false, 2);
    window.Form().ScrollBox1->SetPosition({2600, 1700});
    QCoreApplication::processEvents();
    SyncWithServer();
    for (auto _ : state) {
        window.NextSeries();
        QCoreApplication::processEvents();
        SyncWithServer();
    }
    state.SetLabel(PlatformLabel());
    driver::EmptyTable(window);
}

// A scale value typed anew under a 30 000-row table: every mark placed again, and the repaint.
// With Arg 1 both axes are logarithmic (x 1..100, y 1..100), where each placement takes logarithms.
void BM_CalibrationChangeWith30000Marks(benchmark::State& state) {
    TDiagramForm window;
    window.show();
    MarkTheChart(window, 30000, false);
    Ui::TDiagramForm& form = window.Form();
    if (state.range(0) == 1) {
        form.xmin->setText(QStringLiteral("1"));
        form.ymin->setText(QStringLiteral("1"));
        form.xAxisLog->setChecked(true);
        form.yAxisLog->setChecked(true);
    }
    form.ScrollBox1->SetPosition({2600, 1700});
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        form.xmax->setText(i % 2 == 0 ? QStringLiteral("101") : QStringLiteral("100"));
        QCoreApplication::processEvents();
        ++i;
    }
    driver::EmptyTable(window);
}

// The program as a user starts it, without a picture, from just before its start until the white of
// its picture view is on the X server. When ZELMORA_BASELINE names another build of the program,
// each round times both in an order drawn at random, and the baseline's median and the ratio of the
// medians are printed too.
void BM_StartToFirstPaint(benchmark::State& state) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("the first frame on an X server needs the private Xvfb");
        return;
    }
    QPoint probe;
    QSize size;
    {
        TDiagramForm window;
        ShowAndWaitForFirstFrame(window);
        probe = ViewProbe(window);
        size = window.size();
    }
    QCoreApplication::processEvents();
    // Each round starts the program, a bare Qt window of the main window's size and the baseline
    // (if one is named) in an order drawn at random, so that all three see the machine alike.
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
        std::vector<double> ms;
    };
    std::vector<Start> starts{
        {ZELMORA_PROGRAM, {}, {}},
        {BARE_QT_WINDOW, {std::to_string(size.width()), std::to_string(size.height())}, {}}};
    if (const char* baseline = std::getenv("ZELMORA_BASELINE")) {
        starts.push_back({baseline, {}, {}});
    }
    std::vector<Start*> order;
    for (Start& start : starts) {
        order.push_back(&start);
    }
    std::vector<double> overBare;
    std::mt19937 coin(20240618);
    for (auto _ : state) {
        std::shuffle(order.begin(), order.end(), coin);
        for (Start* start : order) {
            start->ms.push_back(MsToFirstFrame(start->program, start->arguments, probe, Qt::white));
            if (start->ms.back() < 0) {
                state.SkipWithError("a program did not show its first frame");
                return;
            }
        }
        overBare.push_back(starts[0].ms.back() - starts[1].ms.back());
        state.SetIterationTime(starts[0].ms.back() / 1000);
    }
    state.SetLabel(PlatformLabel());
    state.counters["median_ms"] = Median(starts[0].ms);
    state.counters["bare_qt_window_ms"] = Median(starts[1].ms);
    state.counters["over_bare_ms"] = Median(overBare);
    if (starts.size() > 2) {
        state.counters["baseline_ms"] = Median(starts[2].ms);
        state.counters["ratio"] = Median(starts[0].ms) / Median(starts[2].ms);
    }
}

} // namespace

BENCHMARK(BM_MagnifierRepaint_1000x700_vs_6000x4000)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewRepaint_6000x4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewFullRender_6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRepaintWithFit)
    ->Arg(100)
    ->Arg(100000)
    ->Arg(10000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisibleViewRepaintWithMarks)
    ->Args({0, 0, 1})
    ->Args({10000, 0, 1})
    ->Args({10000, 1, 1})
    ->Args({10000, 0, 8})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeViewRepaintWithMarks_6000x4000)
    ->Args({0, 0, 1})
    ->Args({10000, 0, 1})
    ->Args({10000, 1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellEditWithMarks)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeriesSwitchWith30000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalibrationChangeWith30000Marks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    UsePrivateDisplay();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
