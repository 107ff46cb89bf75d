#include "core/CodePage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iconv.h>
#include <string>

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
        // The system converter writes these as two characters, a base letter and a combining
        // mark, or as a look-alike; the code page holds none of them as a character of its own.
        {"Ã", 1258, "?"},
        {"Ế", 1258, "?"},
        {"x\u0340", 1258, "x?"},       // combining grave tone mark, written as the combining grave
        {"\uFB1D", 1255, "?"},         // yod with hiriq
        {"\uFB2A", 1255, "?"},         // shin with shin dot
        {"\uFB4F", 1255, "?"},         // alef lamed ligature
        {"¥", 932, "?"},               // a backslash in this code page
        {"\u2212", 932, "?"},          // minus sign, written as the fullwidth hyphen-minus
        {"a\U000E0041b", 1252, "a?b"}, // a tag character, which the converter drops
        // What these code pages do hold, combining marks included.
        {"Ê", 1258, "\xCA"},
        {"Ă", 1258, "\xC3"},
        {"\u0303", 1258, "\xDE"},
        {"שׁ", 1255, "\xF9\xD1"},
        {"\u2015", 932, "\x81\x5C"},
        // Single bytes Windows maps and the system converter does not.
        {"a\u0080\uF8F0\uF8F1\uF8F2\uF8F3b", 932, "a\x80\xA0\xFD\xFE\xFF" "b"},
        {"\uF8F0", 936, "?"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ToAnsi(row.utf8, row.codePage), row.expected) << row.utf8;
    }
}

// A character of the Basic Multilingual Plane from U+0080 on, in UTF-8.
std::string Utf8(std::uint32_t c) {
    std::string text;
    const auto put = [&text](std::uint32_t bits) { text += static_cast<char>(bits); };
    if (c < 0x800) {
        put(0xC0 | (c >> 6));
    } else {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
    }
    put(0x80 | (c & 0x3F));
    return text;
}

// `bytes` read back by the system converter on their own, or "" when it rejects them.
std::string Decode(iconv_t decoder, std::string bytes) {
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    char output[32];
    char* in = bytes.data();
    char* out = output;
    std::size_t inLeft = bytes.size();
    std::size_t outLeft = sizeof output;
    if (iconv(decoder, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(decoder, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        return "";
    }
    return std::string(output, out);
}

TEST(ToAnsi, EveryCharacterWrittenIsOneCharacterThatReadsBackAsItself) {
    const struct {
        int codePage;
        const char* name;
        std::size_t characterBytes; // at most
    } codePages[] = {
        {874, "CP874", 1},         {932, "CP932", 2},         {936, "CP936", 2},
        {949, "CP949", 2},         {950, "CP950", 2},         {1250, "WINDOWS-1250", 1},
        {1251, "WINDOWS-1251", 1}, {1252, "WINDOWS-1252", 1}, {1253, "WINDOWS-1253", 1},
        {1254, "WINDOWS-1254", 1}, {1255, "WINDOWS-1255", 1}, {1256, "WINDOWS-1256", 1},
        {1257, "WINDOWS-1257", 1}, {1258, "WINDOWS-1258", 1},
    };
    for (const auto& page : codePages) {
        const iconv_t decoder = iconv_open("UTF-8", page.name);
        ASSERT_NE(decoder, iconv_t(-1)) << page.name;
        int held = 0;
        for (std::uint32_t c = 0x80; c <= 0xFFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) {
                continue;
            }
            const std::string utf8 = Utf8(c);
            const std::string ansi = ToAnsi(utf8, page.codePage);
            if (ansi == "?") {
                continue;
            }
            ++held;
            EXPECT_LE(ansi.size(), page.characterBytes) << page.name << " U+" << std::hex << c;
            // 932's single bytes beyond the converter's (their own rows above) it cannot read.
            const bool addition =
                page.codePage == 932 && (c == 0x80 || (c >= 0xF8F0 && c <= 0xF8F3));
            EXPECT_EQ(Decode(decoder, ansi), addition ? "" : utf8)
                << page.name << " U+" << std::hex << c;
            EXPECT_EQ(FromAnsi("a" + ansi + "b", page.codePage), "a" + utf8 + "b")
                << page.name << " U+" << std::hex << c;
        }
        iconv_close(decoder);
        EXPECT_GT(held, 90) << page.name;
    }
}

TEST(FromAnsi, ReadsTheCodePageAndSubstitutesWhatItDoesNotHold) {
    const struct {
        const char* ansi;
        int codePage;
        const char* expected;
    } rows[] = {
        {"x;y 1,5-+.eE", 1250, "x;y 1,5-+.eE"},
        {"Hib\xE1s \xE9rt\xE9k!", 1250, "Hibás érték!"},
        {"\x80", 1252, "€"},
        {"\x81", 1252, "?"},               // a byte the code page leaves undefined
        {"\x93\xFA\x96\x7B", 932, "日本"}, // a trail byte in the ASCII range
        {"\xB1", 932, "ｱ"},                // a single-byte character beside the lead bytes
        {"a\x93", 932, "a?"},              // a lead byte cut off at the end
        {"\x81\x20x", 932, "? x"},         // a lead byte before a byte that is no trail
        {"\x80\xA0\xFD\xFE\xFF", 932, "\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
        {"\xE9", 437, "?"}, // not a Windows ANSI code page: ASCII only
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FromAnsi(row.ansi, row.codePage), row.expected) << row.ansi;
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
