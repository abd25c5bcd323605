/*
 * Runs the program over caller-owned memory streams; the shorter overload only packs its arguments
 * into a MemoryRun, leaving echo at its default.
 */
#include "memory_program.h"

#include "dialogue/program.h"
#include "runtime/pending_io_result.h"

namespace testing_support {

int RunProgramOnMemory(runtime::ByteSource& source, MemorySink& sink, runtime::Delivery delivery,
                       MemorySink* error_sink) {
  MemoryRun run;
  run.delivery = delivery;
  run.error_sink = error_sink;
  return RunProgramOnMemory(source, sink, run);
}

int RunProgramOnMemory(runtime::ByteSource& source, MemorySink& sink, const MemoryRun& run) {
  runtime::TakeIoResult();
  runtime::TextOutput output(&sink, run.delivery);
  runtime::TextOutput error(run.error_sink, runtime::Delivery::kEachStatement);
  runtime::TextInput input(&source);
  input.Tie(&output);
  input.SetEcho(run.echo);
  // The error output is built even without a sink, but the program then gets a null pointer
  // instead of it.
  dialogue::ProgramStreams streams{input, output, run.error_sink != nullptr ? &error : nullptr};
  return dialogue::RunProgram(streams);
}

}  // namespace testing_support
