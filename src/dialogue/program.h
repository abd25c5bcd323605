#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/os.h"
#include "runtime/text_input.h"
#include "runtime/text_output.h"

namespace dialogue {

// The streams a run of the program uses.
struct ProgramStreams {
  runtime::TextInput& input;
  runtime::TextOutput& output;
  runtime::TextOutput* error = nullptr;  // takes the report when the output cannot
  // Whether a person sees the output, so that labels are padded to each bracket's longest.
  bool pad_labels = false;
};

// Runs `body` and ends the program, the one way every run ends: what the output still holds is
// delivered, the output is closed, and both are checked. A failure that escapes, there or in
// the body, is reported on the output, or on standard error when the output cannot take it;
// with GoneReader::kQuiet a write whose reader has gone is reported nowhere. Returns the body's
// exit code after a normal end, 1 after a failure.
int RunToEnd(ProgramStreams& streams, runtime::GoneReader gone_reader,
             const std::function<int()>& body);

// The dialogue, to its end. On a screen the report and whatever comes after the program start a
// line of their own. A reader that has gone is reported.
int RunProgram(ProgramStreams& streams);

// The bracket for each number in turn, with one empty line between two. Ends quietly when the
// reader has gone, as a filter does.
int DrawBrackets(ProgramStreams& streams, const std::vector<int32_t>& numbers);

}  // namespace dialogue
