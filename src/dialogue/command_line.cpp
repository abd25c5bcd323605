#include "dialogue/command_line.h"

#include <optional>

#include "runtime/number_syntax.h"
#include "runtime/text_input.h"

namespace dialogue {
namespace {

// Plain ASCII, one line of text each, so that every console shows them alike.
constexpr std::string_view kHelp[] = {
    "Usage: bracket [OPTION]... [N]...",
    "Draw knockout brackets for the entrants 1 to N, lying on their side.",
    "",
    "With numbers, bracket draws the bracket for each N in turn, with one empty line",
    "between two, and reads no input. Without, it asks for n (its prompt, in",
    "Japanese, asks for n and notes that entering 1 ends the program), draws the",
    "bracket for n, and asks again until the number entered is 1 or less. The range",
    "of entrants is halved again and again, the upper half taking the extra entrant",
    "of an odd count; each row starts with its path of halvings, S for an upper half",
    "and L for a lower one.",
    "",
    "Numbers: decimal with an optional sign, or hexadecimal after $, x, X or 0x (at",
    "most eight significant digits). On the command line each N must be at least 1.",
    "Asked for, one number a line; the rest of the line is discarded; 1 or less,",
    "Ctrl+D on a terminal (Ctrl+Z on Windows) or the end of the input ends it.",
    "",
    "  --charset=NAME  write the text in character set NAME (UTF-8, EUC-JP, ...),",
    "                  each character kept as wide as on a code page 932 console",
    "  -h, --help      show this help and exit",
    "      --version   show the version and exit",
    "",
    "Output: code page 932 (Shift_JIS) with CR LF line ends to pipes and files; a",
    "terminal is shown the text in its locale's character set (UTF-8 where the",
    "locale names none), and LC_ALL=ja_JP.SJIS shows it the bytes unchanged.",
    "",
    "Examples:",
    "  bracket 16 > bracket.txt        the bracket for 16, in code page 932",
    "  bracket --charset=UTF-8 5 8     the brackets for 5 and 8, in UTF-8",
    "",
    "Exit status: 0 after a normal end; 1 when a line holds something that is not a",
    "number, or reading or writing fails, with a report; 2 for a usage error.",
};

constexpr std::string_view kProgramVersion = BRACKET_VERSION;
// Follows the line "bracket VERSION".
constexpr std::string_view kLicence[] = {
    "Copyright (c) 2026 the bracket developers",
    "License: MIT <https://opensource.org/licenses/MIT>",
    "This is free software: you are free to change and redistribute it.",
    "There is NO WARRANTY, to the extent permitted by law.",
};

constexpr std::string_view kCharsetOption = "--charset";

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

Invocation UsageError(std::string problem) {
  Invocation invocation;
  invocation.action = Invocation::Action::kUsageError;
  invocation.problem = std::move(problem);
  return invocation;
}

// A number as the dialogue reads its token: at most 32 bytes, none of them a space or a control.
std::optional<int32_t> ParseNumber(std::string_view argument) {
  if (argument.size() > runtime::kMaxTokenLength) return std::nullopt;
  for (const char byte : argument) {
    if (static_cast<unsigned char>(byte) <= 0x20) return std::nullopt;
  }
  return runtime::ParseIntegerToken(argument);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Invocation ParseCommandLine(int argc, const char* const* argv,
                            const std::function<bool(std::string_view)>& charset_usable) {
  Invocation invocation;
  bool options_ended = false;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view argument = argv[i];
    const bool is_option =
        !options_ended && argument.size() > 1 && argument[0] == '-' && !IsDigit(argument[1]);
    if (!is_option) {
      const std::optional<int32_t> number = ParseNumber(argument);
      if (!number) return UsageError("invalid number: " + Quoted(argument));
      if (*number < 1) return UsageError("number below 1: " + Quoted(argument));
      invocation.numbers.push_back(*number);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || argument == "--help") {
      invocation.action = Invocation::Action::kHelp;
      return invocation;
    } else if (argument == "--version") {
      invocation.action = Invocation::Action::kVersion;
      return invocation;
    } else if (argument == kCharsetOption || argument.starts_with("--charset=")) {
      std::string_view name;
      if (argument == kCharsetOption) {
        if (i + 1 >= argc || argv[i + 1] == nullptr) {
          return UsageError("option '--charset' requires an argument");
        }
        name = argv[++i];
      } else {
        name = argument.substr(kCharsetOption.size() + 1);
      }
      if (name.empty()) return UsageError("option '--charset' requires an argument");
      if (!charset_usable(name)) return UsageError("unsupported character set: " + Quoted(name));
      invocation.charset = name;
    } else if (argument.starts_with("--")) {
      return UsageError("unrecognized option " + Quoted(argument));
    } else {
      return UsageError("invalid option -- " + Quoted(argument.substr(1, 1)));
    }
  }
  if (!invocation.numbers.empty()) invocation.action = Invocation::Action::kDrawNumbers;
  return invocation;
}

std::string HelpText(std::string_view line_end) { return Lines(kHelp, line_end); }

std::string VersionText(std::string_view line_end) {
  return "bracket " + std::string(kProgramVersion) + std::string(line_end) +
         Lines(kLicence, line_end);
}

std::string UsageErrorText(std::string_view problem, std::string_view line_end) {
  return "bracket: " + std::string(problem) + std::string(line_end) +
         "Try 'bracket --help' for more information." + std::string(line_end);
}

}  // namespace dialogue
