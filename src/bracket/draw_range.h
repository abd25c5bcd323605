#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/text_output.h"

namespace bracket {

// Writes every row of the subtree for entrants lo..hi whose root has the given branch path:
// the upper half's rows, the node's own row, the lower half's rows, each label followed by
// spaces up to `label_width` columns. The rows go straight into the output's buffer, delivered
// and checked whenever it is full; those after the last full buffer end one write statement,
// checked before it returns. An empty range writes nothing.
// Precondition (checked in debug builds): for a range that is not empty, lo is at least 0, the
// path is not empty and its deepest descendant's path fits kMaxPathLength bytes, that is
// path.size() plus the halvings of hi - lo + 1 entrants is at most 32. Every range 1..n from
// the root path fits. The label width is kLabelWidth to kMaxLabelWidth.
void DrawRange(runtime::TextOutput& output, int32_t lo, int32_t hi, std::string_view path,
               int label_width);

// Whether DrawRange's precondition holds for these arguments.
bool FitsPathBound(int32_t lo, int32_t hi, std::string_view path);

// The label width at which no label of the bracket for 1..n is longer, so that every row's
// strokes join its parent's: kLabelWidth, or one more than the depth of its deepest entrant,
// bit_width(n - 1), where that is larger (from n = 513 on).
int PaddedLabelWidth(int32_t n);

}  // namespace bracket
