#include "core/CodePage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <iconv.h>
#include <mutex>
#include <string_view>
#include <vector>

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

// One character of a code page outside ASCII: a single byte, or a lead and a trail byte.
struct CodePageCharacter {
    char32_t codePoint;
    std::array<char, 2> bytes;
    std::size_t length;
};

// The characters a code page holds, ordered by code point.
using Repertoire = std::vector<CodePageCharacter>;

enum class Conversion { Complete, Incomplete, Invalid };

// A system converter for one direction, closed with its owner.
class Converter {
public:
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Converter() {
        if (Open()) {
            iconv_close(handle);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // False when the system has no such converter.
    bool Open() const { return handle != iconv_t(-1); }

    // Converts all of `input` from the initial state and flushes what the converter holds back (a
    // decoder that composes keeps a base letter until it sees what follows).
    Conversion Convert(std::string_view input, std::string& output) {
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        std::string in(input); // iconv takes its input as char*
        std::array<char, 32> out{};
        char* inNext = in.data();
        char* outNext = out.data();
        std::size_t inLeft = in.size();
        std::size_t outLeft = out.size();
        if (iconv(handle, &inNext, &inLeft, &outNext, &outLeft) == static_cast<std::size_t>(-1)) {
            return errno == EINVAL ? Conversion::Incomplete : Conversion::Invalid;
        }
        if (iconv(handle, nullptr, nullptr, &outNext, &outLeft) == static_cast<std::size_t>(-1)) {
            return Conversion::Invalid;
        }
        output.assign(out.data(), outNext);
        return Conversion::Complete;
    }

private:
    iconv_t handle;
};

// Every character of the code page: each byte above 0x7F, or each lead byte with every trail
// byte, decoded on its own. It counts only when it decodes to one character that the encoder
// writes back as the same bytes, so that neither a decomposition (A and a combining tilde for
// U+00C3 in 1258) nor a look-alike (a backslash for the yen sign in 932) passes for a character.
Repertoire BuildRepertoire(const char* iconvName) {
    Repertoire characters;
    Converter decoder("UTF-32LE", iconvName);
    Converter encoder(iconvName, "UTF-32LE");
    if (!decoder.Open() || !encoder.Open()) {
        return characters;
    }
    std::string utf32;
    std::string encoded;
    const auto add = [&](std::string_view bytes) {
        if (utf32.size() != 4 || encoder.Convert(utf32, encoded) != Conversion::Complete ||
            encoded != bytes) {
            return;
        }
        char32_t codePoint = 0;
        for (std::size_t i = 4; i-- > 0;) {
            codePoint = (codePoint << 8) | static_cast<unsigned char>(utf32[i]);
        }
        characters.push_back(
            {codePoint, {bytes[0], bytes.size() > 1 ? bytes[1] : '\0'}, bytes.size()});
    };
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        std::array<char, 2> pair{static_cast<char>(lead), '\0'};
        const std::string_view single(pair.data(), 1);
        const Conversion conversion = decoder.Convert(single, utf32);
        if (conversion == Conversion::Complete) {
            add(single);
        } else if (conversion == Conversion::Incomplete) {
            for (int trail = 0; trail <= 0xFF; ++trail) {
                pair[1] = static_cast<char>(trail);
                const std::string_view both(pair.data(), pair.size());
                if (decoder.Convert(both, utf32) == Conversion::Complete) {
                    add(both);
                }
            }
        }
    }
    std::sort(characters.begin(), characters.end(),
              [](const CodePageCharacter& a, const CodePageCharacter& b) {
                  return a.codePoint < b.codePoint;
              });
    return characters;
}

// The repertoire of a code page, built on first use and never changed; empty for a code page
// without a converter.
const Repertoire& RepertoireOf(int codePage) {
    static std::array<std::once_flag, std::size(kCodePageNames)> built;
    static std::array<Repertoire, std::size(kCodePageNames)> repertoires;
    for (std::size_t i = 0; i < std::size(kCodePageNames); ++i) {
        if (kCodePageNames[i].codePage == codePage) {
            std::call_once(built[i],
                           [i] { repertoires[i] = BuildRepertoire(kCodePageNames[i].iconvName); });
            return repertoires[i];
        }
    }
    static const Repertoire none;
    return none;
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

// The code point of a well-formed UTF-8 sequence of two to four bytes.
char32_t CodePoint(std::string_view sequence) {
    auto codePoint =
        static_cast<char32_t>(static_cast<unsigned char>(sequence[0]) & (0x7F >> sequence.size()));
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3Fu);
    }
    return codePoint;
}

const CodePageCharacter* Find(const Repertoire& characters, char32_t codePoint) {
    const auto found = std::lower_bound(
        characters.begin(), characters.end(), codePoint,
        [](const CodePageCharacter& c, char32_t wanted) { return c.codePoint < wanted; });
    return found != characters.end() && found->codePoint == codePoint ? &*found : nullptr;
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

std::string ToAnsi(std::string_view utf8, int codePage) {
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) {
        return std::string(utf8);
    }
    const Repertoire& characters = RepertoireOf(codePage);
    std::string result;
    result.reserve(utf8.size());
    std::string_view rest = utf8;
    while (!rest.empty()) {
        const Sequence sequence = NextSequence(rest);
        if (sequence.length == 1 && sequence.valid) {
            result += rest.front();
        } else {
            const CodePageCharacter* character =
                sequence.valid ? Find(characters, CodePoint(rest.substr(0, sequence.length)))
                               : nullptr;
            if (character != nullptr) {
                result.append(character->bytes.data(), character->length);
            } else {
                result += '?';
            }
        }
        rest.remove_prefix(sequence.length);
    }
    return result;
}

} // namespace zelmora
