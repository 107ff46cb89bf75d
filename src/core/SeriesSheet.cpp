/*
 * Joins several series into one table without copying their cells: a column map is built once, and
 * the returned reader looks up each request in it.
 */
#include "core/SeriesSheet.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace zelmora {

CellTable SideBySide(std::vector<SeriesCells> series) {
    CellTable table;
    table.rowCount = 1;
    // Where each table column comes from: the series and its own column.
    auto origin = std::make_shared<std::vector<std::pair<std::size_t, int>>>();
    for (std::size_t s = 0; s < series.size(); ++s) {
        table.rowCount = std::max(table.rowCount, series[s].rowCount);
        for (int col = 0; col < series[s].colCount; ++col) {
            origin->emplace_back(s, col);
        }
    }
    // Two series of two columns give four entries, and table column 3 maps to series 1, column 1.
    table.colCount = static_cast<int>(origin->size());
    // The series move into the reader here, so the sizes must be taken before this.
    table.cells = [series = std::move(series), origin](int col, int row) -> std::string {
        const auto [s, own] = (*origin)[static_cast<std::size_t>(col)];
        const SeriesCells& one = series[s];
        if (row == 0) {
            return one.name + ' ' + one.cells(own, 0);
        }
        return row < one.rowCount ? one.cells(own, row) : std::string();
    };
    return table;
}

} // namespace zelmora
