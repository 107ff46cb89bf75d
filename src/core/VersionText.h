#pragma once

#include <string>

namespace zelmora {

// The About box's version caption, e.g. "1.05 (2006. 6. 3.)": the minor number has at least two
// digits, everything else is written without leading zeros. Independent of the locale.
std::string VersionLabel(unsigned major, unsigned minor, unsigned year, unsigned month,
                         unsigned day);

} // namespace zelmora
