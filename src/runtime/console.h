#pragma once

#include "runtime/standard_streams.h"
#include "runtime/text_input.h"
#include "runtime/text_output.h"

namespace runtime {

// The process's standard streams for the whole run. Input is tied to output, so held output
// is delivered before the program waits for input; a console gets each statement as it ends.
class Console {
 public:
  explicit Console(terminal::Streams streams);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  TextInput& Input() { return input_; }
  TextOutput& Output() { return output_; }
  TextOutput& Error() { return error_; }
  bool OutputIsConsole() const { return streams_.output_is_console; }
  bool PadsLabels() const { return streams_.pads_labels; }

 private:
  terminal::Streams streams_;
  TextOutput output_;
  TextOutput error_;
  TextInput input_;
};

}  // namespace runtime
