#pragma once

#include <string>

#include "runtime/text_input.h"
#include "runtime/text_output.h"

namespace dialogue {

// The whole program on the given streams: the dialogue, then the delivery of everything held
// and the close of the output.
// A failure that escapes is reported on the output. Returns the exit code: 0 after a normal
// end, 1 after a failure.
int RunProgram(runtime::TextInput& input, runtime::TextOutput& output);

}  // namespace dialogue
