#pragma once

#include <memory>
#include <string>
#include <string_view>

// The character set each standard stream is shown in, decided once at the start: pipes and
// files get code page 932 unless another set is asked for; a terminal is shown the text in its
// own set, measured for the width it gives ambiguous characters. Each platform has its own file.
namespace runtime {
class ByteSink;
class ByteSource;
class TerminalCharset;
}  // namespace runtime

namespace runtime::terminal {

struct Request {
  std::string charset;      // the set asked for on the command line; empty for none
  bool reads_input = true;  // whether the program reads standard input
  bool measure = true;      // whether a terminal is asked for its ambiguous width
};

struct Streams {
  std::unique_ptr<ByteSource> input;  // null when it cannot be opened
  // Input typed on the terminal that standard output shows, which echoes it there.
  bool input_echoed_on_output = false;
  std::unique_ptr<ByteSink> output;  // null when it cannot be opened
  bool output_is_console = false;
  std::unique_ptr<ByteSink> error;  // null when it cannot be opened
  bool error_is_console = false;
};

// Opens standard input, output and error, each output shown in its character set.
Streams OpenStreams(const Request& request);

// A converter from code page 932 into the named set, or null when this platform has none or
// the set does not keep ASCII as it is.
std::unique_ptr<TerminalCharset> OpenConverter(std::string_view name);

// Whether the program can write in the named set: the Shift_JIS family, or a set that this
// platform converts code page 932 into and that keeps ASCII as it is.
bool IsWritableCharset(std::string_view name);

}  // namespace runtime::terminal
