// The main window's paints and its start-up: the magnifier with a small and a large picture (its
// cost must not grow with the picture), a full repaint of the view, a repaint of the view under a
// fitted curve that reaches far beyond it (its cost must not grow with the reach), the time from
// process start to the first paint, and the peak memory of a window that has loaded a 6000 x 4000
// JPEG.

#include "Diagram.h"

#include "ui_Diagram.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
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
#include <fstream>
#include <string>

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

// Loads path into the window through its real open dialog.
void LoadThroughDialog(TDiagramForm& window, const QString& path) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&timer, path] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            timer.stop();
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    timer.start(1);
    window.LoadButtonClick();
}

void MagnifierRepaint(benchmark::State& state, int width, int height) {
    TDiagramForm window;
    window.show();
    LoadThroughDialog(window, ChartFile(Folder(), width, height));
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
    LoadThroughDialog(window, ChartFile(Folder(), 6000, 4000));
    QWidget* view = window.Form().PaintBox1;
    QImage target(view->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}

// Sets one marker through the real scale point dialog: choice is its radio button's name.
void SetMarkerThroughDialog(TDiagramForm& window, const char* choice, int x, int y) {
    QTimer timer;
    const QString name = QString::fromLatin1(choice);
    QObject::connect(&timer, &QTimer::timeout, [&timer, name] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer.stop();
            dialog->findChild<QRadioButton*>(name)->setChecked(true);
            dialog->accept();
        }
    });
    timer.start(1);
    window.Image1MouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
}

// A repaint of the view under a fitted parabola through (0, 0), (50, peak) and (100, 0) on a
// scale where columns 127..227 are x 0..100 and rows 300..100 are y 0..100: with a large peak
// the curve's middle segments reach far above the view, twice the peak in rows.
void BM_ViewRepaintWithFit(benchmark::State& state) {
    TDiagramForm window;
    window.show();
    SetMarkerThroughDialog(window, "xMin", 127, 0);
    SetMarkerThroughDialog(window, "xMax", 227, 0);
    SetMarkerThroughDialog(window, "yMin", 0, 300);
    SetMarkerThroughDialog(window, "yMax", 0, 100);
    Ui::TDiagramForm& form = window.Form();
    form.xmin->setText(QStringLiteral("0"));
    form.xmax->setText(QStringLiteral("100"));
    form.ymin->setText(QStringLiteral("0"));
    form.ymax->setText(QStringLiteral("100"));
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

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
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
    LoadThroughDialog(window, path);
    window.repaint();
    std::printf("%.1f\n", double(PeakResidentKiB()) / 1024.0);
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
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryWithLargeJpeg)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--first-paint") == 0) {
        return FirstPaintChild(argc, argv);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--peak-memory") == 0) {
        return PeakMemoryChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
