#pragma once

#include <optional>
#include <string>

#include "terminal/width_probe.h"

// How each standard stream is shown, chosen from plain facts of the run, the request and the
// streams, opening and asking nothing: the set each output is shown in, its line ends and the
// width of ambiguous characters, whether and how the terminal is asked, and whether labels are
// padded. OpenStreams gathers the facts and builds what the choice says.
namespace terminal {

// What opening a set's converter told of the set.
struct SetFacts {
  bool converts = false;  // a converter into it opened
  int glyph_bytes = 0;    // the bytes of the box-drawing glyph "┌" in it; 0 where it has none
};

// Where a standard output goes: nowhere (it cannot be opened), a pipe or file, or a terminal.
enum class StreamKind { kClosed, kFile, kTerminal };

struct StreamFacts {
  // The run: the dialogue reads standard input, numbers on the command line do not; both draw
  // brackets, --help, --version and a usage error do not.
  bool reads_input = true;
  bool draws = true;
  // The request: the set asked for (`locale` already read as the locale's set; empty for none),
  // --ambiguous-width (1 or 2; 0 when not given) and --line-end=lf.
  std::string charset;
  SetFacts requested;  // converts nothing for code page 932's family, its bytes unchanged
  int ambiguous_width = 0;
  bool lf_line_ends = false;
  // The standard outputs, and whether standard input (open) and standard error are the
  // terminal standard output is.
  StreamKind output = StreamKind::kFile;
  StreamKind error = StreamKind::kFile;
  bool output_is_console = false;  // standard output is a character device
  bool input_shares_output = false;
  bool error_shares_output = false;
  // The terminal, read where a stream is one: the set its locale names (TerminalCharsetName: on
  // Windows by the console's code page; empty where it names none) and what its converter, and
  // those of ASCII and UTF-8, told; then whether it can be asked (TerminalAnswers), whether
  // standard output is the terminal that controls the session, and whether keys can be given
  // back to it (GivesKeysBack).
  std::string locale_charset;
  SetFacts locale;
  SetFacts ascii;
  SetFacts utf8;
  bool answers = false;
  bool output_controls_session = false;
  bool gives_back = false;
};

// The sets a stream is shown in: the program's bytes unchanged (code page 932), the set asked
// for, the locale's, ASCII or UTF-8.
enum class ShownSet { kProgram, kRequested, kLocale, kAscii, kUtf8 };

// How one output is shown.
struct ShownOutput {
  ShownSet set = ShownSet::kProgram;
  bool on_terminal = false;   // through the terminal's writer; else a pipe's or file's sink
  bool lf_line_ends = false;  // each CR LF written as an LF, on the bytes as they go out
  int ambiguous_width = 1;    // the columns of an ambiguous character, until it is measured
  bool measured = false;      // on the writer's cursor, where it has one (a Windows console)
  bool takes_probe = false;   // the widths the probe measures, and the set it learns
  bool operator==(const ShownOutput&) const = default;
};

// The question whether the terminal decodes UTF-8 (TerminalProbe's SetQuestion): whether its
// locale names UTF-8, and the sets shown by the answer.
struct SetQuestionSets {
  bool locale_names_utf8 = false;
  ShownSet utf8 = ShownSet::kUtf8;
  ShownSet ascii = ShownSet::kAscii;
  bool operator==(const SetQuestionSets&) const = default;
};

// Whether and how the terminal standard output shows is asked; all defaults when it is not.
struct ProbeChoice {
  std::optional<ProbeRoute> route;
  ShownSet characters_in = ShownSet::kProgram;  // the set the glyph is written in
  bool asks_wide = false;                       // the wide character after it, in UTF-8
  std::optional<SetQuestionSets> set_question;
  bool decodes_utf8 = false;    // taken from the start to decode UTF-8: C2 9B introduces answers
  bool passes_streams = false;  // the run's input and outputs pass through the probe
  bool operator==(const ProbeChoice&) const = default;
};

struct StreamPolicy {
  ShownOutput output;
  ShownOutput error;
  ProbeChoice probe;
  bool input_typed_on_output = false;  // the input is typed on the terminal output shows
  // A person sees the output as shown, so that a bracket's rows line up whatever the labels'
  // length: on a console, and in a set asked for other than code page 932's own family.
  bool pads_labels = false;
  bool operator==(const StreamPolicy&) const = default;
};

StreamPolicy DecideStreams(const StreamFacts& facts);

}  // namespace terminal
