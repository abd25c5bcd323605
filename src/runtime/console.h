#pragma once

#include "runtime/text_input.h"
#include "runtime/text_output.h"

namespace runtime {

// The process's standard streams, opened on first use and kept for the whole run. Input is tied
// to output, so held output is delivered before the program waits for input.
TextInput& StandardInput();
TextOutput& StandardOutput();

}  // namespace runtime
