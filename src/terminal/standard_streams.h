#pragma once

#include <memory>
#include <span>
#include <string>

#include "charset/code_page_converter.h"
#include "charset/line_art.h"
#include "runtime/byte_stream.h"
#include "runtime/text_input.h"
#include "terminal/terminal_probe.h"

// Opening the standard streams, each shown in its character set: pipes and files get code page
// 932 unless another set is asked for, with CR LF line ends unless LF ones are; a terminal is
// shown the text in the set asked for, else in its own (where the locale names none, ASCII
// until it answers that it decodes UTF-8; where it names UTF-8, ASCII once it answers that it
// does not), measured for the widths it gives ambiguous and wide characters. What each stream
// gets is chosen by DecideStreams (stream_policy.h) from the facts gathered here.
namespace terminal {

struct Request {
  std::string charset;  // the set asked for on the command line; empty for none
  // Its converter, opened when the name was checked; null for the Shift_JIS family.
  std::shared_ptr<charset::CodePageConverter> converter;
  bool reads_input = true;    // whether the program reads standard input
  bool measure = true;        // whether a terminal is asked for its ambiguous width
  int ambiguous_width = 0;    // the columns of ambiguous characters, as given; 0 when not given
  bool lf_line_ends = false;  // whether pipes and files get an LF for each CR LF
  // Characters drawn as ASCII line art in a set that cannot show box drawing.
  std::span<const charset::LineArt> line_art;
};

struct Streams {
  // The probe of the terminal standard output shows, when it is asked: at the end of the run it
  // waits for the answers still owed and gives back what was taken from the terminal and not
  // read. Shared with the streams that pass through it.
  std::shared_ptr<TerminalProbe> probe;
  runtime::InputEcho echo;  // what the screen of standard output shows of the input
  std::unique_ptr<runtime::ByteSink> output;  // null when it cannot be opened
  // The terminal said, before the program wrote anything, that its cursor stood inside a line.
  bool output_starts_inside_a_line = false;
  bool output_is_console = false;
  std::unique_ptr<runtime::ByteSink> error;  // null when it cannot be opened
  // Null when it cannot be opened. Declared after the sinks, so that it goes first: the probe it
  // may own sets their width.
  std::unique_ptr<runtime::ByteSource> input;
  // Whether the input is a terminal's: what the run reads of it and does not take goes back to
  // it at the end, through the probe where there is one.
  bool input_on_terminal = false;
  // Whether a person sees the output as it is shown, so that a bracket's rows line up whatever
  // its labels' length: on a terminal or console, and in a set asked for other than code page
  // 932's own family. Pipes and files of the program's bytes keep its label column.
  bool pads_labels = false;
};

// Opens standard input, output and error, each output shown in its character set.
Streams OpenStreams(const Request& request);

}  // namespace terminal
