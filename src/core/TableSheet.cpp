/*
 * Turns a table's cells, or a plain list of numbers, into worksheet cells stored row by row, the
 * order in which TableSheet::At indexes them.
 */
#include "core/TableSheet.h"

#include "core/CheckedMath.h"
#include "core/NumberText.h"

#include <algorithm>

namespace zelmora {

TableSheet TableSheetOf(int rowCount, int colCount, const CellReader& cell8bit, int maxDataRows) {
    TableSheet sheet;
    sheet.columns = colCount;
    const int dataRows = std::max(rowCount - 1, 0);
    // With rowCount 5 and maxDataRows 3, rows is 4, header included, and rowsLeftOut is 1; a
    // rowCount of 0 gives no header either.
    sheet.rows = rowCount > 0 ? std::min(dataRows, maxDataRows) + 1 : 0;
    sheet.rowsLeftOut = dataRows - std::max(sheet.rows - 1, 0);
    sheet.cells.reserve(static_cast<std::size_t>(sheet.rows) * static_cast<std::size_t>(colCount));
    for (int r = 0; r < sheet.rows; ++r) {
        for (int c = 0; c < colCount; ++c) {
            std::string text = cell8bit(c, r);
            // Empty cells get an element too, since a gap would shift every later cell.
            SheetCell& cell = sheet.cells.emplace_back();
            if (r > 0 && c % 2 == 1 && !text.empty()) {
                cell.kind = SheetCell::Kind::Number;
                cell.number = NarrowToSingle(TextToNumber(text));
            } else {
                // The minimum makes this only ever shorten; a plain resize to the limit would pad
                // short labels with null characters.
                text.resize(std::min(text.size(), SheetCell::kMaxLabelBytes));
                cell.text = std::move(text);
            }
        }
    }
    return sheet;
}

TableSheet NumberRowOf(const std::vector<double>& values) {
    TableSheet sheet;
    sheet.columns = static_cast<int>(values.size());
    sheet.rows = 1;
    sheet.cells.reserve(values.size());
    for (double value : values) {
        sheet.cells.push_back({SheetCell::Kind::Number, {}, NarrowToSingle(value)});
    }
    return sheet;
}

} // namespace zelmora
