#pragma once

#include <string_view>

#include "runtime/text_output.h"

namespace bracket {

// Writes the start of a node's row: the path as label, space fill to `label_width` columns (a
// longer label is neither cut nor padded), one connector column per depth above the node, and
// the node's corner.
void WriteRowPrefix(runtime::TextOutput& output, std::string_view path, int label_width);

}  // namespace bracket
