// Time to turn a full point table into clipboard sheet bytes and into CSV bytes, without the
// clipboard or a dialog. The table has the largest size the sheet takes: the header and 32766
// data rows. Baseline: reading every cell as 8-bit text, which both exports do first.

#include "ClipboardStream.h"
#include "core/CsvWriter.h"
#include "platform/Locale.h"
#include "platform/TStringGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kRowCount = TClipboardStream::kMaxDataRows + 1;

// Texts as data clicks write them: five significant digits, a decimal comma; `unit` after each.
std::unique_ptr<TStringGrid> MakeTable(const QString& unit) {
    auto table = std::make_unique<TStringGrid>();
    table->SetColCount(2);
    table->SetRowCount(kRowCount);
    table->SetCells(0, 0, "x");
    table->SetCells(1, 0, "y");
    for (int r = 1; r < kRowCount; ++r) {
        table->SetCells(0, r, QString("%1,%2").arg(r % 1000).arg(r % 97, 2, 10, QChar('0')) + unit);
        table->SetCells(1, r, QString("-%1,%2").arg(r % 89).arg(r % 997, 3, 10, QChar('0')) + unit);
    }
    return table;
}

TStringGrid& Table() {
    static const std::unique_ptr<TStringGrid> grid = MakeTable(QString());
    return *grid;
}

// Every cell with a unit outside ASCII, as typed or pasted text may carry one, so that every cell
// takes the conversion's path for characters beyond ASCII.
TStringGrid& TableWithUnits() {
    static const std::unique_ptr<TStringGrid> grid = MakeTable(QString::fromUtf8(" µm²"));
    return *grid;
}

void PerRow(benchmark::State& state) {
    state.counters["per_row"] = benchmark::Counter(
        kRowCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ReadCellsAsAnsi(benchmark::State& state, const TStringGrid& grid) {
    const int codePage = AnsiCodePage();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (int r = 0; r < grid.RowCount(); ++r) {
            for (int c = 0; c < grid.ColCount(); ++c) {
                bytes += ToAnsi(grid.Cells(c, r), codePage).size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    PerRow(state);
}

void BM_ReadCellsAsAnsi(benchmark::State& state) {
    ReadCellsAsAnsi(state, Table());
}

void BM_ReadCellsWithUnitsAsAnsi(benchmark::State& state) {
    ReadCellsAsAnsi(state, TableWithUnits());
}

void BM_CopyGridBytes(benchmark::State& state) {
    const TStringGrid& grid = Table();
    for (auto _ : state) {
        TClipboardStream stream;
        stream.WriteGrid(grid);
        stream.EndSheet();
        benchmark::DoNotOptimize(stream.Bytes().data());
    }
    PerRow(state);
}

void BM_CsvExportBytes(benchmark::State& state) {
    const TStringGrid& grid = Table();
    for (auto _ : state) {
        const std::string bytes = zelmora::CsvBytes(
            grid.RowCount(), grid.ColCount(), [&grid, codePage = AnsiCodePage()](int col, int row) {
                return ToAnsi(grid.Cells(col, row), codePage);
            });
        benchmark::DoNotOptimize(bytes.data());
    }
    PerRow(state);
}

BENCHMARK(BM_ReadCellsAsAnsi)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_ReadCellsWithUnitsAsAnsi)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_CopyGridBytes)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_CsvExportBytes)->Unit(benchmark::kMillisecond)->Repetitions(9);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
