// The general number format read back: for every finite float (and double) and every precision
// P from 1 to 18, ParseNumber(FormatGeneral(v, P, sep)) is v rounded to P significant digits, with
// either separator, and the text takes the scientific form exactly outside 1e-4 <= |v| < 10^P.
//
// The expected rounding is derived here from std::to_chars: rounding the exact binary value to P
// digits (to_chars, half to even) gives the format's result except where the value's 18-digit
// expansion ends in exactly half a unit of the P-th digit; the format rounds that half away from
// zero.
#include "FuzzCheck.h"
#include "core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// magnitude = d1.d2d3... x 10^exponent
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal ScientificDigits(double magnitude, int digitCount) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                       std::chars_format::scientific, digitCount - 1);
    const std::string text(buffer, written.ptr);
    const std::size_t e = text.find('e');
    Decimal decimal;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            decimal.digits += text[i];
        }
    }
    const std::size_t exponentAt = text[e + 1] == '+' ? e + 2 : e + 1;
    std::from_chars(text.data() + exponentAt, text.data() + text.size(), decimal.exponent);
    return decimal;
}

Decimal RoundedDigits(double magnitude, int precision) {
    const Decimal eighteen = ScientificDigits(magnitude, 18);
    const auto p = static_cast<std::size_t>(precision);
    const bool halfway = precision < 18 && eighteen.digits[p] == '5' &&
                         eighteen.digits.find_first_not_of('0', p + 1) == std::string::npos;
    Decimal rounded;
    if (halfway) {
        std::uint64_t leading = 0;
        for (std::size_t i = 0; i < p; ++i) {
            leading = leading * 10 + static_cast<std::uint64_t>(eighteen.digits[i] - '0');
        }
        rounded.digits = std::to_string(leading + 1);
        rounded.exponent = eighteen.exponent;
        if (rounded.digits.size() > p) {
            rounded.digits = "1";
            ++rounded.exponent;
        }
    } else {
        rounded = ScientificDigits(magnitude, precision);
    }
    while (rounded.digits.size() > 1 && rounded.digits.back() == '0') {
        rounded.digits.pop_back();
    }
    return rounded;
}

// The double nearest to the decimal; near the top of double's range a value rounded up to P digits
// can lie beyond it, and then reads back as an infinity.
double ValueOf(const Decimal& decimal) {
    const std::string text = decimal.digits.substr(0, 1) + "." + decimal.digits.substr(1) + "e" +
                             std::to_string(decimal.exponent);
    double value = 0;
    const std::errc error = std::from_chars(text.data(), text.data() + text.size(), value).ec;
    if (error == std::errc::result_out_of_range && decimal.exponent > 0) {
        return std::numeric_limits<double>::infinity();
    }
    return value;
}

std::string Describe(double value, int precision, const std::string& text) {
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 25);
    return std::string(buffer, written.ptr) + " P=" + std::to_string(precision) + " -> " +
           Quoted(text);
}

void CheckValue(double value, int precision) {
    const std::string text = zelmora::FormatGeneral(value, precision, '.');
    const std::string commaText = zelmora::FormatGeneral(value, precision, ',');
    std::string pointed = commaText;
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    FuzzCheck(pointed == text && text.find(',') == std::string::npos,
              "the separator is the only difference between the two texts",
              [&] { return Describe(value, precision, text) + " / " + Quoted(commaText); });

    if (std::isnan(value)) {
        FuzzCheck(text == "NAN", "NaN is NAN", [&] { return Describe(value, precision, text); });
        return;
    }
    if (std::isinf(value)) {
        FuzzCheck(text == (value < 0 ? "-INF" : "INF"), "infinities",
                  [&] { return Describe(value, precision, text); });
        return;
    }
    if (value == 0) {
        FuzzCheck(text == "0", "zero of either sign is 0",
                  [&] { return Describe(value, precision, text); });
        return;
    }

    const Decimal rounded = RoundedDigits(std::fabs(value), precision);
    const double expected = std::copysign(ValueOf(rounded), value);
    FuzzCheck(zelmora::ParseNumber(text) == expected,
              "the text reads back as the value rounded to P digits", [&] {
                  return Describe(value, precision, text) + " expected " + rounded.digits + "e" +
                         std::to_string(rounded.exponent);
              });
    FuzzCheck(zelmora::ParseNumber(commaText) == expected,
              "the comma text reads back as the value rounded to P digits",
              [&] { return Describe(value, precision, commaText); });

    // With |v| = 0.d1d2... x 10^E: fixed form for -3 <= E <= P.
    const int e = rounded.exponent + 1;
    const bool scientific = e > precision || e < -3;
    FuzzCheck((text.find('E') != std::string::npos) == scientific,
              "the scientific form serves exactly the magnitudes outside 1e-4 .. 10^P",
              [&] { return Describe(value, precision, text); });
    FuzzCheck(text.find('+') == std::string::npos && text.find('e') == std::string::npos,
              "no plus sign and a capital E", [&] { return Describe(value, precision, text); });
}

} // namespace

// Input: one byte for the precision, then the bits of a float (4 bytes) or a double (8 bytes).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size != 5 && size != 9) {
        return 0;
    }
    const int precision = 1 + data[0] % 18;
    double value = 0;
    if (size == 5) {
        float single = 0;
        std::memcpy(&single, data + 1, sizeof single);
        value = single;
    } else {
        std::memcpy(&value, data + 1, sizeof value);
    }
    CheckValue(value, precision);
    return 0;
}
