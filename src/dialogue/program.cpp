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
    // The normal end delivers what is still held and closes the output; a write lost there, or
    // one that only the close reports, is a failure like any.
    output.Flush();
    runtime::CheckIo();
    output.Close();
    runtime::CheckIo();
    return 0;
  } catch (const runtime::EInOutError& failure) {
    try {
      ReportFailure(output, failure, runtime::os::ImageOffset(failure.Address()));
    } catch (const runtime::EInOutError&) {
      // The report could not be written either; the exit code still tells.
    }
    output.Close();
    runtime::TakeIoResult();
    return 1;
  }
}

}  // namespace dialogue
