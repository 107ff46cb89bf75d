/*
 * Splits text into rows and cells in one pass, then pads the rows to a rectangle.
 */
#include "TableText.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxRows = 32767;
constexpr std::size_t kMaxColumns = 16;

} // namespace

std::vector<std::vector<std::string>> TableOf(const std::string& text) {
    // One row with one cell from the start, so empty text gives a 1 x 1 table and back() is valid.
    std::vector<std::vector<std::string>> table(1, std::vector<std::string>(1));
    for (const char c : text) {
        if (c == '\n') {
            if (table.size() == kMaxRows) {
                // The rest of the text is dropped.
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
    // "a\nb\tc" becomes 2 x 2, with an empty second header.
    for (auto& row : table) {
        row.resize(width);
    }
    return table;
}
