/*
 * Builds the run's text streams over the raw ones handed in and, at the end, passes the input's
 * unread bytes back: through the probe when there is one, else straight to the input's terminal.
 */
#include "terminal/console.h"

#include "runtime/byte_stream.h"
#include "terminal/terminal_identity.h"

namespace terminal {

Console::Console(Streams streams)
    : streams_(std::move(streams)),
      output_(streams_.output.get(), runtime::Delivery::kWhenFull),
      error_(streams_.error.get(), runtime::Delivery::kEachStatement),
      input_(streams_.input.get()) {
  input_.Tie(&output_);
  input_.SetEcho(streams_.echo);
  if (streams_.output_starts_inside_a_line) output_.StartsInsideALine();
}

Console::~Console() {
  if (streams_.probe != nullptr) {
    streams_.probe->End(input_.Unread());
  } else if (streams_.input_on_terminal) {
    ReturnKeys(StandardStream::kInput, input_.Unread());
  }
}

}  // namespace terminal
