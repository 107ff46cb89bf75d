#include "core/GnumericRange.h"

#include "core/CodePage.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace zelmora {

namespace {

// The value types of the document's cells.
constexpr int kValueFloat = 40;
constexpr int kValueString = 60;

// Text as XML character data. A carriage return is written as a reference, since a reader turns
// a literal one into a line feed.
void AppendEscaped(std::string& document, const std::string& utf8) {
    const auto plain = [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 ? c != '&' && c != '<' && c != '>'
                                                     : c == '\t' || c == '\n';
    };
    if (std::all_of(utf8.begin(), utf8.end(), plain)) {
        document += utf8;
        return;
    }
    for (const char c : utf8) {
        switch (c) {
        case '&':
            document += "&amp;";
            break;
        case '<':
            document += "&lt;";
            break;
        case '>':
            document += "&gt;";
            break;
        case '\r':
            document += "&#13;";
            break;
        default:
            const bool control = static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n';
            document += control ? '?' : c;
        }
    }
}

// An integer, or the shortest digits that read back as exactly the double.
template <typename Number> void AppendNumber(std::string& document, Number value) {
    std::array<char, 32> digits{};
    const std::to_chars_result written = std::to_chars(digits.begin(), digits.end(), value);
    document.append(digits.data(), written.ptr);
}

void AppendCellStart(std::string& document, int row, int col, int valueType) {
    document += "<gnm:Cell Row=\"";
    AppendNumber(document, row);
    document += "\" Col=\"";
    AppendNumber(document, col);
    document += "\" ValueType=\"";
    AppendNumber(document, valueType);
    document += "\">";
}

} // namespace

std::string GnumericRangeOf(const TableSheet& sheet, int codePage) {
    // About the length of a cell element with a short text or a number.
    constexpr std::size_t kCellBytes = 64;
    std::string document;
    document.reserve(256 + sheet.cells.size() * kCellBytes);
    document += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<gnm:ClipboardRange xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\" Cols=\"";
    AppendNumber(document, sheet.columns);
    document += "\" Rows=\"";
    AppendNumber(document, sheet.rows);
    document += "\" BaseCol=\"0\" BaseRow=\"0\">\n<gnm:Cells>\n";
    for (int r = 0; r < sheet.rows; ++r) {
        for (int c = 0; c < sheet.columns; ++c) {
            const SheetCell& cell = sheet.At(c, r);
            if (cell.kind == SheetCell::Kind::Number) {
                AppendCellStart(document, r, c, kValueFloat);
                AppendNumber(document, static_cast<double>(cell.number));
                document += "</gnm:Cell>\n";
            } else if (!cell.text.empty()) {
                AppendCellStart(document, r, c, kValueString);
                AppendEscaped(document, FromAnsi(cell.text, codePage));
                document += "</gnm:Cell>\n";
            }
        }
    }
    document += "</gnm:Cells>\n</gnm:ClipboardRange>\n";
    return document;
}

} // namespace zelmora
