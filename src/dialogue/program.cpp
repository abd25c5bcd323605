#include "dialogue/program.h"

#include "dialogue/dialogue.h"
#include "dialogue/failure_report.h"
#include "runtime/in_out_error.h"
#include "runtime/os.h"
#include "runtime/pending_io_result.h"
#include "runtime/statement_check.h"

namespace dialogue {

int RunProgram(runtime::TextInput& input, runtime::TextOutput& output) {
  try {
    RunDialogue(input, output);
    // The normal end delivers what is still held; a write lost there is a failure like any.
    output.Flush();
    runtime::CheckIo();
    return 0;
  } catch (const runtime::EInOutError& failure) {
    try {
      ReportFailure(output, failure, runtime::os::ImageOffset(failure.Address()));
      output.Flush();
    } catch (const runtime::EInOutError&) {
      // The report could not be written either; the exit code still tells.
    }
    runtime::TakeIoResult();
    return 1;
  }
}

}  // namespace dialogue
