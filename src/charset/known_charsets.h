#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace charset {

// Code page 932, the program's own set.
inline constexpr uint32_t kCodePage932 = 932;

// A character set that Windows has a code page for, as both builds know it: Windows by its code
// page, iconv by a name of its own for the same set.
struct KnownCharset {
  uint32_t code_page;
  std::string_view iconv_name;
  bool ascii_one_byte;  // whether each ASCII character is its one byte in it
};

// A row of the table: the set, the names it goes by (its IANA name first) apart by spaces, and
// whether each ASCII character is its own one byte in it; the sets where it is not are in the
// table to be refused as such on both builds.
struct KnownCharsetRow {
  uint32_t code_page;
  std::string_view iconv_name;
  std::string_view names;
  bool ascii_one_byte = true;
};

// Every row of the table, in its order.
std::span<const KnownCharsetRow> KnownCharsetRows();

// The set a name stands for: its IANA name or a usual alias, or "cp" and the number of its code
// page, compared as set names are (ComparableCharsetName); nothing for a name of no set in the
// table.
std::optional<KnownCharset> FindKnownCharset(std::string_view name);

// The number of a name "cp" and digits (in any case, "-" and "_" aside), whether the table has
// that code page or not; nothing for any other name.
std::optional<uint32_t> CodePageNumber(std::string_view name);

// Whether a name is one of the Shift_JIS family (Shift_JIS, SJIS, CP932, MS932, Windows-31J,
// PCK, ...), whose terminals and files take the program's own bytes.
bool IsShiftJisFamily(std::string_view name);

}  // namespace charset
