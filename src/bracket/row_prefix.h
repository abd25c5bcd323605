#pragma once

#include <cstddef>
#include <string_view>

#include "bracket/glyphs.h"

namespace bracket {

// The start of a node's row, built in memory: the path as label, space fill to the label
// width (a longer label is neither cut nor padded), one connector column per depth above the
// node, and the node's corner. Room follows it, so that a row start is copied in pieces of a
// fixed size.
struct RowPrefix {
  // The longest row start: a 32-byte label in the widest label column, 30 connector columns
  // and a corner; it is copied as kCopySize bytes.
  static constexpr size_t kMaxSize =
      static_cast<size_t>(kMaxLabelWidth) + 2 * (kMaxPathLength - 2) + 2;
  static constexpr size_t kCopySize = 96;
  // Room for the connector columns to be shifted one byte right in one copy of kGlyphsCopy.
  static constexpr size_t kGlyphsCopy = 64;
  static_assert(kMaxSize <= kCopySize);

  char bytes[kCopySize + kGlyphsCopy];
  size_t size;       // label, fill, connectors and corner
  size_t glyphs_at;  // where the connector columns begin
};

// The row start of the node with this path (a space, then S and L turns; at most
// kMaxPathLength bytes) in a label column of `label_width` (kLabelWidth to kMaxLabelWidth).
void WriteRowPrefix(RowPrefix& prefix, std::string_view path, int label_width);

}  // namespace bracket
