#include "memory_program.h"

#include "dialogue/program.h"
#include "runtime/pending_io_result.h"
#include "runtime/text_input.h"

namespace testing_support {

int RunProgramOnMemory(runtime::MemorySource& source, runtime::MemorySink& sink,
                       runtime::Delivery delivery) {
  runtime::TakeIoResult();
  runtime::TextOutput output(&sink, delivery);
  runtime::TextInput input(&source, runtime::LineRule::kCrOnly);
  input.Tie(&output);
  return dialogue::RunProgram(input, output);
}

}  // namespace testing_support
