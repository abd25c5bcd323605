#pragma once

#include <string>

namespace terminal {

// The character set a terminal shows, read once: on POSIX the set the locale names (LC_ALL,
// LC_CTYPE, LANG); on Windows code page 932 for a console of that output code page and UTF-8
// for any other, which is written in UTF-16 and shows whatever its font has. Empty when the
// locale names no set. Each platform has its own file.
std::string TerminalCharsetName();

}  // namespace terminal
