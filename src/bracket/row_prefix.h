#pragma once

#include <string_view>

#include "runtime/text_output.h"

namespace bracket {

// Writes the start of a node's row: the path as label, space fill to the label width, one
// connector column per depth above the node, and the node's corner.
void WriteRowPrefix(runtime::TextOutput& output, std::string_view path);

}  // namespace bracket
