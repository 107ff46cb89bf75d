#include "core/CodePage.h"

#include <algorithm>
#include <cstddef>
#include <iconv.h>
#include <string_view>

namespace zelmora {

namespace {

// The languages (ISO 639) whose Windows ANSI code page is not 1252.
struct CodePageLanguages {
    int codePage;
    std::string_view languages; // separated by blanks
};

constexpr CodePageLanguages kCodePageLanguages[] = {
    {1250, "hu cs pl sk sl hr ro sq bs"},    // Central European
    {1251, "ru uk be bg sr mk kk ky tt mn"}, // Cyrillic
    {1253, "el"},
    {1254, "tr az"},
    {1255, "he yi"},
    {1256, "ar fa ur"},
    {1257, "et lv lt"},
    {1258, "vi"},
    {874, "th"},
    {932, "ja"},
    {936, "zh"},
    {949, "ko"},
};

// Whether `word` is one of the parts of `text` between the `delimiters`.
bool HasPart(std::string_view text, std::string_view delimiters, std::string_view word) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(delimiters, start), text.size());
        if (text.substr(start, end - start) == word) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

struct CodePageName {
    int codePage;
    const char* iconvName;
};

// glibc names of the Windows code pages. Every one of them keeps ASCII unchanged.
constexpr CodePageName kCodePageNames[] = {
    {874, "CP874"},         {932, "CP932"},         {936, "CP936"},         {949, "CP949"},
    {950, "CP950"},         {1250, "WINDOWS-1250"}, {1251, "WINDOWS-1251"}, {1252, "WINDOWS-1252"},
    {1253, "WINDOWS-1253"}, {1254, "WINDOWS-1254"}, {1255, "WINDOWS-1255"}, {1256, "WINDOWS-1256"},
    {1257, "WINDOWS-1257"}, {1258, "WINDOWS-1258"},
};

const char* IconvName(int codePage) {
    for (const CodePageName& entry : kCodePageNames) {
        if (entry.codePage == codePage) {
            return entry.iconvName;
        }
    }
    return nullptr;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::string_view kSeparators = "_-.@";

struct Sequence {
    std::size_t length; // at least 1
    bool valid;
};

// The UTF-8 sequence at the start of `text` (not empty). An ill-formed one covers its maximal
// valid-looking prefix, so that it turns into a single substitute.
Sequence NextSequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {1, true};
    }
    std::size_t needed = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        if (lead == 0xE0) {
            secondLow = 0xA0; // no overlong forms
        } else if (lead == 0xED) {
            secondHigh = 0x9F; // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        if (lead == 0xF0) {
            secondLow = 0x90;
        } else if (lead == 0xF4) {
            secondHigh = 0x8F; // nothing above U+10FFFF
        }
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i <= needed; ++i) {
        const unsigned char low = i == 1 ? secondLow : 0x80;
        const unsigned char high = i == 1 ? secondHigh : 0xBF;
        if (i >= text.size() || byte(i) < low || byte(i) > high) {
            return {i, false};
        }
    }
    return {needed + 1, true};
}

} // namespace

int AnsiCodePageForLanguage(const std::string& languageCode) {
    std::string lower(languageCode.size(), '\0');
    std::transform(languageCode.begin(), languageCode.end(), lower.begin(), LowerAscii);
    const std::string_view code(lower);
    const std::string_view language = code.substr(0, code.find_first_of(kSeparators));
    // Chinese in traditional characters (Taiwan, Hong Kong, Macao) has a code page of its own.
    if (language == "zh" &&
        (HasPart(code, kSeparators, "tw") || HasPart(code, kSeparators, "hk") ||
         HasPart(code, kSeparators, "mo") || HasPart(code, kSeparators, "hant"))) {
        return 950;
    }
    for (const CodePageLanguages& entry : kCodePageLanguages) {
        if (!language.empty() && HasPart(entry.languages, " ", language)) {
            return entry.codePage;
        }
    }
    return 1252;
}

std::string ToAnsi(const std::string& utf8, int codePage) {
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) {
        return utf8;
    }
    const char* name = IconvName(codePage);
    const iconv_t converter = name != nullptr ? iconv_open(name, "UTF-8") : iconv_t(-1);
    std::string result;
    result.reserve(utf8.size());
    std::string_view rest(utf8);
    while (!rest.empty()) {
        const Sequence sequence = NextSequence(rest);
        if (sequence.length == 1 && sequence.valid) {
            result += rest.front();
        } else if (!sequence.valid || converter == iconv_t(-1)) {
            result += '?';
        } else {
            // One character at a time: a character the code page lacks fails on its own.
            char input[4];
            std::copy_n(rest.begin(), sequence.length, input);
            char output[8];
            char* in = input;
            char* out = output;
            std::size_t inLeft = sequence.length;
            std::size_t outLeft = sizeof output;
            if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
                result += '?';
            } else {
                result.append(output, out);
            }
        }
        rest.remove_prefix(sequence.length);
    }
    if (converter != iconv_t(-1)) {
        iconv_close(converter);
    }
    return result;
}

} // namespace zelmora
