#include "core/BiffSheet.h"

#include "support/BiffRecords.h"
#include "support/WorkedExampleSheet.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

namespace zelmora {
namespace {

using biff::Bytes;
using biff::Label;
using biff::Number;
using biff::Sheet;

// The point table's copy: header labels, then column 0 always as a label, other columns as a
// number unless empty.
Bytes GridSheet(const std::vector<std::vector<std::string>>& rows) {
    BiffSheet sheet;
    sheet.BeginSheet();
    for (const std::string& header : rows.front()) {
        sheet.WriteLabel(header);
    }
    sheet.NextRow();
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& text = rows[r][c];
            if (c == 0 || text.empty()) {
                sheet.WriteLabel(text);
            } else {
                sheet.WriteNumber(static_cast<float>(BiffSheet::TextToNumber(text)));
            }
        }
        sheet.NextRow();
    }
    sheet.EndSheet();
    return sheet.Bytes();
}

// One row of numbers, as the fit's coefficients go to the clipboard.
Bytes VectorSheet(const std::vector<double>& values) {
    BiffSheet sheet;
    sheet.BeginSheet();
    for (double value : values) {
        sheet.WriteNumber(static_cast<float>(value));
    }
    sheet.NextRow();
    sheet.EndSheet();
    return sheet.Bytes();
}

TEST(BiffSheetTest, WorkedExampleByteForByte) {
    const Bytes bytes = GridSheet({{"x", "y"}, {"2,5", "10"}});
    EXPECT_EQ(bytes.size(), 84u);
    EXPECT_EQ(bytes, WorkedExampleSheet());
}

TEST(BiffSheetTest, GridSheets) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        Bytes expected;
    };
    const Case cases[] = {
        {"fresh table: empty cells are empty labels",
         {{"x", "y"}, {"", ""}},
         Sheet(2, 2, {Label(0, 0, "x"), Label(0, 1, "y"), Label(1, 0, ""), Label(1, 1, "")})},
        {"x always a label, y numbers through single precision",
         {{"x", "y"}, {"3", "abc"}, {"0.1", "1,5"}, {"", "0.1"}},
         Sheet(4, 2,
               {Label(0, 0, "x"), Label(0, 1, "y"), Label(1, 0, "3"), Number(1, 1, 0),
                Label(2, 0, "0.1"), Number(2, 1, 1.5), Label(3, 0, ""),
                Number(3, 1, std::bit_cast<double>(std::uint64_t{0x3FB99999A0000000}))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridSheet(c.rows), c.expected);
    }
    EXPECT_EQ(GridSheet({{"x", "y"}, {"", ""}}).size(), 74u);
    EXPECT_EQ(std::bit_cast<double>(std::uint64_t{0x3FB99999A0000000}), 0.10000000149011612);
}

TEST(BiffSheetTest, VectorSheets) {
    EXPECT_EQ(VectorSheet({1.5, -2}), Sheet(1, 2, {Number(0, 0, 1.5), Number(0, 1, -2)}));
    EXPECT_EQ(VectorSheet({}), Sheet(1, 0, {}));
}

TEST(BiffSheetTest, LongLabelIsCutTo255Bytes) {
    BiffSheet sheet;
    sheet.BeginSheet();
    sheet.WriteLabel(std::string(300, 'a'));
    sheet.WriteLabel(std::string(255, 'b'));
    const Bytes& bytes = sheet.Bytes();
    ASSERT_EQ(bytes.size(), 20u + 2 * (12 + 255));
    EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 32),
              (Bytes{0x04, 0x00, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(bytes[20 + 267 + 11], 0xFF);
    EXPECT_EQ(bytes[20 + 267 + 12], 'b');
}

TEST(BiffSheetTest, CountersTrackLargestRowAndColumn) {
    BiffSheet sheet;
    sheet.BeginSheet();
    sheet.WriteNumber(1);
    sheet.WriteNumber(2);
    sheet.WriteNumber(3);
    sheet.NextRow();
    sheet.WriteLabel("a");
    sheet.NextRow();
    EXPECT_EQ(sheet.Row(), 2);
    EXPECT_EQ(sheet.Column(), 0);
    EXPECT_EQ(sheet.MaxRow(), 2);
    EXPECT_EQ(sheet.MaxColumn(), 3);
    sheet.EndSheet();
    const Bytes& bytes = sheet.Bytes();
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 20), biff::Dimensions(2, 3));
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), biff::Eof());
}

TEST(BiffSheetTest, TextToNumberReadsTheLongestDecimalPrefix) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"1,5", 1.5},     {"1.5", 1.5}, {"2abc", 2}, {"abc", 0},      {"-", 0},
        {".", 0},         {"", 0},      {" 5", 0},   {",25", 0.25},   {"+3", 3},
        {"-2.5e2", -250}, {"1e", 1},    {"1e+", 1},  {"1.e2", 100},   {"1,5,7", 1.5},
        {"0x10", 0},      {"-inf", 0},  {"+nan", 0}, {"1E-2x", 0.01}, {"\xE9", 0},
    };
    // A Hungarian process locale must not change what is read.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "hu_HU.utf8");
    for (const Case& c : cases) {
        EXPECT_EQ(BiffSheet::TextToNumber(c.text), c.expected) << '"' << c.text << '"';
    }
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
} // namespace zelmora
