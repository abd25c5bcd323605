#include "bracket/row_prefix.h"

#include <algorithm>
#include <cstring>

namespace bracket {

void WriteRowPrefix(RowPrefix& prefix, std::string_view path, int label_width) {
  std::memcpy(prefix.bytes, path.data(), path.size());
  const size_t width = std::max(path.size(), static_cast<size_t>(label_width));
  std::memset(prefix.bytes + path.size(), ' ', width - path.size());
  prefix.glyphs_at = width;
  char* cursor = prefix.bytes + width;
  // A vertical line passes through column i - 2 when the turns at depths i - 2 and i - 1
  // differ; the leading space is never compared.
  for (size_t i = 2; i < path.size(); ++i) {
    std::memcpy(cursor, path[i - 1] == path[i] ? kGlyphNoLine.data() : kGlyphLine.data(), 2);
    cursor += 2;
  }
  const char last = path.back();
  if (last == kLowerTurn || last == kUpperTurn) {
    std::memcpy(cursor, last == kLowerTurn ? kGlyphLowerCorner.data() : kGlyphUpperCorner.data(),
                2);
    cursor += 2;
  }
  prefix.size = static_cast<size_t>(cursor - prefix.bytes);
}

}  // namespace bracket
