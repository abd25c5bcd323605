#include "charset/line_art.h"

#include <string>

namespace charset {
namespace {

// Code page 932's box-drawing characters, "─" to "╂", are 84 9F to 84 BE.
bool IsBoxDrawing(std::string_view character) {
  return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0x84 &&
         static_cast<unsigned char>(character[1]) >= 0x9F &&
         static_cast<unsigned char>(character[1]) <= 0xBE;
}

}  // namespace

bool NeedsLineArt(CodePageConverter& converter, std::span<const LineArt> line_art) {
  for (const LineArt& art : line_art) {
    std::string shown;
    if (IsBoxDrawing(art.character) && !converter.Convert(art.character, shown)) return true;
  }
  return false;
}

}  // namespace charset
