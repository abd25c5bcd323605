/*
 * Passes the raw sink and converter through unchanged and leaves the cursor null, so none is
 * asked.
 */
#include "runtime/terminal_writer.h"

namespace runtime::terminal {

TerminalWriter WriterFor(StandardStream, std::unique_ptr<ByteSink> raw,
                         std::shared_ptr<CodePageConverter> converter) {
  return {std::move(raw), std::move(converter)};
}

}  // namespace runtime::terminal
