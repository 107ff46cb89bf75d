/*
 * Joins plain decimal numbers and fixed punctuation into one caption; only the minor number is
 * zero-padded.
 */
#include "core/VersionText.h"

#include <charconv>

namespace zelmora {

namespace {

// Pads but never cuts: with minimumDigits 2, 5 gives "05" and 123 stays "123".
std::string Decimal(unsigned value, std::size_t minimumDigits = 1) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string text(digits, end);
    if (text.size() < minimumDigits) {
        text.insert(0, minimumDigits - text.size(), '0');
    }
    return text;
}

} // namespace

std::string VersionLabel(unsigned major, unsigned minor, unsigned year, unsigned month,
                         unsigned day) {
    return Decimal(major) + "." + Decimal(minor, 2) + " (" + Decimal(year) + ". " + Decimal(month) +
           ". " + Decimal(day) + ".)";
}

} // namespace zelmora
