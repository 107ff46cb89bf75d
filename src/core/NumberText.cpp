#include "core/NumberText.h"

#include "core/Exception.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string_view>
#include <system_error>

namespace zelmora {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Every comma of a typed number reads as a point.
bool IsPoint(char c) {
    return c == '.' || c == ',';
}

// The C locale for strtod_l, so that the point stays the decimal separator whatever the process
// locale is. Created on first use and never changed.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Length of the longest prefix of the form [sign] digits [point digits] [(e|E) [sign] digits]
// with at least one mantissa digit; 0 when there is none. Hexadecimal, infinity and not-a-number
// words are deliberately not numbers here.
std::size_t DecimalPrefixLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t mantissaDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < text.size() && IsPoint(text[i])) {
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

// The value of a prefix that DecimalPrefixLength measured, rounded to nearest as strtod rounds it
// in the C locale. from_chars gives the same correctly rounded double several times faster, but
// it takes neither a plus sign nor a comma, and beyond double's range (an overflow, or a value
// that rounds to zero) it gives no value: there strtod's answer, an infinity or a signed zero,
// is taken from strtod itself.
double DecimalValue(std::string_view number) {
    if (number.front() == '+') {
        number.remove_prefix(1);
    }
    std::string withPoint; // short enough for the string's own buffer in a table cell
    if (const std::size_t comma = number.find(','); comma != std::string_view::npos) {
        withPoint.assign(number);
        withPoint[comma] = '.';
        number = withPoint;
    }
    const char* const end = number.data() + number.size();
    double value = 0;
    const std::from_chars_result read = std::from_chars(number.data(), end, value);
    if (read.ec == std::errc() && read.ptr == end) {
        return value;
    }
    return strtod_l(std::string(number).c_str(), nullptr, CLocale());
}

// A digit string d1 d2 ... and the exponent E of 0.d1d2... x 10^E.
struct Digits {
    std::string digits;
    int exponent;
};

// |value| (finite, non-zero) to 18 significant digits, rounded from its exact binary value.
Digits EighteenDigits(long double value) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 17);
    // The text is "d.ddddddddddddddddde[+-]x..."
    Digits result;
    result.digits.assign(1, buffer[0]);
    result.digits.append(buffer + 2, 17);
    const char* exponentText = buffer + 2 + 17 + 1;
    if (*exponentText == '+') {
        ++exponentText;
    }
    int scientificExponent = 0;
    std::from_chars(exponentText, written.ptr, scientificExponent);
    result.exponent = scientificExponent + 1;
    return result;
}

// Cuts to `precision` digits, rounding half away from zero, and drops trailing zeros.
void RoundDigits(Digits& number, std::size_t precision) {
    std::string& digits = number.digits;
    if (precision < digits.size() && digits[precision] >= '5') {
        std::size_t i = precision;
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.assign(1, '1');
            ++number.exponent;
        } else {
            ++digits[i - 1];
        }
    }
    if (digits.size() > precision) {
        digits.resize(precision);
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
}

std::string IntegerText(int value) {
    char buffer[16];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// The first character test of a typed number: empty, a point (or comma), a sign or a digit.
bool StartsNumber(std::string_view text) {
    if (text.empty()) {
        return true;
    }
    const char first = text.front();
    return IsPoint(first) || first == '+' || first == '-' || IsDigit(first);
}

// The value of the longest decimal prefix; 0 when there is none.
double PrefixValue(std::string_view text) {
    const std::size_t length = DecimalPrefixLength(text);
    return length == 0 ? 0.0 : DecimalValue(text.substr(0, length));
}

} // namespace

double ParseNumber(std::string_view text) {
    if (!StartsNumber(text)) {
        throw Exception("Hibás érték!");
    }
    return PrefixValue(text);
}

double TextToNumber(std::string_view text) {
    return StartsNumber(text) ? PrefixValue(text) : 0.0;
}

std::string FormatGeneral(long double value, int precision, char decimalSeparator) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    if (value == 0) {
        return "0";
    }
    const int p = std::clamp(precision, 1, 18);
    Digits number = EighteenDigits(value);
    RoundDigits(number, static_cast<std::size_t>(p));
    const std::string& s = number.digits;
    const int k = static_cast<int>(s.size());
    const int e = number.exponent;

    std::string text = value < 0 ? "-" : "";
    if (e > p || e < -3) {
        text += s.front();
        if (k > 1) {
            text += decimalSeparator;
            text.append(s, 1);
        }
        text += 'E';
        text += IntegerText(e - 1);
    } else if (e <= 0) {
        text += '0';
        text += decimalSeparator;
        text.append(static_cast<std::size_t>(-e), '0');
        text += s;
    } else if (k <= e) {
        text += s;
        text.append(static_cast<std::size_t>(e - k), '0');
    } else {
        text.append(s, 0, static_cast<std::size_t>(e));
        text += decimalSeparator;
        text.append(s, static_cast<std::size_t>(e));
    }
    return text;
}

std::string FormatValue(float value, char decimalSeparator) {
    return FormatGeneral(value, 5, decimalSeparator);
}

} // namespace zelmora
