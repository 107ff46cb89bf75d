// The clipboard copy's two targets for random point tables: the input (see TableText.h, cells in
// UTF-8) is read as the copy reads the grid, each cell converted to the 8-bit code page, the
// cells are made by the copy's rule (TableSheetOf), and both the worksheet stream
// (BiffSheet::WriteTable, walked from BOF to EOF) and Gnumeric's document (GnumericRangeOf, read
// cell by cell) are checked against the cells as the copy must write them (8-bit texts, single
// precision).
#include "FuzzCheck.h"
#include "RangeCheck.h"
#include "SheetCheck.h"
#include "TableText.h"
#include "core/BiffSheet.h"
#include "core/CodePage.h"
#include "core/Exception.h"
#include "core/GnumericRange.h"
#include "core/TableSheet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The code page of a Western European system.
constexpr int kCodePage = 1252;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto table = TableOf(std::string(reinterpret_cast<const char*>(data), size));
    const int rowCount = static_cast<int>(table.size());
    const int colCount = static_cast<int>(table[0].size());
    auto cell8bit = [&table](int col, int row) {
        return zelmora::ToAnsi(table[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)],
                               kCodePage);
    };

    std::vector<SheetCell> cells;
    try {
        for (int r = 0; r < rowCount; ++r) {
            for (int c = 0; c < colCount; ++c) {
                cells.push_back(CopiedCell(r, c, cell8bit(c, r)));
            }
        }
    } catch (const zelmora::FloatOverflow&) {
        // The sheet must fail the same way: the copy then ends with an error box.
        bool threw = false;
        try {
            zelmora::TableSheetOf(rowCount, colCount, cell8bit, zelmora::BiffSheet::kMaxDataRows);
        } catch (const zelmora::FloatOverflow&) {
            threw = true;
        }
        FuzzCheck(threw, "a number beyond single precision stops the sheet");
        return 0;
    }

    // One cell model and its two writers, as a copy makes them.
    const zelmora::TableSheet model =
        zelmora::TableSheetOf(rowCount, colCount, cell8bit, zelmora::BiffSheet::kMaxDataRows);
    FuzzCheck(model.rowsLeftOut == 0, "every row of a small table fits");
    zelmora::BiffSheet sheet;
    sheet.WriteTable(model);
    sheet.EndSheet();
    CheckSheet(sheet.Bytes(), cells);
    CheckRange(zelmora::GnumericRangeOf(model, kCodePage), cells, colCount, rowCount, kCodePage);
    return 0;
}
