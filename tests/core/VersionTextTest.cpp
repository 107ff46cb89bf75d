/*
 * Compares the version label built from five plain numbers with its full expected text.
 */
#include "core/VersionText.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(VersionTextTest, MinorHasTwoDigitsDateHasNoLeadingZeros) {
    struct Case {
        const char* name;
        unsigned major, minor, year, month, day;
        const char* expected;
    };
    // Two digits are a minimum width for the minor number, not a limit: 5 becomes 05, while 123
    // stays whole. Month and day are not padded.
    const Case cases[] = {
        {"minor 0 padded", 1, 0, 2006, 6, 23, "1.00 (2006. 6. 23.)"},
        {"one-digit day", 1, 5, 2006, 6, 3, "1.05 (2006. 6. 3.)"},
        {"two-digit month and day", 1, 10, 2019, 10, 14, "1.10 (2019. 10. 14.)"},
        {"three-digit minor kept", 2, 123, 2024, 1, 1, "2.123 (2024. 1. 1.)"},
        {"two-digit major", 10, 9, 1999, 12, 31, "10.09 (1999. 12. 31.)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionLabel(c.major, c.minor, c.year, c.month, c.day), c.expected) << c.name;
    }
}

} // namespace
} // namespace zelmora
