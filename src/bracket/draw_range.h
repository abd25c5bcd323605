#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/text_output.h"

namespace bracket {

// Writes every row of the subtree for entrants lo..hi whose root has the given branch path:
// the upper half's rows, the node's own row, the lower half's rows. An empty range writes
// nothing.
void DrawRange(runtime::TextOutput& output, int32_t lo, int32_t hi, std::string_view path);

}  // namespace bracket
