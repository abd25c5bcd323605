#pragma once

#include <string_view>

// The bracket's box-drawing glyphs, two code page 932 bytes each.
namespace bracket {

inline constexpr std::string_view kGlyphNoLine = "\x81\x46";       // "：" no vertical line passes
inline constexpr std::string_view kGlyphLine = "\x84\xA0";         // "│" a vertical line passes
inline constexpr std::string_view kGlyphUpperCorner = "\x84\xA1";  // "┌" corner of an upper half
inline constexpr std::string_view kGlyphLowerCorner = "\x84\xA4";  // "└" corner of a lower half
inline constexpr std::string_view kGlyphPairing = "\x84\xA7";      // "┤" content of a pairing

inline constexpr char kUpperTurn = 'S';
inline constexpr char kLowerTurn = 'L';
inline constexpr std::string_view kRootPath = " ";
inline constexpr int kLabelWidth = 10;

}  // namespace bracket
