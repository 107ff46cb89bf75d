/*
 * Joins a table's cells, fetched row by row through a callback, into one in-memory string.
 */
#include "core/CsvWriter.h"

namespace zelmora {

std::string CsvBytes(int rowCount, int colCount, const CellReader& cell8bit) {
    std::string bytes;
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < colCount; ++c) {
            // No separator before the first cell, so three cells get two.
            if (c > 0) {
                bytes += ';';
            }
            bytes += cell8bit(c, r);
        }
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace zelmora
