#pragma once

#include <string>
#include <string_view>

namespace zelmora {

// The program's single rule for reading a typed number (8-bit text): every comma becomes a point,
// the first character must be empty/'.'/'+'/'-'/digit, then the longest decimal prefix is read
// independently of the process locale (0 when there is none). Throws Exception("Hibás érték!")
// for a rejected text. The caller narrows the double when it stores a single.
double ParseNumber(std::string_view text);

// The number a table cell's 8-bit text stands for, by the same rule without the exception: a text
// that ParseNumber rejects gives 0.
double TextToNumber(std::string_view text);

// The general number format with `precision` significant digits (at least one exponent digit),
// rounding half away from zero from the value's 18 significant digits; fixed form for
// 1e-4 <= |v| < 10^precision after rounding, else d.dddEn; "NAN", "INF", "-INF".
std::string FormatGeneral(long double value, int precision, char decimalSeparator);

// Table cells and the readout: single-precision value, 5 significant digits.
std::string FormatValue(float value, char decimalSeparator);

} // namespace zelmora
