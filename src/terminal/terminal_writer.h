#pragma once

#include <memory>

#include "charset/code_page_converter.h"
#include "runtime/byte_stream.h"
#include "terminal/terminal_identity.h"
#include "terminal/terminal_rendering.h"

namespace terminal {

// How a terminal takes text: through `sink`, converted by `converter` (the program's own bytes
// when null), and with a cursor to measure the width of ambiguous characters on when the
// platform has one.
struct TerminalWriter {
  std::unique_ptr<runtime::ByteSink> sink;
  std::shared_ptr<charset::CodePageConverter> converter;
  CursorColumn* cursor = nullptr;  // owned by the sink
};

// The writer for a standard stream that is a terminal, to be shown in the set `converter`
// converts into (null: code page 932). On POSIX the converted bytes go to `raw`; a Windows
// console is written in UTF-16, limited to what that set holds, unless it shows code page 932
// and is to get those bytes. Each platform has its own file.
TerminalWriter WriterFor(StandardStream stream, std::unique_ptr<runtime::ByteSink> raw,
                         std::shared_ptr<charset::CodePageConverter> converter);

}  // namespace terminal
