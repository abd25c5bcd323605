#pragma once

#include "runtime/standard_streams.h"
#include "runtime/text_input.h"
#include "runtime/text_output.h"

namespace runtime {

// The process's standard streams for the whole run. Output is held, on a terminal as in a pipe,
// and input is tied to it, so that what it holds is delivered before the program waits for
// input; standard error gets each statement as it ends.
class Console {
 public:
  explicit Console(terminal::Streams streams);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  TextInput& Input() { return input_; }
  TextOutput& Output() { return output_; }
  TextOutput& Error() { return error_; }
  bool PadsLabels() const { return streams_.pads_labels; }

 private:
  terminal::Streams streams_;
  TextOutput output_;
  TextOutput error_;
  TextInput input_;
};

}  // namespace runtime
