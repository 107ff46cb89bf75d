#pragma once

#include <string>
#include <string_view>

namespace zelmora {

// The Windows ANSI code page that stands for the system's 8-bit code page of a locale language
// (ISO 639 code, e.g. "hu" -> 1250); 1252 for a language without one of its own.
int AnsiCodePageForLanguage(const std::string& languageCode);

// Unicode text (UTF-8) in the given Windows code page; every character the code page lacks
// becomes '?'. A character counts as held only when the code page has it as one character of its
// own, which the system converter reads back as the same character: what the converter would
// write as a base letter and a combining mark, as a look-alike, or as nothing becomes '?' too.
// The few single bytes Windows' table holds beyond the system converter's are held as Windows
// holds them (code page 932: 0x80 as U+0080, 0xA0 and 0xFD to 0xFF as U+F8F0 to U+F8F3).
// Never throws on malformed input: an invalid byte becomes '?' as well.
std::string ToAnsi(std::string_view utf8, int codePage);

// Text in the given Windows code page as Unicode text (UTF-8): every character that ToAnsi
// writes reads back as the character it was written for. A byte that is neither a character of
// the code page nor the lead byte of one with the byte after it becomes '?'.
std::string FromAnsi(const std::string& ansi, int codePage);

} // namespace zelmora
