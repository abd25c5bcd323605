#pragma once

#include <span>
#include <string_view>

#include "charset/code_page_converter.h"

namespace charset {

// A character drawn in ASCII where the set it is shown in cannot show box drawing: its code page
// 932 bytes, and the ASCII characters that take its columns, the last of them its fill, which
// stands only where more follows on the row.
struct LineArt {
  std::string_view character;
  std::string_view ascii;
};

// Whether the converter's set is to be shown these characters as line art: when it cannot show
// one of the box-drawing characters among them. Sets that can keep them all, as they are.
bool NeedsLineArt(CodePageConverter& converter, std::span<const LineArt> line_art);

}  // namespace charset
