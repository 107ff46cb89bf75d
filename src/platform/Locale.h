#pragma once

#include <QString>
#include <string>

// The user's regional settings as the program uses them.

// The decimal separator of the user's locale; '.' where there are no regional settings or the
// locale's separator is not a single 8-bit character.
char DecimalSeparator();

// The 8-bit (ANSI) code page that stands for the system's: the one Windows uses for the user's
// locale language.
int AnsiCodePage();

// A control's text in that code page, '?' for characters it lacks.
std::string ToAnsi(const QString& text);
// The same in a code page looked up once by the caller, for loops over many texts.
std::string ToAnsi(const QString& text, int codePage);
