// The worksheet bytes of random point tables, built with BiffSheet alone. The input is the table
// as text (see TableText.h). It is written the way the clipboard copy writes a grid (header and x
// column as labels, the other cells as numbers, empty ones as empty labels) and the stream is
// walked from BOF to EOF.
#include "FuzzCheck.h"
#include "SheetCheck.h"
#include "TableText.h"
#include "core/BiffSheet.h"
#include "core/Exception.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto table = TableOf(std::string(reinterpret_cast<const char*>(data), size));
    zelmora::BiffSheet sheet;
    std::vector<SheetCell> cells;
    sheet.BeginSheet();
    try {
        for (std::size_t r = 0; r < table.size(); ++r) {
            for (std::size_t c = 0; c < table[r].size(); ++c) {
                const SheetCell cell =
                    CopiedCell(static_cast<int>(r), static_cast<int>(c), table[r][c]);
                if (cell.label) {
                    sheet.WriteLabel(cell.text);
                } else {
                    sheet.WriteNumber(static_cast<float>(cell.number));
                }
                cells.push_back(cell);
            }
            sheet.NextRow();
        }
    } catch (const zelmora::FloatOverflow&) {
        // A number beyond single precision: the copy ends with an error box, no sheet is placed.
        return 0;
    }
    sheet.EndSheet();
    FuzzCheck(sheet.MaxRow() == static_cast<int>(table.size()) &&
                  sheet.MaxColumn() == static_cast<int>(table[0].size()),
              "the sheet's limits are the table's height and width");
    CheckSheet(sheet.Bytes(), cells);
    return 0;
}
