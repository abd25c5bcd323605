#include "dialogue/command_line.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "charset/charset_name.h"
#include "dialogue/help.h"
#include "runtime/number_syntax.h"
#include "runtime/text_input.h"

namespace dialogue {
namespace {

// A --charset name that cannot be written, and the line that says why, around the name.
constexpr std::string_view kUnsupportedCharset = "unsupported character set: ";
constexpr std::string_view kAsciiNotOneByteBefore = "In ";
constexpr std::string_view kAsciiNotOneByteAfter =
    " ASCII is not written as its own bytes, one a character; bracket writes only sets where it "
    "is.";
// A set of the known ones that this system cannot convert into, around the name.
constexpr std::string_view kNotOnThisSystemBefore = "This system has no conversion into ";
constexpr std::string_view kNotOnThisSystemAfter = ".";
// The --charset name that stands for the set the locale names, as set names are compared.
constexpr std::string_view kLocaleCharset = "LOCALE";

constexpr std::string_view kProgramVersion = BRACKET_VERSION;
// Follows the line "bracket VERSION".
constexpr std::string_view kLicence[] = {
    "Copyright (c) 2026 the bracket developers",
    "License: MIT <https://opensource.org/licenses/MIT>",
    "This is free software: you are free to change and redistribute it.",
    "There is NO WARRANTY, to the extent permitted by law.",
};

// The options, long and short. One with a value takes it as --NAME=VALUE or as the next
// argument; a short name is for an option without a value, so that letters group.
enum class OptionName { kHelp, kVersion, kCharset, kAmbiguousWidth, kLineEnd };
struct Option {
  OptionName name;
  std::string_view long_name;  // after "--"
  char short_name;             // '\0' for none
  bool takes_value;
};
constexpr Option kOptions[] = {
    {OptionName::kHelp, "help", 'h', false},
    {OptionName::kVersion, "version", '\0', false},
    {OptionName::kCharset, "charset", '\0', true},
    {OptionName::kAmbiguousWidth, "ambiguous-width", '\0', true},
    {OptionName::kLineEnd, "line-end", '\0', true},
};

// The values an option takes from a list, and what each stands for.
struct Choice {
  std::string_view name;
  int value;
};
// --ambiguous-width: the columns of an ambiguous character.
constexpr Choice kWidthChoices[] = {{"narrow", 1}, {"wide", 2}};
// --line-end: whether pipes and files get LF line ends.
constexpr Choice kLineEndChoices[] = {{"crlf", 0}, {"lf", 1}};
// ShortOptionsDecide passes an empty value to OptionDecides, so a short option that needed one
// could never receive it; the build stops instead.
static_assert(std::ranges::none_of(kOptions, [](const Option& o) {
  return o.short_name != '\0' && o.takes_value;
}));

template <size_t N>
std::string Lines(const std::string_view (&lines)[N], std::string_view line_end) {
  std::string text;
  for (const std::string_view line : lines) {
    text += line;
    text += line_end;
  }
  return text;
}

std::string Quoted(std::string_view argument) {
  std::string quoted(1, '\'');
  quoted.append(argument).push_back('\'');
  return quoted;
}

std::string LongSpelling(const Option& option) {
  std::string spelling = "--";
  return spelling.append(option.long_name);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A number as the dialogue reads its token: spaces and tabs around it are skipped, as the
// dialogue skips them, and the token is at most 32 bytes, none of them a space or a control.
std::optional<int32_t> ParseNumber(std::string_view argument) {
  while (!argument.empty() && IsBlank(argument.front())) argument.remove_prefix(1);
  while (!argument.empty() && IsBlank(argument.back())) argument.remove_suffix(1);
  if (argument.size() > runtime::kMaxTokenLength) return std::nullopt;
  for (const char byte : argument) {
    if (static_cast<unsigned char>(byte) <= 0x20) return std::nullopt;
  }
  return runtime::ParseIntegerToken(argument);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "--" and a name, or "-" and a group of letters; "-" alone and "-" before a digit are numbers.
bool IsOption(std::string_view argument) {
  return argument.size() > 1 && argument[0] == '-' && !IsDigit(argument[1]);
}

// Reads the arguments left to right. The first option that decides the run (--help, --version
// or a fault) ends the reading; the numbers are checked only when none did.
class CommandLineReader {
 public:
  CommandLineReader(std::vector<std::string_view> arguments, const CharsetCheck& charset_support,
                    const LocaleCharset& locale_charset)
      : arguments_(std::move(arguments)),
        charset_support_(charset_support),
        locale_charset_(locale_charset) {}

  Invocation Read() {
    std::vector<std::string_view> number_arguments;
    bool options_ended = false;
    while (next_ < arguments_.size()) {
      const std::string_view argument = arguments_[next_++];
      if (options_ended || !IsOption(argument)) {
        number_arguments.push_back(argument);
      } else if (argument == "--") {
        options_ended = true;
      } else if (argument[1] == '-' ? LongOptionDecides(argument) : ShortOptionsDecide(argument)) {
        return invocation_;
      }
    }
    for (const std::string_view argument : number_arguments) {
      const std::optional<int32_t> number = ParseNumber(argument);
      if (!number) return Failed("invalid number: " + Quoted(argument));
      if (*number < 1) return Failed("number below 1: " + Quoted(argument));
      invocation_.numbers.push_back(*number);
    }
    if (!invocation_.numbers.empty()) invocation_.action = Invocation::Action::kDrawNumbers;
    return invocation_;
  }

 private:
  // A usage error, which keeps the line ends of the options read before it.
  Invocation Failed(std::string problem, std::string detail = {}) {
    Invocation failed;
    failed.action = Invocation::Action::kUsageError;
    failed.problem = std::move(problem);
    failed.detail = std::move(detail);
    failed.lf_line_ends = invocation_.lf_line_ends;
    invocation_ = std::move(failed);
    return invocation_;
  }

  bool Fault(std::string problem, std::string detail = {}) {
    Failed(std::move(problem), std::move(detail));
    return true;
  }

  // "--NAME" or "--NAME=VALUE", where NAME is an option's long name or a prefix of no other's, as
  // GNU tools read them; a value that the option needs and that is not there is the next
  // argument. The faults are told in glibc's words.
  bool LongOptionDecides(std::string_view argument) {
    const std::string_view body = argument.substr(2);
    const size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    std::vector<const Option*> matches;
    for (const Option& option : kOptions) {
      if (option.long_name == name) {
        matches = {&option};
        break;
      }
      if (option.long_name.starts_with(name)) matches.push_back(&option);
    }
    if (matches.empty()) return Fault("unrecognized option " + Quoted(argument));
    if (matches.size() > 1) {
      std::string problem = "option " + Quoted(argument) + " is ambiguous; possibilities:";
      for (const Option* match : matches) problem.append(" ").append(Quoted(LongSpelling(*match)));
      return Fault(std::move(problem));
    }
    const Option& option = *matches.front();
    if (equals != std::string_view::npos && !option.takes_value) {
      return Fault("option " + Quoted(LongSpelling(option)) + " doesn't allow an argument");
    }
    std::string_view value;
    if (option.takes_value) {
      if (equals != std::string_view::npos) {
        value = body.substr(equals + 1);
      } else if (next_ < arguments_.size()) {
        value = arguments_[next_++];
      }
      if (value.empty()) {
        return Fault("option " + Quoted(LongSpelling(option)) + " requires an argument");
      }
    }
    return OptionDecides(option, value);
  }

  // "-" and letters, each a short option of its own.
  bool ShortOptionsDecide(std::string_view argument) {
    // In -hq the h decides and q is never looked at; in -qh the unknown q is the fault.
    for (size_t i = 1; i < argument.size(); ++i) {
      // Options without a short name hold '\0', which no letter can match because an argument from
      // argv ends at its first null byte.
      const Option* option = std::ranges::find(kOptions, argument[i], &Option::short_name);
      if (option == std::ranges::end(kOptions)) {
        return Fault("invalid option -- " + Quoted(argument.substr(i, 1)));
      }
      if (OptionDecides(*option, {})) return true;
    }
    return false;
  }

  bool OptionDecides(const Option& option, std::string_view value) {
    switch (option.name) {
      case OptionName::kHelp:
        invocation_.action = Invocation::Action::kHelp;
        return true;
      case OptionName::kVersion:
        invocation_.action = Invocation::Action::kVersion;
        return true;
      case OptionName::kCharset: {
        // "locale" is the locale's set, exactly as if its name were written.
        const std::string name = charset::ComparableCharsetName(value) == kLocaleCharset
                                     ? locale_charset_()
                                     : std::string(value);
        const std::string unsupported = std::string(kUnsupportedCharset) + Quoted(name);
        switch (charset_support_(name)) {
          case charset::SetSupport::kSupported:
            invocation_.charset = name;
            return false;
          case charset::SetSupport::kUnknown:
            return Fault(unsupported, std::string(charset::WhereSetNamesAre()));
          case charset::SetSupport::kNotOnThisSystem:
            return Fault(unsupported, std::string(kNotOnThisSystemBefore) + Quoted(name) +
                                          std::string(kNotOnThisSystemAfter));
          case charset::SetSupport::kAsciiNotOneByte:
            return Fault(unsupported, std::string(kAsciiNotOneByteBefore) + Quoted(name) +
                                          std::string(kAsciiNotOneByteAfter));
        }
        return false;
      }
      case OptionName::kAmbiguousWidth:
        return !Chosen(option, value, kWidthChoices, invocation_.ambiguous_width);
      case OptionName::kLineEnd: {
        int lf = 0;
        if (!Chosen(option, value, kLineEndChoices, lf)) return true;
        invocation_.lf_line_ends = lf != 0;
        return false;
      }
    }
    return false;
  }

  // Sets `chosen` to the value that `value` names in `choices`; false after a fault.
  template <size_t N>
  bool Chosen(const Option& option, std::string_view value, const Choice (&choices)[N],
              int& chosen) {
    const Choice* choice = std::ranges::find(choices, value, &Choice::name);
    if (choice == std::ranges::end(choices)) {
      std::string valid = "Valid arguments are:";
      for (const Choice& each : choices) {
        valid += (&each == choices ? " " : ", ") + Quoted(each.name);
      }
      Fault("invalid argument " + Quoted(value) + " for " + Quoted(LongSpelling(option)),
            std::move(valid));
      return false;
    }
    chosen = choice->value;
    return true;
  }

  std::vector<std::string_view> arguments_;
  size_t next_ = 0;
  const CharsetCheck& charset_support_;
  const LocaleCharset& locale_charset_;
  Invocation invocation_;
};

}  // namespace

Invocation ParseCommandLine(int argc, const char* const* argv, const CharsetCheck& charset_support,
                            const LocaleCharset& locale_charset) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
  return CommandLineReader(std::move(arguments), charset_support, locale_charset).Read();
}

std::string HelpText(std::string_view line_end) { return Lines(kHelp, line_end); }

std::vector<std::string> OptionSpellings() {
  std::vector<std::string> spellings;
  for (const Option& option : kOptions) {
    spellings.push_back(LongSpelling(option));
    if (option.short_name != '\0') spellings.push_back(std::string{'-', option.short_name});
  }
  return spellings;
}

std::string VersionText(std::string_view line_end) {
  return "bracket " + std::string(kProgramVersion) + std::string(line_end) +
         Lines(kLicence, line_end);
}

std::string UsageErrorText(const Invocation& invocation, std::string_view line_end) {
  std::string text = "bracket: " + invocation.problem + std::string(line_end);
  // Without a detail its line is left out altogether, so the text has two lines instead of three.
  if (!invocation.detail.empty()) text += invocation.detail + std::string(line_end);
  return text + "Try 'bracket --help' for more information." + std::string(line_end);
}

}  // namespace dialogue
