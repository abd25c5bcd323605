#pragma once

#include <cstdint>

#include "runtime/text_output.h"

namespace bracket {

// Draws the rows of lo..hi (0 <= lo <= hi) below the root straight into a held output buffer:
// each node's row start is built once from its parent's, entrant numbers are counted up in
// decimal, and each full buffer is delivered and checked. The bytes are those that the drawing
// statement by statement writes with the same label width (kLabelWidth to kMaxLabelWidth).
void DrawRangeBuffered(runtime::TextOutput& output, int32_t lo, int32_t hi, int label_width);

}  // namespace bracket
