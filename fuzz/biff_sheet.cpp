// The worksheet bytes of random point tables. The input is the table as text: rows separated by
// '\n', cells by '\t', the first row the header, at most 16 columns; the table is as wide as its
// widest row. It is written the way the clipboard copy writes a grid (header and x column as
// labels, the other cells as numbers, empty ones as empty labels) and the stream is walked from BOF
// to EOF.
#include "FuzzCheck.h"
#include "SheetCheck.h"
#include "core/BiffSheet.h"
#include "core/CheckedMath.h"
#include "core/Exception.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The sheet's counters are signed 16-bit. The width is kept small so that a short input cannot
// make a table of millions of empty cells; further tabs stay in the last cell's text.
constexpr std::size_t kMaxRows = 32767;
constexpr std::size_t kMaxColumns = 16;

std::vector<std::vector<std::string>> TableOf(const std::string& text) {
    std::vector<std::vector<std::string>> table(1, std::vector<std::string>(1));
    for (const char c : text) {
        if (c == '\n') {
            if (table.size() == kMaxRows) {
                break;
            }
            table.emplace_back(1);
        } else if (c == '\t' && table.back().size() < kMaxColumns) {
            table.back().emplace_back();
        } else {
            table.back().back() += c;
        }
    }
    std::size_t width = 0;
    for (const auto& row : table) {
        width = std::max(width, row.size());
    }
    for (auto& row : table) {
        row.resize(width);
    }
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto table = TableOf(std::string(reinterpret_cast<const char*>(data), size));
    zelmora::BiffSheet sheet;
    std::vector<SheetCell> cells;
    sheet.BeginSheet();
    try {
        for (std::size_t r = 0; r < table.size(); ++r) {
            for (std::size_t c = 0; c < table[r].size(); ++c) {
                const std::string& text = table[r][c];
                SheetCell cell{static_cast<int>(r), static_cast<int>(c), true, text, 0};
                if (r > 0 && c > 0 && !text.empty()) {
                    cell.label = false;
                    cell.number = zelmora::NarrowToSingle(zelmora::BiffSheet::TextToNumber(text));
                    sheet.WriteNumber(static_cast<float>(cell.number));
                } else {
                    sheet.WriteLabel(text);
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
