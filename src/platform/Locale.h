#pragma once

#include <QString>
#include <string>

// The user's regional settings as the program uses them.

namespace platform {

// The decimal separator of the user's locale; '.' where there are no regional settings or the
// locale's separator is not a single 8-bit character.
char DecimalSeparator();

// The 8-bit (ANSI) code page that stands for the system's: the one Windows uses for the user's
// locale language.
int AnsiCodePage();

// A control's text in a code page the caller looked up once (AnsiCodePage), '?' for characters
// it lacks.
std::string ToAnsi(const QString& text, int codePage);

} // namespace platform
