// The main window's paints and its start-up: the magnifier with a small and a large picture (its
// cost must not grow with the picture), a full repaint of the view, a repaint of the view under a
// fitted curve that reaches far beyond it (its cost must not grow with the reach), the time from
// process start to the first paint, and the peak memory of a window that has loaded a 6000 x 4000
// JPEG.

#include "Diagram.h"

#include "support/Offscreen.h"
#include "support/ProcessStatus.h"
#include "support/WindowDriver.h"
#include "ui_Diagram.h"

#include "platform/TScrollView.h"
#include "platform/TStringGrid.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// A synthetic chart: grid lines and a curve on white.
QImage MakeChart(int width, int height) {
    QImage chart(width, height, QImage::Format_RGB888);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    painter.setPen(QColor(180, 180, 180));
    for (int x = 0; x < width; x += 50) {
        painter.drawLine(x, 0, x, height);
    }
    for (int y = 0; y < height; y += 50) {
        painter.drawLine(0, y, width, y);
    }
    painter.setPen(QPen(Qt::blue, 3));
    for (int x = 1; x < width; ++x) {
        painter.drawLine(x - 1, height / 2 + int(height / 3.0 * std::sin((x - 1) / 300.0)), x,
                         height / 2 + int(height / 3.0 * std::sin(x / 300.0)));
    }
    return chart;
}

QString ChartFile(const QTemporaryDir& folder, int width, int height) {
    const QString path = folder.filePath(QStringLiteral("chart-%1x%2.jpg").arg(width).arg(height));
    if (!QFile::exists(path)) {
        MakeChart(width, height).save(path, "JPEG", 90);
    }
    return path;
}

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

void MagnifierRepaint(benchmark::State& state, int width, int height) {
    TDiagramForm window;
    window.show();
    driver::LoadPicture(window, ChartFile(Folder(), width, height));
    QWidget* magnifier = window.Form().MagniGlass;
    QImage target(magnifier->size(), QImage::Format_RGB32);
    window.PaintBox1MouseMove(width / 2, height / 2);
    for (auto _ : state) {
        magnifier->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}

void BM_MagnifierRepaint_1000x700(benchmark::State& state) {
    MagnifierRepaint(state, 1000, 700);
}
void BM_MagnifierRepaint_6000x4000(benchmark::State& state) {
    MagnifierRepaint(state, 6000, 4000);
}

void BM_ViewRepaint_6000x4000(benchmark::State& state) {
    TDiagramForm window;
    window.show();
    driver::LoadPicture(window, ChartFile(Folder(), 6000, 4000));
    QWidget* view = window.Form().PaintBox1;
    QImage target(view->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}

// A repaint of the view under a fitted parabola through (0, 0), (50, peak) and (100, 0) on a
// scale where columns 127..227 are x 0..100 and rows 300..100 are y 0..100: with a large peak
// the curve's middle segments reach far above the view, twice the peak in rows.
void BM_ViewRepaintWithFit(benchmark::State& state) {
    TDiagramForm window;
    window.show();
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
    QWidget* view = form.PaintBox1;
    QImage target(view->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}

// The view of a table's points marked on the picture. A 6000 x 4000 chart is calibrated across
// the picture (columns 100..5900 are x 0..100, rows 3900..100 are y 0..100) and the table holds
// `points` rows spread evenly over it, in the texts data clicks write; with `fit`, a cubic is
// fitted to them, so the overlay draws its curve and a dot at every point as well.
void MarkTheChart(TDiagramForm& window, int points, bool fit) {
    driver::LoadPicture(window, ChartFile(Folder(), 6000, 4000));
    QCoreApplication::processEvents(); // the scroll bars come from a queued call
    driver::Calibrate(window, {{100, 0}, {5900, 0}, {0, 3900}, {0, 100}, "0", "100", "0", "100"});
    Ui::TDiagramForm& form = window.Form();
    form.DataSet->setChecked(true);
    form.DataGrid->SetRowCount(points + 1);
    for (int r = 1; r <= points; ++r) {
        // Two coprime strides walk both axes evenly.
        form.DataGrid->SetCells(0, r, QStringLiteral("%1.%2").arg(r * 37 % 100).arg(r % 10));
        form.DataGrid->SetCells(1, r, QStringLiteral("%1.%2").arg(r * 53 % 100).arg(r % 7));
    }
    if (fit) {
        form.PolinomDegree->setCurrentIndex(2);
        window.CreateFunctionButtonClick();
    }
    QCoreApplication::processEvents();
}

// The table stays for the window's close: no question about unsaved points is to be asked.
void ForgetTheTable(TDiagramForm& window) {
    window.Form().DataGrid->SetRowCount(2);
    window.Form().DataGrid->SetCells(0, 1, QString());
    window.Form().DataGrid->SetCells(1, 1, QString());
}

// The view's repaints with `points` marks (Arg 0) and, with Arg 1 set, a cubic fitted to them,
// which draws its curve and a dot at every point over them.
void RepaintMarkedView(benchmark::State& state, bool visibleOnly) {
    TDiagramForm window;
    window.show();
    const auto points = static_cast<int>(state.range(0));
    const bool fit = state.range(1) != 0;
    MarkTheChart(window, points, fit);
    if (fit && window.Coefficients().size() != 4) {
        state.SkipWithError("the fit failed");
        return;
    }
    TScrollView& scroll = *window.Form().ScrollBox1;
    scroll.SetPosition({2600, 1700});
    QWidget* painted = visibleOnly ? scroll.viewport() : window.Form().PaintBox1;
    QImage target(painted->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        painted->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    ForgetTheTable(window);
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
    ForgetTheTable(window);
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
    ForgetTheTable(window);
}

// Runs this program again in one of its child modes and reads the figure it prints.
double RunChild(const QStringList& arguments) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(60000);
    return child.readAllStandardOutput().trimmed().toDouble();
}

void BM_StartToFirstPaint(benchmark::State& state) {
    double totalMs = 0;
    for (auto _ : state) {
        const long long started = MonotonicNs();
        const double paintedAt = RunChild({QStringLiteral("--first-paint")});
        const double ms = (paintedAt - double(started)) / 1e6;
        totalMs += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["ms"] = totalMs / double(state.iterations());
}

void BM_PeakMemoryWithLargeJpeg(benchmark::State& state) {
    const QString path = ChartFile(Folder(), 6000, 4000);
    double peakMiB = 0;
    for (auto _ : state) {
        peakMiB = RunChild({QStringLiteral("--peak-memory"), path});
    }
    state.counters["peak_MiB"] = peakMiB;
}

// Child: prints the monotonic time of the main window's first paint of the picture view.
int FirstPaintChild(int argc, char** argv) {
    QApplication application(argc, argv);
    TDiagramForm window;
    struct FirstPaint : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                std::printf("%lld\n", MonotonicNs());
                std::fflush(stdout);
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                removeEventFilter(this);
            }
            return false;
        }
    } filter;
    window.Form().PaintBox1->installEventFilter(&filter);
    window.show();
    return QApplication::exec();
}

// Child: opens the window, loads the picture, paints it, and prints the peak resident MiB.
int PeakMemoryChild(int argc, char** argv, const QString& path) {
    QApplication application(argc, argv);
    TDiagramForm window;
    window.show();
    driver::LoadPicture(window, path);
    window.repaint();
    std::printf("%.1f\n", double(StatusKiB("VmHWM")) / 1024.0);
    return 0;
}

} // namespace

BENCHMARK(BM_MagnifierRepaint_1000x700);
BENCHMARK(BM_MagnifierRepaint_6000x4000);
BENCHMARK(BM_ViewRepaint_6000x4000);
BENCHMARK(BM_ViewRepaintWithFit)
    ->Arg(100)
    ->Arg(100000)
    ->Arg(10000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisibleViewRepaintWithMarks)
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeViewRepaintWithMarks_6000x4000)
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellEditWithMarks)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalibrationChangeWith30000Marks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryWithLargeJpeg)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--first-paint") == 0) {
        return FirstPaintChild(argc, argv);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--peak-memory") == 0) {
        return PeakMemoryChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    UseOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
