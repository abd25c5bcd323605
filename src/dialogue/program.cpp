#include "dialogue/program.h"

#include "dialogue/dialogue.h"
#include "dialogue/failure_report.h"
#include "runtime/in_out_error.h"
#include "runtime/os.h"
#include "runtime/pending_io_result.h"
#include "runtime/statement_check.h"

namespace dialogue {
namespace {

// Writes the report and delivers it; false when it did not get through whole.
bool Reported(runtime::TextOutput& output, const runtime::EInOutError& failure, uint32_t location,
              bool close) {
  try {
    ReportFailure(output, failure, location);
    output.Flush();
    runtime::CheckIo();
    if (close) {
      output.Close();
      runtime::CheckIo();
    }
    return true;
  } catch (const runtime::EInOutError&) {
    return false;
  }
}

}  // namespace

int RunToEnd(ProgramStreams& streams, runtime::GoneReader gone_reader,
             const std::function<int()>& body) {
  try {
    const int exit_code = body();
    // A write lost at the very end, or one that only the close reports, is a failure like any.
    streams.output.Flush();
    runtime::CheckIo();
    streams.output.Close();
    runtime::CheckIo();
    return exit_code;
  } catch (const runtime::EInOutError& failure) {
    const bool quiet = gone_reader == runtime::GoneReader::kQuiet &&
                       failure.Result().origin == runtime::CodeOrigin::kSystem &&
                       runtime::IsGoneReaderCode(failure.ErrorCode());
    const uint32_t location = runtime::ImageOffset(failure.Address());
    // The report starts a line of its own on the screen.
    if (!quiet) streams.input.StartShownLine();
    // Where neither takes it, nowhere is left to tell; the exit code still does.
    if (!quiet && !Reported(streams.output, failure, location, /*close=*/true) &&
        streams.error != nullptr) {
      Reported(*streams.error, failure, location, /*close=*/false);
    }
    streams.output.Close();
    runtime::TakeIoResult();
    return 1;
  }
}

int RunProgram(ProgramStreams& streams) {
  return RunToEnd(streams, runtime::GoneReader::kReported, [&streams] {
    // The dialogue's first empty line is one of its own on the screen.
    streams.input.StartShownLine();
    runtime::CheckIo();
    // Every pass, the last one too, starts its drawing on a line of its own, so what comes after
    // the program does as well.
    RunDialogue(streams.input, streams.output, streams.pad_labels);
    return 0;
  });
}

int DrawBrackets(ProgramStreams& streams, const std::vector<int32_t>& numbers) {
  return RunToEnd(streams, runtime::GoneReader::kQuiet, [&] {
    // On a screen the first row starts a line of its own.
    streams.input.StartShownLine();
    runtime::CheckIo();
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (i > 0) {
        runtime::WriteLineEnd(streams.output);
        runtime::CheckIo();
      }
      DrawBracket(streams.output, numbers[i], streams.pad_labels);
    }
    return 0;
  });
}

}  // namespace dialogue
