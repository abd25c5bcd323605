#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "charset/line_art.h"

// The bracket's box-drawing glyphs, two code page 932 bytes each, and its layout.
namespace bracket {

inline constexpr std::string_view kGlyphNoLine = "\x81\x46";       // "：" no vertical line passes
inline constexpr std::string_view kGlyphLine = "\x84\xA0";         // "│" a vertical line passes
inline constexpr std::string_view kGlyphUpperCorner = "\x84\xA1";  // "┌" corner of an upper half
inline constexpr std::string_view kGlyphLowerCorner = "\x84\xA4";  // "└" corner of a lower half
inline constexpr std::string_view kGlyphPairing = "\x84\xA7";      // "┤" content of a pairing

// The glyphs as ASCII line art, for a set that cannot show box drawing: two columns each, as
// each glyph takes, the second of them its fill (shown only where more follows on the row).
// "  " no line, "| " line, ".-" upper corner, "`-" lower corner, "+ " pairing; the rows for 3:
//   " SS         .-1"
//   " S        .-+"
//   " SL       | `-2"
//   "          +"
//   " L        `-3"
inline constexpr charset::LineArt kLineArt[] = {
    {kGlyphNoLine, "  "},      {kGlyphLine, "| "},    {kGlyphUpperCorner, ".-"},
    {kGlyphLowerCorner, "`-"}, {kGlyphPairing, "+ "},
};

inline constexpr char kUpperTurn = 'S';
inline constexpr char kLowerTurn = 'L';
inline constexpr std::string_view kRootPath = " ";
// A 32-bit range halves at most 31 times, so a path never exceeds 32 bytes.
inline constexpr size_t kMaxPathLength = 32;
// The standard label column: a label is followed by spaces up to this width, and a longer one
// pushes the rest of its row to the right.
inline constexpr int kLabelWidth = 10;
// The widest label column drawn: one more than the longest path, so that every label is padded.
inline constexpr int kMaxLabelWidth = static_cast<int>(kMaxPathLength) + 1;

// The exact floor of (lo + hi) / 2: the sum may exceed 32 bits, and the shift floors.
inline int32_t Midpoint(int32_t lo, int32_t hi) {
  return static_cast<int32_t>((int64_t{lo} + int64_t{hi}) >> 1);
}

}  // namespace bracket
