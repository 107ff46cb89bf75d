#include "core/CodePage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iconv.h>
#include <mutex>
#include <optional>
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

// Single bytes that Windows' own table of a code page maps, both ways, and the system converter
// lacks: code page 932 holds 0x80 as U+0080 and 0xA0, 0xFD, 0xFE and 0xFF as the private-use
// characters U+F8F0 to U+F8F3.
struct SingleByteAddition {
    int codePage;
    char32_t codePoint;
    char byte;
};

constexpr SingleByteAddition kSingleByteAdditions[] = {
    {932, 0x0080, '\x80'}, {932, 0xF8F0, '\xA0'}, {932, 0xF8F1, '\xFD'},
    {932, 0xF8F2, '\xFE'}, {932, 0xF8F3, '\xFF'},
};

// One character of a code page outside ASCII: a single byte, or a lead and a trail byte.
struct CodePageCharacter {
    char32_t codePoint;
    std::array<char, 2> bytes;
    std::size_t length;
};

// The characters a code page holds, ordered by code point.
using Repertoire = std::vector<CodePageCharacter>;

// A character's bytes as one number, the lead byte high, a two-byte character above every single
// byte: the key by which a decoder looks characters up.
std::uint32_t BytesKey(unsigned char lead, std::optional<unsigned char> trail) {
    return trail ? 0x10000u | (std::uint32_t{lead} << 8) | *trail : lead;
}

struct CharacterByBytes {
    std::uint32_t key;
    char32_t codePoint;
};

// Both directions of a code page: its repertoire, and the same characters ordered by their bytes.
struct CodePageTables {
    Repertoire characters;
    std::vector<CharacterByBytes> byBytes;
};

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
// The code page's single-byte additions join them where the converter has neither their byte nor
// their character.
Repertoire BuildRepertoire(int codePage, const char* iconvName) {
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
    for (const SingleByteAddition& addition : kSingleByteAdditions) {
        const bool taken = std::any_of(characters.begin(), characters.end(),
                                       [&addition](const CodePageCharacter& c) {
                                           return c.codePoint == addition.codePoint ||
                                                  (c.length == 1 && c.bytes[0] == addition.byte);
                                       });
        if (addition.codePage == codePage && !taken) {
            characters.push_back({addition.codePoint, {addition.byte, '\0'}, 1});
        }
    }
    std::sort(characters.begin(), characters.end(),
              [](const CodePageCharacter& a, const CodePageCharacter& b) {
                  return a.codePoint < b.codePoint;
              });
    return characters;
}

CodePageTables BuildTables(int codePage, const char* iconvName) {
    CodePageTables tables{BuildRepertoire(codePage, iconvName), {}};
    tables.byBytes.reserve(tables.characters.size());
    for (const CodePageCharacter& c : tables.characters) {
        const auto lead = static_cast<unsigned char>(c.bytes[0]);
        const std::optional<unsigned char> trail =
            c.length > 1 ? std::optional(static_cast<unsigned char>(c.bytes[1])) : std::nullopt;
        tables.byBytes.push_back({BytesKey(lead, trail), c.codePoint});
    }
    std::sort(tables.byBytes.begin(), tables.byBytes.end(),
              [](const CharacterByBytes& a, const CharacterByBytes& b) { return a.key < b.key; });
    return tables;
}

// The tables of a code page, built on first use and never changed; empty for a code page without
// a converter.
const CodePageTables& TablesOf(int codePage) {
    static std::array<std::once_flag, std::size(kCodePageNames)> built;
    static std::array<CodePageTables, std::size(kCodePageNames)> tables;
    for (std::size_t i = 0; i < std::size(kCodePageNames); ++i) {
        if (kCodePageNames[i].codePage == codePage) {
            std::call_once(built[i], [i, codePage] {
                tables[i] = BuildTables(codePage, kCodePageNames[i].iconvName);
            });
            return tables[i];
        }
    }
    static const CodePageTables none;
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

std::optional<char32_t> FindBytes(const std::vector<CharacterByBytes>& characters,
                                  std::uint32_t key) {
    const auto found = std::lower_bound(
        characters.begin(), characters.end(), key,
        [](const CharacterByBytes& c, std::uint32_t wanted) { return c.key < wanted; });
    if (found != characters.end() && found->key == key) {
        return found->codePoint;
    }
    return std::nullopt;
}

void AppendUtf8(std::string& text, char32_t codePoint) {
    const auto put = [&text](char32_t bits) { text += static_cast<char>(bits); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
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
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    const Repertoire& characters = TablesOf(codePage).characters;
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

std::string FromAnsi(const std::string& ansi, int codePage) {
    if (IsAscii(ansi)) {
        return ansi;
    }
    const std::vector<CharacterByBytes>& characters = TablesOf(codePage).byBytes;
    std::string result;
    result.reserve(ansi.size() * 2);
    const auto byte = [&ansi](std::size_t i) { return static_cast<unsigned char>(ansi[i]); };
    for (std::size_t i = 0; i < ansi.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            result += ansi[i++];
            continue;
        }
        // A code page's single bytes and its lead bytes are apart, so a byte that is no
        // character of its own can only begin a two-byte one.
        std::optional<char32_t> codePoint = FindBytes(characters, BytesKey(lead, std::nullopt));
        std::size_t length = 1;
        if (!codePoint && i + 1 < ansi.size()) {
            codePoint = FindBytes(characters, BytesKey(lead, byte(i + 1)));
            length = 2;
        }
        if (codePoint) {
            AppendUtf8(result, *codePoint);
            i += length;
        } else {
            result += '?';
            ++i;
        }
    }
    return result;
}

} // namespace zelmora
