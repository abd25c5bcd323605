/*
 * Passes the raw sink and the converter through unchanged.
 */
#include "terminal/terminal_writer.h"

namespace terminal {

TerminalWriter WriterFor(StandardStream, std::unique_ptr<runtime::ByteSink> raw,
                         std::shared_ptr<charset::CodePageConverter> converter) {
  // The omitted cursor keeps its null default.
  return {std::move(raw), std::move(converter)};
}

}  // namespace terminal
