// Reading typed numbers: ParseNumber and the sheet's TextToNumber on any bytes. Neither may crash,
// TextToNumber never throws, both read the same value wherever ParseNumber accepts the text, and
// that value is the one std::from_chars reads from the same decimal prefix.
#include "FuzzCheck.h"
#include "core/Exception.h"
#include "core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

bool Accepted(const std::string& text) {
    if (text.empty()) {
        return true;
    }
    const char first = text.front();
    return first == '.' || first == '+' || first == '-' || first == ',' ||
           (first >= '0' && first <= '9');
}

// The number at the start of an accepted text, read by the standard library; nullopt when the
// magnitude is out of double's range (from_chars then leaves no value).
std::optional<double> ReferenceValue(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    std::size_t start = 0;
    if (!text.empty() && text[0] == '+') {
        start = 1;
        // from_chars would take a second sign; the typed rule does not.
        if (text.size() > 1 && (text[1] == '+' || text[1] == '-')) {
            return 0.0;
        }
    }
    const std::size_t wordAt = start < text.size() && text[start] == '-' ? start + 1 : start;
    // Only digits and a point start a number: no "inf", "nan" or "infinity".
    if (wordAt < text.size() && text[wordAt] != '.' && (text[wordAt] < '0' || text[wordAt] > '9')) {
        return 0.0;
    }
    double value = 0;
    const char* begin = text.data() + start;
    const std::errc error = std::from_chars(begin, text.data() + text.size(), value).ec;
    if (error == std::errc::invalid_argument) {
        return 0.0;
    }
    if (error == std::errc::result_out_of_range) {
        return std::nullopt;
    }
    return value;
}

bool SameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    double sheetValue = 0;
    try {
        sheetValue = zelmora::TextToNumber(text);
    } catch (...) {
        FuzzCheck(false, "TextToNumber never throws", [&] { return Quoted(text); });
    }

    std::optional<double> parsed;
    try {
        parsed = zelmora::ParseNumber(text);
    } catch (const zelmora::Exception& error) {
        FuzzCheck(error.Message() == "Hibás érték!", "ParseNumber rejects with its message",
                  [&] { return Quoted(text) + " -> " + error.Message(); });
    } catch (...) {
        FuzzCheck(false, "ParseNumber throws nothing but its Exception",
                  [&] { return Quoted(text); });
    }

    FuzzCheck(parsed.has_value() == Accepted(text),
              "ParseNumber rejects exactly the texts whose first character cannot start a number",
              [&] { return Quoted(text); });
    if (!parsed) {
        FuzzCheck(SameDouble(sheetValue, 0.0), "TextToNumber reads a rejected text as 0",
                  [&] { return Quoted(text); });
        return 0;
    }
    FuzzCheck(SameDouble(sheetValue, *parsed), "TextToNumber and ParseNumber agree",
              [&] { return Quoted(text); });
    FuzzCheck(!std::isnan(*parsed), "a typed number is never NaN", [&] { return Quoted(text); });
    if (const std::optional<double> reference = ReferenceValue(text)) {
        FuzzCheck(SameDouble(*parsed, *reference),
                  "ParseNumber reads the value from_chars reads from the same prefix",
                  [&] { return Quoted(text); });
    } else {
        FuzzCheck(std::isinf(*parsed) || std::fabs(*parsed) < 2.3e-308,
                  "an out-of-range text reads as an infinity or as (almost) zero",
                  [&] { return Quoted(text); });
    }
    return 0;
}
