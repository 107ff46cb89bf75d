/*
 * Builds the expected clipboard document as plain strings. Text and Number make one cell element
 * each through Cell, and Range wraps finished elements in the document's head and tail.
 */
#include "support/GnumericRanges.h"

namespace gnumeric {

namespace {

// content goes in unescaped, so the caller escapes markup. Text(0, 1, "a") gives Row 0, Col 1,
// ValueType 60 and the content a.
std::string Cell(int row, int column, int valueType, const std::string& content) {
    return "<gnm:Cell Row=\"" + std::to_string(row) + "\" Col=\"" + std::to_string(column) +
           "\" ValueType=\"" + std::to_string(valueType) + "\">" + content + "</gnm:Cell>\n";
}

} // namespace

std::string Text(int row, int column, const std::string& xml) {
    return Cell(row, column, 60, xml);
}

std::string Number(int row, int column, const std::string& digits) {
    return Cell(row, column, 40, digits);
}

std::string Range(int columns, int rows, const std::vector<std::string>& cells) {
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<gnm:ClipboardRange xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\"" +
                           std::string(" Cols=\"") + std::to_string(columns) + "\" Rows=\"" +
                           std::to_string(rows) + "\" BaseCol=\"0\" BaseRow=\"0\">\n<gnm:Cells>\n";
    // The cells are not checked against columns and rows.
    for (const std::string& cell : cells) {
        document += cell;
    }
    return document + "</gnm:Cells>\n</gnm:ClipboardRange>\n";
}

} // namespace gnumeric
