#include "core/CodePage.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(AnsiCodePageForLanguage, MapsLanguagesToTheirWindowsCodePage) {
    const struct {
        const char* language;
        int codePage;
    } rows[] = {
        {"hu", 1250},   {"HU", 1250},        {"hu_HU.UTF-8", 1250}, {"pl", 1250}, {"ro", 1250},
        {"ru", 1251},   {"sr", 1251},        {"kk", 1251},          {"el", 1253}, {"tr", 1254},
        {"az", 1254},   {"he", 1255},        {"yi", 1255},          {"fa", 1256}, {"lt", 1257},
        {"vi", 1258},   {"th", 874},         {"ja", 932},           {"zh", 936},  {"zh_CN", 936},
        {"zh_TW", 950}, {"zh-Hant-HK", 950}, {"ko", 949},           {"en", 1252}, {"de_AT", 1252},
        {"", 1252},     {"C", 1252},         {"hun", 1252},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(AnsiCodePageForLanguage(row.language), row.codePage) << row.language;
    }
}

TEST(ToAnsi, ConvertsAndSubstitutesWhatTheCodePageLacks) {
    const struct {
        const char* utf8;
        int codePage;
        const char* expected;
    } rows[] = {
        {"x;y 1,5-+.eE", 1250, "x;y 1,5-+.eE"},
        {"ő", 1250, "\xF5"},
        {"Hibás érték!", 1250, "Hib\xE1s \xE9rt\xE9k!"},
        {"é", 1252, "\xE9"},
        {"€", 1252, "\x80"},
        {"ő", 1252, "?"},
        {"a漢b", 1250, "a?b"},
        {"😀", 1252, "?"}, // one substitute for a four-byte character
        {"Ж", 1251, "\xC6"},
        {"α", 1253, "\xE1"},
        {"ก", 874, "\xA1"},
        {"日本", 932, "\x93\xFA\x96\x7B"},
        {"中", 936, "\xD6\xD0"},
        {"한", 949, "\xC7\xD1"},
        {"中", 950, "\xA4\xA4"},
        {"1é", 437, "1?"}, // not a Windows ANSI code page: ASCII only
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ToAnsi(row.utf8, row.codePage), row.expected) << row.utf8;
    }
}

TEST(ToAnsi, SubstitutesEachMaximalIllFormedPart) {
    const struct {
        const char* utf8;
        const char* expected;
    } rows[] = {
        {"a\xFF z", "a? z"},
        {"\x80\x80", "??"},           // stray continuation bytes
        {"\xE2\x82 z", "? z"},        // a truncated three-byte sequence
        {"\xC3", "?"},                // cut off at the end
        {"\xC0\xAF", "??"},           // overlong
        {"\xED\xA0\x80", "???"},      // an encoded surrogate
        {"\xF4\x90\x80\x80", "????"}, // beyond U+10FFFF
        {"\xC3\xA9\xC3", "\xE9?"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ToAnsi(row.utf8, 1252), row.expected) << row.utf8;
    }
}

} // namespace
} // namespace zelmora
