#include "core/NumberText.h"
#include "core/Exception.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace zelmora {
namespace {

struct ParseRow {
    const char* text;
    double expected;
};

const ParseRow acceptedTexts[] = {
    {"1,5", 1.5},   {",5", 0.5},
    {"+3", 3},      {"-2,25", -2.25},
    {"1e3", 1000},  {".", 0},
    {"-", 0},       {"", 0},
    {"1.000,5", 1}, // every comma becomes a point: "1.000.5" reads up to the second point
    {"12abc", 12},  {"0.1", 0.1},
    {"+.5", 0.5},   {"5.", 5},
    {"2E-2", 0.02}, {"1,5e1", 15},
    {"1e", 1}, // an exponent without digits is not part of the number
    {"1e+", 1},     {"-.e5", 0},
    {"0x1A", 0}, // only the plain decimal form is read
    {"-inf", 0},    {"1e400", std::numeric_limits<double>::infinity()},
};

// The en dash of the 8-bit Windows code pages.
const std::string typographicDash = "\x96";
const std::string rejectedTexts[] = {" 3", "\t1", "abc", "e5", "inf", typographicDash + "1"};

void ExpectAcceptedTexts() {
    for (const ParseRow& row : acceptedTexts) {
        EXPECT_EQ(ParseNumber(row.text), row.expected) << '"' << row.text << '"';
    }
}

struct FormatRow {
    long double value;
    const char* expected;
};

// Single-precision values, 5 significant digits, comma as separator.
const FormatRow valueTexts[] = {
    {0.0f, "0"},
    {-0.0f, "0"},
    {2.5f, "2,5"},
    {-2.5f, "-2,5"},
    {12345.0f, "12345"},
    {1200.0f, "1200"},
    {123.125f, "123,13"}, // an exact half rounds away from zero
    {1234.5678f, "1234,6"},
    {123456.0f, "1,2346E5"},
    {-123456.0f, "-1,2346E5"},
    {100000.0f, "1E5"},
    {99999.5f, "1E5"}, // the carry moves it into the scientific form
    {0.0009765625f, "0,00097656"},
    {0.0001f, "0,0001"}, // 9.99999975e-5 rounds up into the fixed form
    {0.00001f, "1E-5"},
    {-0.00001f, "-1E-5"},
    {0.00095367431640625f, "0,00095367"},
    {0.00000095367431640625f, "9,5367E-7"}, // 2^-20
    {1e10f, "1E10"},
    // Near a half at the fifth digit the exact value decides, not the shortest text of the float:
    {1.00005f, "1"},        // 1.0000499486...
    {12.3455f, "12,345"},   // 12.345499992...
    {2.00005f, "2,0001"},   // 2.0000500679...
    {0.123455f, "0,12346"}, // 0.1234550029...
};

// Double values, 6 significant digits, point as separator.
const FormatRow coefficientTexts[] = {
    {0.00012345, "0.00012345"},
    {123456.0, "123456"},
    {1234567.0, "1.23457E6"},
    {0.00001, "1E-5"},
    {0.0001, "0.0001"},
    {999999.5, "1E6"},
    {0.2, "0.2"},
    {0.447213595499958, "0.447214"},
    {-1.5e-300, "-1.5E-300"},
    {1.000005, "1.00001"}, // 1.00000500000000003...
    {1.000135, "1.00014"}, // 1.000134999999999996...: 18 digits make it a half
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {-std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
};

void ExpectFormatTables() {
    for (const FormatRow& row : valueTexts) {
        EXPECT_EQ(FormatValue(static_cast<float>(row.value), ','), row.expected)
            << static_cast<double>(row.value);
    }
    for (const FormatRow& row : coefficientTexts) {
        EXPECT_EQ(FormatGeneral(row.value, 6, '.'), row.expected) << static_cast<double>(row.value);
    }
}

TEST(ParseNumber, ReadsTheLongestDecimalPrefix) {
    ExpectAcceptedTexts();
}

TEST(ParseNumber, RejectsTextsWithAnotherFirstCharacter) {
    for (const std::string& text : rejectedTexts) {
        try {
            ParseNumber(text);
            ADD_FAILURE() << '"' << text << "\" was accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Hibás érték!");
        }
    }
}

TEST(FormatGeneral, WritesTheGeneralFormat) {
    ExpectFormatTables();
}

TEST(FormatGeneral, RoundsFromEighteenDigitsOfTheExtendedValue) {
    // 1.234564999999999999956...: its 18 digits end in a 5 at the seventh place.
    EXPECT_EQ(FormatGeneral(1.23456499999999999999L, 6, '.'), "1.23457");
    EXPECT_EQ(FormatGeneral(1.2345649999999999L, 6, '.'), "1.23456");
}

class HungarianNumericLocale : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::setlocale(LC_NUMERIC, nullptr);
        if (std::setlocale(LC_NUMERIC, "hu_HU.UTF-8") == nullptr) {
            if (std::getenv("CI") != nullptr) {
                FAIL() << "LC_NUMERIC hu_HU.UTF-8 is not available";
            }
            GTEST_SKIP() << "LC_NUMERIC hu_HU.UTF-8 is not available";
        }
        // The locale must really change the C library's separator, or the test proves nothing.
        ASSERT_EQ(std::strtod("1.5", nullptr), 1.0);
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, previous.c_str()); }

private:
    std::string previous;
};

TEST_F(HungarianNumericLocale, ParseNumberKeepsThePoint) {
    ExpectAcceptedTexts();
}

TEST_F(HungarianNumericLocale, FormatGeneralUsesTheGivenSeparator) {
    ExpectFormatTables();
}

TEST(TextToNumber, ReadsTheLongestDecimalPrefix) {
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
        EXPECT_EQ(TextToNumber(c.text), c.expected) << '"' << c.text << '"';
    }
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
} // namespace zelmora
