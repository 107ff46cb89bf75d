/*
 * Checks that platform::ToAnsi turns a QString into the exact bytes of the code page it is given,
 * by comparing its result with a table of expected strings.
 */
#include "platform/Locale.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Locale, ToAnsiGivesTheCodePagesBytes) {
    struct Case {
        const char* name;
        QString text;
        int codePage;
        std::string expected;
    };
    // Page 1250 has ő at 0xF5 and page 1252 has the euro sign at 0x80, both outside ASCII.
    const Case cases[] = {
        {"empty", QString(), 1250, ""},
        {"ASCII as it is", QStringLiteral("-1,5e3 \t\x7f"), 1250, "-1,5e3 \t\x7f"},
        {"after ASCII a character of the code page", QString::fromUtf8("12 hő"), 1250, "12 h\xF5"},
        // U+00C3 is no character of 1250, whose byte 0xC3 is U+0102.
        {"a Latin-1 character the code page lacks", QString::fromUtf8("\u00C31"), 1250, "?1"},
        {"beyond Latin-1", QString::fromUtf8("5 \u20AC"), 1252, "5 \x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ToAnsi(c.text, c.codePage), c.expected) << c.name;
    }
}

} // namespace
