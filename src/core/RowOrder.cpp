/*
 * Sorts row numbers, not the rows themselves: one pass over column 0 puts each data row in one of
 * three lists, which are then joined, so every data row appears exactly once.
 */
#include "core/RowOrder.h"

#include "core/Exception.h"
#include "core/NumberText.h"

#include <algorithm>
#include <utility>

namespace zelmora {

std::vector<int> RowsByX(int rowCount, const CellReader& cell8bit) {
    std::vector<std::pair<double, int>> numbers;
    std::vector<int> rejected;
    std::vector<int> free;
    for (int row = 1; row < rowCount; ++row) {
        const std::string x = cell8bit(0, row);
        if (x.empty()) {
            free.push_back(row);
            continue;
        }
        try {
            numbers.emplace_back(ParseNumber(x), row);
        } catch (const Exception&) {
            rejected.push_back(row);
        }
    }
    // Stability keeps equal x in table order: x texts 2, 1, 2 in rows 1 to 3 give 2, 1, 3.
    std::stable_sort(numbers.begin(), numbers.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> order;
    // A rowCount of 0 would otherwise turn -1 into a huge size.
    order.reserve(std::size_t(std::max(0, rowCount - 1)));
    for (const auto& number : numbers) {
        order.push_back(number.second);
    }
    order.insert(order.end(), rejected.begin(), rejected.end());
    order.insert(order.end(), free.begin(), free.end());
    return order;
}

} // namespace zelmora
