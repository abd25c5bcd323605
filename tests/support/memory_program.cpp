#include "memory_program.h"

#include "dialogue/program.h"
#include "runtime/pending_io_result.h"
#include "runtime/text_input.h"

namespace testing_support {

int RunProgramOnMemory(runtime::MemorySource& source, runtime::MemorySink& sink,
                       runtime::Delivery delivery, runtime::MemorySink* error_sink) {
  runtime::TakeIoResult();
  runtime::TextOutput output(&sink, delivery);
  runtime::TextOutput error(error_sink, runtime::Delivery::kEachStatement);
  runtime::TextInput input(&source, runtime::LineRule::kCrOnly);
  input.Tie(&output);
  dialogue::ProgramStreams streams{input, output, error_sink != nullptr ? &error : nullptr,
                                   delivery == runtime::Delivery::kEachStatement};
  return dialogue::RunProgram(streams);
}

}  // namespace testing_support
