#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/code_page_converter.h"

namespace dialogue {

// What the command line asks for: bracket [OPTION]... [N]...
struct Invocation {
  enum class Action { kDialogue, kDrawNumbers, kHelp, kVersion, kUsageError };
  Action action = Action::kDialogue;
  std::vector<int32_t> numbers;  // for kDrawNumbers
  std::string charset;           // --charset, empty when not given
  int ambiguous_width = 0;       // --ambiguous-width: 1 narrow, 2 wide; 0 when not given
  bool lf_line_ends = false;     // --line-end=lf: pipes and files get LF in place of CR LF
  // For kUsageError: what is wrong, without the program's name, and a line telling more (the
  // valid values), empty for none.
  std::string problem;
  std::string detail;
};

// Reads the arguments after the program's name, left to right, a group of short options letter
// by letter. Options may stand anywhere before "--"; an argument of "-" and a digit is a number.
// The first --help, --version or faulty option decides; the numbers are checked only when none
// did. `charset_support` tells whether a --charset name can be written, and why not;
// `locale_charset` names the set that --charset=locale stands for, asked only when it is named.
using CharsetCheck = std::function<charset::SetSupport(std::string_view)>;
using LocaleCharset = std::function<std::string()>;
Invocation ParseCommandLine(int argc, const char* const* argv, const CharsetCheck& charset_support,
                            const LocaleCharset& locale_charset);

// Every option as it is written: "--" and its long name, and "-" and its short one.
std::vector<std::string> OptionSpellings();

// The text of --help and of --version, with the given line end.
std::string HelpText(std::string_view line_end);
std::string VersionText(std::string_view line_end);
// The lines of a usage error: "bracket: " and the problem, the detail when there is one, then
// where to look for help.
std::string UsageErrorText(const Invocation& invocation, std::string_view line_end);

}  // namespace dialogue
