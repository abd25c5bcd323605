#pragma once

#include <string>
#include <string_view>

namespace charset {

// A character set's name in the form names are compared in: upper case, without "-" or "_"
// (so "utf8", "UTF-8" and "Utf_8" are one name).
std::string ComparableCharsetName(std::string_view name);

// The character set a locale's name gives after its "." and before its "@" ("ja_JP.eucJP@x"
// gives "eucJP"); empty when it gives none.
std::string_view CharsetOfLocaleName(std::string_view locale);

// Whether a character set name says that no set is named: empty, ASCII under its usual names
// (the C and POSIX locales report ANSI_X3.4-1968).
bool NamesNoCharset(std::string_view name);

}  // namespace charset
