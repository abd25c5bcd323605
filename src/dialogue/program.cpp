#include "dialogue/program.h"

#include "dialogue/dialogue.h"
#include "runtime/in_out_error.h"
#include "runtime/statement_check.h"

namespace dialogue {

int RunProgram(runtime::TextInput& input, runtime::TextOutput& output) {
  try {
    RunDialogue(input, output);
    output.Flush();
    runtime::CheckIo();
    return 0;
  } catch (const runtime::EInOutError&) {
    return 1;
  }
}

}  // namespace dialogue
