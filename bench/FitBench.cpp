// The polynomial fit of many points and a repaint of the view with the fitted curve and its dots.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "PointTable.h"
#include "SeriesList.h"
#include "core/NumberText.h"
#include "core/PolynomialFit.h"
#include "core/SinglePowers.h"
#include "platform/TStringGrid.h"
#include "support/WindowDriver.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int kPointCount = 10000;

// Points near a smooth curve over x in 0..10.
void MakePoints(std::vector<float>& x, std::vector<float>& y) {
    for (int i = 0; i < kPointCount; ++i) {
        const float xi = 10.0f * float(i) / kPointCount;
        x.push_back(xi);
        y.push_back(float(5 + 4.5 * xi + 0.35 * xi * xi * std::sin(xi) + 0.01 * (i % 7)));
    }
}

// The text of a cell: Qt's shortest form with a decimal point, or the texts data clicks write
// with a decimal comma (five significant digits).
enum class CellTexts { Point, Comma };

QString CellText(float value, CellTexts texts) {
    return texts == CellTexts::Point ? QString::number(value)
                                     : QString::fromLatin1(zelmora::FormatValue(value, ','));
}

// The point table holding the points, one a row.
void FillTable(TDiagramForm& window, CellTexts texts = CellTexts::Point) {
    std::vector<float> x;
    std::vector<float> y;
    MakePoints(x, y);
    TStringGrid& grid = *window.Form().DataGrid;
    grid.SetRowCount(kPointCount + 1);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        grid.SetCells(0, row, CellText(x[i], texts));
        grid.SetCells(1, row, CellText(y[i], texts));
    }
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

// The fit's powers alone: u^0 .. u^12 of every point, as the sums of degree 6 take them, with the
// share of the powers above u^2 that still come from pow.
void BM_PowersOfSingles_10000Points(benchmark::State& state) {
    std::vector<float> x;
    std::vector<float> y;
    MakePoints(x, y);
    constexpr std::size_t kCount = 13;
    std::vector<double> powers(kCount * x.size());
    std::size_t calls = 0;
    for (auto _ : state) {
        calls = zelmora::PowersOfSingles(x, kCount, powers);
        benchmark::DoNotOptimize(powers.data());
    }
    state.counters["pow share"] = double(calls) / double((kCount - 3) * x.size());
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
void ReadFitPoints(benchmark::State& state, CellTexts texts) {
    TDiagramForm window;
    FillTable(window, texts);
    const PointTable& table = window.Series().Current();
    std::vector<float> x;
    std::vector<float> y;
    for (auto _ : state) {
        table.ReadFitPoints(x, y);
        benchmark::DoNotOptimize(x.data());
    }
}

void BM_ReadFitPoints_10000Rows(benchmark::State& state) {
    ReadFitPoints(state, CellTexts::Point);
}

void BM_ReadFitPoints_10000CommaRows(benchmark::State& state) {
    ReadFitPoints(state, CellTexts::Comma);
}

void BM_ViewRepaintWithOverlay_10000Points(benchmark::State& state) {
    TDiagramForm window;
    window.show();
    FillTable(window);
    driver::Calibrate(window, {{80, 0}, {830, 0}, {0, 490}, {0, 40}, "0", "10", "0", "60"});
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
BENCHMARK(BM_PowersOfSingles_10000Points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitButton_10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFitPoints_10000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFitPoints_10000CommaRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRepaintWithOverlay_10000Points)->Unit(benchmark::kMillisecond);
