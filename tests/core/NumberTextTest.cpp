#include "core/NumberText.h"
#include "core/Exception.h"

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <locale.h>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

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

// The reader as first written, on strtod_l: the commas replaced in a copy of the text, the first
// character tested, the decimal prefix measured and read in the C locale. The reader in use must
// give the same bits for every text.
namespace reference {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t DecimalPrefixLength(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t mantissaDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    return i;
}

std::optional<double> ReadNumber(std::string text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    std::replace(text.begin(), text.end(), ',', '.');
    if (!text.empty()) {
        const char first = text.front();
        if (!(first == '.' || first == '+' || first == '-' || IsDigit(first))) {
            return std::nullopt;
        }
    }
    const std::size_t length = DecimalPrefixLength(text);
    if (length == 0) {
        return 0.0;
    }
    text.resize(length);
    return strtod_l(text.c_str(), nullptr, cLocale);
}

} // namespace reference

// The exact decimal expansion of a long double, as "d.ddd...e[+-]x" without trailing zeros.
std::string ExactText(long double value) {
    // Its 64 significant bits end at 2^(exponent - 64), which has as many decimal places.
    int exponent = 0;
    std::frexp(value, &exponent);
    const int places = std::max(0, 64 - exponent) + static_cast<int>(std::floor(std::log10(value)));
    std::vector<char> buffer(static_cast<std::size_t>(places) + 16);
    std::snprintf(buffer.data(), buffer.size(), "%.*Le", places + 1, value);
    std::string text(buffer.data());
    const std::size_t e = text.find('e');
    std::size_t end = text.find_last_not_of('0', e - 1);
    if (text[end] == '.') {
        --end;
    }
    return text.erase(end + 1, e - end - 1);
}

// A hair above a positive exact expansion: `zeros` zeros and a 1 after its last digit.
std::string JustAbove(std::string exact, std::size_t zeros) {
    return exact.insert(exact.find('e'), std::string(zeros, '0') + "1");
}

// A hair below a positive exact expansion: its mantissa cut after `length` characters.
std::string JustBelow(std::string exact, std::size_t length) {
    const std::size_t e = exact.find('e');
    const std::size_t cut = std::min(e, length);
    return exact.erase(cut, e - cut);
}

// Texts of every shape a cell or an edit box may hold: signs, leading zeros, short and very long
// digit strings, a point or a comma, exponents near and far beyond double's range and with many
// digits, rubbish after the number; the decimal texts of random doubles; and the numbers that
// decide the rounding: the exact midpoints between neighbouring doubles (normal and denormal, and
// those next to the largest double and to zero), a hair above and below them.
class RandomNumberTexts {
public:
    std::string Next() {
        switch (Uniform(0, 9)) {
        case 0:
        case 1:
            return Sign() + Midpoint();
        case 2:
            return Sign() + DoubleText();
        default:
            return Shaped();
        }
    }

private:
    std::string Shaped() {
        std::string text = Chance(0.02) ? Pick(" \tae\x96") : "";
        text += Sign();
        text += Digits(Chance(0.1) ? Uniform(1, 400) : 0, '0');
        text += Digits(DigitCount(), 0);
        if (Chance(0.7)) {
            text += Chance(0.5) ? '.' : ',';
            text += Digits(Chance(0.2) ? Uniform(1, 330) : 0, '0');
            text += Digits(DigitCount(), 0);
        }
        if (Chance(0.6)) {
            text += Chance(0.5) ? 'e' : 'E';
            text += Chance(0.5) ? Pick("+-") : "";
            if (!Chance(0.05)) {
                text += Digits(Chance(0.1) ? Uniform(1, 30) : 0, '0');
                text += Chance(0.05) ? Digits(Uniform(4, 25), 0) : std::to_string(Uniform(0, 340));
            }
        }
        for (int k = Chance(0.3) ? Uniform(1, 4) : 0; k > 0; --k) {
            text += Pick(",.eE+-0123456789x ");
        }
        return text;
    }

    // A random double of any magnitude with 17 significant digits, enough to read back as itself,
    // or with a random number of them.
    std::string DoubleText() {
        const double value = RandomDouble();
        char buffer[64];
        if (Chance(0.5)) {
            std::snprintf(buffer, sizeof buffer, "%.17g", value);
        } else {
            std::snprintf(buffer, sizeof buffer, "%.*e", Uniform(0, 25), value);
        }
        std::string text(buffer);
        if (Chance(0.3)) {
            std::replace(text.begin(), text.end(), '.', ',');
        }
        return text;
    }

    // The midpoint between a double and the next one up, written out exactly (it has 54
    // significant bits, which a long double holds), or a digit's worth above or below it.
    std::string Midpoint() {
        double low = RandomDouble();
        switch (Uniform(0, 5)) {
        case 0:
            low = std::nextafter(DBL_MAX, 0.0);
            break;
        case 1:
            low = DBL_MAX; // the midpoint to 2^1024: from there on strtod overflows
            break;
        case 2:
            low = Chance(0.5) ? DBL_MIN : std::nextafter(DBL_MIN, 0.0);
            break;
        case 3:
            low = std::ldexp(static_cast<double>(Uniform(0, 3)), -1074);
            break;
        default:
            break;
        }
        const long double step =
            low == DBL_MAX ? std::ldexp(1.0L, 970) : std::nextafter(low, HUGE_VAL) - low;
        const std::string exact = ExactText(static_cast<long double>(low) + step / 2);
        switch (Uniform(0, 2)) {
        case 0:
            return JustAbove(exact, static_cast<std::size_t>(Uniform(0, 5)));
        case 1:
            return JustBelow(exact, static_cast<std::size_t>(Uniform(3, 40)));
        default:
            return exact;
        }
    }

    double RandomDouble() {
        switch (Uniform(0, 3)) {
        case 0: // any bit pattern that is a finite positive double
            for (;;) {
                const std::uint64_t bits = rng() >> 1;
                double value = 0;
                std::memcpy(&value, &bits, sizeof value);
                if (std::isfinite(value)) {
                    return value;
                }
            }
        case 1: // denormal
            return std::ldexp(static_cast<double>(rng() >> 12), -1074);
        default: // values a table holds
            return std::pow(10.0, std::uniform_real_distribution<double>(-8, 8)(rng));
        }
    }

    int DigitCount() {
        switch (Uniform(0, 9)) {
        case 0:
            return 0;
        case 1:
            return Uniform(18, 60);
        case 2:
            return Chance(0.1) ? Uniform(700, 900) : Uniform(60, 120);
        default:
            return Uniform(1, 17);
        }
    }

    // `count` random digits, or `count` times `digit` when it is not 0.
    std::string Digits(int count, char digit) {
        std::string digits;
        for (int k = 0; k < count; ++k) {
            digits += digit != 0 ? digit : static_cast<char>('0' + Uniform(0, 9));
        }
        return digits;
    }

    std::string Sign() { return Chance(0.4) ? Pick("+-") : ""; }
    std::string Pick(const std::string& characters) {
        return std::string(1, characters[static_cast<std::size_t>(
                                  Uniform(0, static_cast<int>(characters.size()) - 1))]);
    }
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }

    std::mt19937_64 rng{20240611};
};

// What a text reads as, for the tally of the random texts: a zero from digits that are not all
// zeros is an underflow.
std::string KindOf(std::string text, std::optional<double> value) {
    if (!value) {
        return "rejected";
    }
    switch (std::fpclassify(*value)) {
    case FP_INFINITE:
        return "infinite";
    case FP_SUBNORMAL:
        return "denormal";
    case FP_ZERO: {
        std::replace(text.begin(), text.end(), ',', '.');
        text.resize(reference::DecimalPrefixLength(text));
        return text.find_first_of("123456789") < text.find_first_of("eE") ? "underflow" : "zero";
    }
    default:
        return std::fabs(*value) == DBL_MAX ? "largest" : "normal";
    }
}

std::string Bits(std::optional<double> value) {
    if (!value) {
        return "rejected";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", *value);
    return buffer;
}

std::optional<double> Parsed(const std::string& text) {
    try {
        return ParseNumber(text);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

bool SameBits(std::optional<double> a, std::optional<double> b) {
    return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(double)) == 0);
}

TEST(ParseNumber, ReadsEveryTextAsTheStrtodReaderDid) {
    // The limits written out: the overflow threshold 2^1024 - 2^970 and the point half a denormal
    // step above zero, exactly and a hair to either side; exponents with many digits.
    const std::string overflow = ExactText(std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970));
    const std::string halfDenormal = ExactText(std::ldexp(1.0L, -1075));
    const std::string fixed[] = {
        overflow,
        JustBelow(overflow, 30),
        JustAbove(overflow, 0),
        "1.7976931348623157e308",
        "-1,8e308",
        "2.2250738585072014e-308",
        "2.2250738585072011e-308",
        "4.9406564584124654e-324",
        halfDenormal,
        JustBelow(halfDenormal, 30),
        JustAbove(halfDenormal, 0),
        "-2,5e-324",
        "1e-400",
        "-0e999999999999999999999",
        "1e0000000000000000000000000308",
        "1e+99999999999999999999999999",
        "0.00000000000000000000000000000000000000000000000000001e-300",
        "1e-99999999999999999999999999",
        "123456789012345678901234567890e-999999999999999999",
        "-0",
        "+0,0e-5",
    };
    for (const std::string& text : fixed) {
        const std::optional<double> expected = reference::ReadNumber(text);
        EXPECT_TRUE(SameBits(Parsed(text), expected)) << '"' << text << "\" " << Bits(expected);
    }

    RandomNumberTexts texts;
    std::map<std::string, int> kinds;
    for (int k = 0; k < 300000; ++k) {
        const std::string text = texts.Next();
        const std::optional<double> expected = reference::ReadNumber(text);
        ASSERT_TRUE(SameBits(Parsed(text), expected))
            << "text " << k << ": \"" << text << "\" read as " << Bits(Parsed(text))
            << ", strtod_l: " << Bits(expected);
        ASSERT_TRUE(SameBits(TextToNumber(text), expected.value_or(0.0))) << '"' << text << '"';
        ++kinds[KindOf(text, expected)];
    }
    // The texts reach every kind of result, or the comparison would prove less than it seems.
    for (const char* kind :
         {"rejected", "infinite", "denormal", "underflow", "zero", "largest", "normal"}) {
        EXPECT_GT(kinds[kind], 100) << kind;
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

// A Hungarian process locale must not change what is read.
TEST_F(HungarianNumericLocale, TextToNumberReadsTheLongestDecimalPrefix) {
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
    for (const Case& c : cases) {
        EXPECT_EQ(TextToNumber(c.text), c.expected) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace zelmora
