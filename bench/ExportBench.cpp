// Time to turn a full point table into the clipboard's targets (the worksheet's bytes alone, and
// both the worksheet and Gnumeric's document from one reading of the cells, as a copy makes them)
// and into CSV bytes, without the clipboard or a dialog; and Gnumeric's document alone from cells
// already made. The table has the largest size the sheet takes: the header and 32766 data rows.
// Baseline: reading every cell as 8-bit text, which every export does first.

#include "PointTable.h"
#include "SeriesList.h"
#include "core/BiffSheet.h"
#include "core/CsvWriter.h"
#include "core/GnumericRange.h"
#include "core/TableSheet.h"
#include "platform/TStringGrid.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRowCount = zelmora::BiffSheet::kMaxDataRows + 1;

// Texts as data clicks write them: five significant digits, a decimal comma; `unit` after each.
std::unique_ptr<TStringGrid> MakeGrid(const QString& unit) {
    auto grid = std::make_unique<TStringGrid>();
    grid->SetColCount(2);
    grid->SetRowCount(kRowCount);
    grid->SetCells(0, 0, "x");
    grid->SetCells(1, 0, "y");
    for (int r = 1; r < kRowCount; ++r) {
        grid->SetCells(0, r, QString("%1,%2").arg(r % 1000).arg(r % 97, 2, 10, QChar('0')) + unit);
        grid->SetCells(1, r, QString("-%1,%2").arg(r % 89).arg(r % 997, 3, 10, QChar('0')) + unit);
    }
    return grid;
}

const PointTable& Table() {
    static const std::unique_ptr<TStringGrid> grid = MakeGrid(QString());
    static const SeriesList series(*grid);
    return series.Current();
}

// Every cell with a unit outside ASCII, as typed or pasted text may carry one, so that every cell
// takes the conversion's path for characters beyond ASCII.
const PointTable& TableWithUnits() {
    static const std::unique_ptr<TStringGrid> grid = MakeGrid(QString::fromUtf8(" µm²"));
    static const SeriesList series(*grid);
    return series.Current();
}

void PerRow(benchmark::State& state) {
    state.counters["per_row"] = benchmark::Counter(
        kRowCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ReadCellsAsAnsi(benchmark::State& state, const PointTable& table) {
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

void BM_ReadCellsAsAnsi(benchmark::State& state) {
    ReadCellsAsAnsi(state, Table());
}

void BM_ReadCellsWithUnitsAsAnsi(benchmark::State& state) {
    ReadCellsAsAnsi(state, TableWithUnits());
}

zelmora::TableSheet CellsOf(const PointTable& table) {
    return zelmora::TableSheetOf(table.RowCount(), table.ColCount(), table.AnsiCells(),
                                 zelmora::BiffSheet::kMaxDataRows);
}

// The table's cells read and its worksheet written, as a copy does.
void BM_CopyGridBytes(benchmark::State& state) {
    const PointTable& table = Table();
    for (auto _ : state) {
        zelmora::BiffSheet sheet;
        sheet.WriteTable(CellsOf(table));
        sheet.EndSheet();
        benchmark::DoNotOptimize(sheet.Bytes().data());
    }
    PerRow(state);
}

// The document's writer alone, from cells made once.
void BM_GnumericDocumentOfCells(benchmark::State& state) {
    const zelmora::TableSheet cells = CellsOf(Table());
    for (auto _ : state) {
        const std::string document = zelmora::GnumericRangeOf(cells, 1250);
        benchmark::DoNotOptimize(document.data());
    }
    PerRow(state);
}

void BM_CopyGridTargets(benchmark::State& state) {
    const PointTable& table = Table();
    for (auto _ : state) {
        const zelmora::TableSheet cells = CellsOf(table);
        zelmora::BiffSheet sheet;
        sheet.WriteTable(cells);
        sheet.EndSheet();
        const std::string document = zelmora::GnumericRangeOf(cells, 1250);
        benchmark::DoNotOptimize(sheet.Bytes().data());
        benchmark::DoNotOptimize(document.data());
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
BENCHMARK(BM_ReadCellsWithUnitsAsAnsi)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_CopyGridBytes)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_GnumericDocumentOfCells)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_CopyGridTargets)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_CsvExportBytes)->Unit(benchmark::kMillisecond)->Repetitions(9);

} // namespace
