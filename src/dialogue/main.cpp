#include "dialogue/command_line.h"
#include "dialogue/program.h"
#include "runtime/console.h"
#include "runtime/os.h"
#include "runtime/pending_io_result.h"
#include "runtime/text_output.h"

int main(int argc, char** argv) {
  runtime::os::PrepareProcess();
  if (const auto answer = dialogue::CommandLineAnswer(argc, argv, runtime::os::NativeLineEnd())) {
    // Without a dialogue there is nowhere to report a failed write; the exit code tells.
    runtime::TextOutput& output = runtime::StandardOutput();
    runtime::WriteText(output, *answer, 0);
    output.Close();
    return runtime::TakeIoResult() == 0 ? 0 : 1;
  }
  return dialogue::RunProgram(runtime::StandardInput(), runtime::StandardOutput());
}
