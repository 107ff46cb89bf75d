// The polynomial fit of many points and a repaint of the view with the fitted curve and its dots.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "core/PolynomialFit.h"
#include "platform/Locale.h"
#include "platform/TStringGrid.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QRadioButton>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int PointCount = 10000;

// Points near a smooth curve over x in 0..10.
void MakePoints(std::vector<float>& x, std::vector<float>& y) {
    for (int i = 0; i < PointCount; ++i) {
        const float xi = 10.0f * float(i) / PointCount;
        x.push_back(xi);
        y.push_back(float(5 + 4.5 * xi + 0.35 * xi * xi * std::sin(xi) + 0.01 * (i % 7)));
    }
}

// The point table holding the points, one a row.
void FillTable(TDiagramForm& window) {
    std::vector<float> x;
    std::vector<float> y;
    MakePoints(x, y);
    TStringGrid& grid = *window.Form().DataGrid;
    grid.SetRowCount(PointCount + 1);
    for (int i = 0; i < PointCount; ++i) {
        grid.SetCells(0, i + 1, QString::number(x[i]));
        grid.SetCells(1, i + 1, QString::number(y[i]));
    }
}

// A scale click with the scale point dialog answered: choice is its radio button's name.
void SetMarker(TDiagramForm& window, const char* choice, int x, int y) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&timer, choice] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            timer.stop();
            dialog->findChild<QRadioButton*>(QString::fromLatin1(choice))->setChecked(true);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    timer.start(1);
    window.Image1MouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
}

void BM_FitDegree6_10000Points(benchmark::State& state) {
    std::vector<float> x;
    std::vector<float> y;
    MakePoints(x, y);
    for (auto _ : state) {
        auto coefficients = zelmora::FitPolynomial(x, y, 6, false, false);
        benchmark::DoNotOptimize(coefficients);
        benchmark::DoNotOptimize(zelmora::FitError(*coefficients, x, y, false, false));
    }
}

// The whole handler: reading 10 000 table rows, the fit, the memo and the clipboard row.
void BM_FitButton_10000Rows(benchmark::State& state) {
    TDiagramForm window;
    FillTable(window);
    window.Form().PolinomDegree->setCurrentIndex(5);
    for (auto _ : state) {
        window.CreateFunctionButtonClick();
    }
}

// The button's first step alone: every row of the table read as 8-bit text and parsed, as the
// handler reads it.
void BM_ReadFitPoints_10000Rows(benchmark::State& state) {
    TDiagramForm window;
    FillTable(window);
    const TStringGrid& grid = *window.Form().DataGrid;
    std::vector<float> x;
    std::vector<float> y;
    for (auto _ : state) {
        zelmora::ReadFitPoints(
            grid.RowCount(),
            [&grid, codePage = AnsiCodePage()](int col, int row) {
                return ToAnsi(grid.Cells(col, row), codePage);
            },
            x, y);
        benchmark::DoNotOptimize(x.data());
    }
}

void BM_ViewRepaintWithOverlay_10000Points(benchmark::State& state) {
    TDiagramForm window;
    window.show();
    FillTable(window);
    SetMarker(window, "xMin", 80, 0);
    SetMarker(window, "xMax", 830, 0);
    SetMarker(window, "yMin", 0, 490);
    SetMarker(window, "yMax", 0, 40);
    window.Form().xmin->setText("0");
    window.Form().xmax->setText("10");
    window.Form().ymin->setText("0");
    window.Form().ymax->setText("60");
    window.CreateFunctionButtonClick();
    QWidget* view = window.Form().PaintBox1;
    QImage target(view->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}

} // namespace

BENCHMARK(BM_FitDegree6_10000Points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitButton_10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFitPoints_10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRepaintWithOverlay_10000Points)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
