#pragma once

#include "memory_stream.h"
#include "runtime/byte_stream.h"
#include "runtime/text_input.h"
#include "runtime/text_output.h"

namespace testing_support {

// How RunProgramOnMemory wires the streams beyond the source and the sink.
struct MemoryRun {
  runtime::Delivery delivery = runtime::Delivery::kWhenFull;
  MemorySink* error_sink = nullptr;
  runtime::InputEcho echo;  // by default the output is no screen
};

// Runs the whole program on memory streams, the way the console wires them (input tied to
// output; delivery of each statement is a console), from a clear pending result,
// with standard error on `error_sink` when one is given. Returns the exit code.
int RunProgramOnMemory(runtime::ByteSource& source, MemorySink& sink,
                       runtime::Delivery delivery = runtime::Delivery::kWhenFull,
                       MemorySink* error_sink = nullptr);
int RunProgramOnMemory(runtime::ByteSource& source, MemorySink& sink, const MemoryRun& run);

}  // namespace testing_support
