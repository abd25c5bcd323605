#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Windows' own conversions between code pages and UTF-16.
namespace charset {

inline constexpr UINT kProgramCodePage = 932;

// A code page 932 character as UTF-16 units, and its code point; nothing when it is not one.
std::optional<char32_t> ToUtf16(std::string_view character, std::wstring& units);

// UTF-16 text in a code page, or nothing when the code page cannot hold it (no best fit).
std::optional<std::string> InCodePage(UINT code_page, const std::wstring& units);

// The code page a set's name stands for: the Shift_JIS family is 932, UTF-8 65001, cpNNN NNN;
// nothing for a name that is none of these or a code page this system does not have.
std::optional<UINT> CodePageOf(std::string_view name);

}  // namespace charset
