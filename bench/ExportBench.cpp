// Time to turn a full point table into clipboard sheet bytes and into CSV bytes, without the
// clipboard or a dialog. The table has the largest size the sheet takes: the header and 32766
// data rows. Baseline: reading every cell as 8-bit text, which both exports do first.

#include "PointTable.h"
#include "core/BiffSheet.h"
#include "core/CsvWriter.h"
#include "platform/TStringGrid.h"
#include "support/Offscreen.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRowCount = zelmora::BiffSheet::kMaxDataRows + 1;

const PointTable& Table() {
    static const std::unique_ptr<TStringGrid> grid = [] {
        auto table = std::make_unique<TStringGrid>();
        table->SetColCount(2);
        table->SetRowCount(kRowCount);
        table->SetCells(0, 0, "x");
        table->SetCells(1, 0, "y");
        // Texts as data clicks write them: five significant digits, a decimal comma.
        for (int r = 1; r < kRowCount; ++r) {
            table->SetCells(0, r, QString("%1,%2").arg(r % 1000).arg(r % 97, 2, 10, QChar('0')));
            table->SetCells(1, r, QString("-%1,%2").arg(r % 89).arg(r % 997, 3, 10, QChar('0')));
        }
        return table;
    }();
    static const PointTable table(*grid);
    return table;
}

void PerRow(benchmark::State& state) {
    state.counters["per_row"] = benchmark::Counter(
        kRowCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReadCellsAsAnsi(benchmark::State& state) {
    const PointTable& table = Table();
    for (auto _ : state) {
        const zelmora::CellReader cell8bit = table.AnsiCells();
        std::size_t bytes = 0;
        for (int r = 0; r < table.RowCount(); ++r) {
            for (int c = 0; c < table.ColCount(); ++c) {
                bytes += cell8bit(c, r).size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    PerRow(state);
}

void BM_CopyGridBytes(benchmark::State& state) {
    const PointTable& table = Table();
    for (auto _ : state) {
        const zelmora::BiffTable sheet =
            zelmora::BiffTableOf(table.RowCount(), table.ColCount(), table.AnsiCells());
        benchmark::DoNotOptimize(sheet.bytes.data());
    }
    PerRow(state);
}

void BM_CsvExportBytes(benchmark::State& state) {
    const PointTable& table = Table();
    for (auto _ : state) {
        const std::string bytes =
            zelmora::CsvBytes(table.RowCount(), table.ColCount(), table.AnsiCells());
        benchmark::DoNotOptimize(bytes.data());
    }
    PerRow(state);
}

BENCHMARK(BM_ReadCellsAsAnsi)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_CopyGridBytes)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_CsvExportBytes)->Unit(benchmark::kMillisecond)->Repetitions(9);

} // namespace

int main(int argc, char** argv) {
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
