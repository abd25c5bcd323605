#pragma once

#include <string>

namespace terminal {

// The character set a terminal shows, read once: on POSIX the set the locale names (LC_ALL,
// LC_CTYPE, LANG); on Windows code page 932 for a console of that output code page and UTF-8
// for any other, which is written in UTF-16 and shows whatever its font has. Empty when the
// locale names no set. Each platform has its own file.
std::string TerminalCharsetName();

// The set --charset=locale stands for: on POSIX the set the locale names, read as a terminal's
// is, and ASCII where it names none (C, POSIX); on Windows the code page of standard output's
// console where standard output is one, else the ANSI code page, as "cpNNN".
std::string LocaleCharsetName();

}  // namespace terminal
