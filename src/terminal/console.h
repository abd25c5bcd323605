#pragma once

#include "runtime/text_input.h"
#include "runtime/text_output.h"
#include "terminal/standard_streams.h"

namespace terminal {

// The process's standard streams for the whole run. Output is held, on a terminal as in a pipe,
// and input is tied to it, so that what it holds is delivered before the program waits for
// input; standard error gets each statement as it ends.
class Console {
 public:
  explicit Console(Streams streams);
  // Gives the terminal what the run took from it and did not read, once the answers owed have
  // come.
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  runtime::TextInput& Input() { return input_; }
  runtime::TextOutput& Output() { return output_; }
  runtime::TextOutput& Error() { return error_; }
  bool PadsLabels() const { return streams_.pads_labels; }

 private:
  Streams streams_;
  runtime::TextOutput output_;
  runtime::TextOutput error_;
  runtime::TextInput input_;
};

}  // namespace terminal
