#pragma once

#include <cstdint>

#include "runtime/text_input.h"
#include "runtime/text_output.h"

namespace dialogue {

// Asks for n, draws the bracket for 1..n and asks again until n is 1 or less. A failed statement
// check leaves it as EInOutError.
void RunDialogue(runtime::TextInput& input, runtime::TextOutput& output, bool pad_labels);

// Draws the bracket for 1..n; with `pad_labels` its labels are padded to its longest, so that
// where a person reads the rows the strokes of the deepest ones still join, and otherwise to the
// standard width, whose bytes pipes and files carry.
void DrawBracket(runtime::TextOutput& output, int32_t n, bool pad_labels);

}  // namespace dialogue
