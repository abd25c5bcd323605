#pragma once

#include "runtime/memory_stream.h"
#include "runtime/text_output.h"

namespace testing_support {

// Runs the whole program on memory streams, the way the console wires them (input tied to
// output, CR line ends; statement by statement is a console), from a clear pending result,
// with standard error on `error_sink` when one is given. Returns the exit code.
int RunProgramOnMemory(runtime::MemorySource& source, runtime::MemorySink& sink,
                       runtime::Delivery delivery = runtime::Delivery::kWhenFull,
                       runtime::MemorySink* error_sink = nullptr);

}  // namespace testing_support
