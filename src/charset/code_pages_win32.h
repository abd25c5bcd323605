#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "charset/known_charsets.h"

// Windows' own conversions between code pages and UTF-16.
namespace charset {

inline constexpr UINT kProgramCodePage = kCodePage932;

// A code page 932 character as UTF-16 units, and its code point; nothing when it is not one.
std::optional<char32_t> ToUtf16(std::string_view character, std::wstring& units);

// UTF-16 text in a code page, or nothing when the code page cannot hold it (no best fit).
std::optional<std::string> InCodePage(UINT code_page, const std::wstring& units);

// The code page a set's name stands for: a name of the table of known sets, or cpNNN for any
// code page NNN; nothing for another name or a code page this system does not have.
std::optional<UINT> CodePageOf(std::string_view name);

}  // namespace charset
