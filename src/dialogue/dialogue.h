#pragma once

#include "runtime/text_input.h"
#include "runtime/text_output.h"

namespace dialogue {

// Asks for n, draws the bracket for 1..n and asks again until n is 1 or less. A failed statement
// check leaves it as EInOutError.
void RunDialogue(runtime::TextInput& input, runtime::TextOutput& output);

}  // namespace dialogue
