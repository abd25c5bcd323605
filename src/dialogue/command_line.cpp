#include "dialogue/command_line.h"

namespace dialogue {
namespace {

// Plain ASCII, one line of text each, so that every console shows them alike.
constexpr std::string_view kHelp[] = {
    "Usage: bracket",
    "  or:  bracket --help | --version",
    "",
    "Draw knockout brackets. bracket asks for a whole number n (its prompt, in",
    "Japanese, asks for n and notes that entering 1 ends the program), draws the",
    "bracket for the entrants 1 to n lying on its side, and asks again until the",
    "number entered is 1 or less. The range of entrants is halved again and again,",
    "the upper half taking the extra entrant of an odd count; each row starts with",
    "its path of halvings, S for an upper half and L for a lower one.",
    "",
    "Input: one number a line, decimal with an optional sign, or hexadecimal after",
    "$, x, X or 0x (at most eight significant digits). The rest of the line after",
    "the number is discarded. 1 or less, Ctrl+D on a terminal (Ctrl+Z on Windows)",
    "or the end of the input ends the program.",
    "",
    "Output: code page 932 (Shift_JIS) with CR LF line ends. A terminal of a UTF-8",
    "locale, and a Windows console of another code page, are shown the text",
    "converted, each box-drawing glyph kept two columns wide; LC_ALL=C shows a",
    "terminal the bytes unchanged. Pipes and files always get the code page 932",
    "bytes; read them with: iconv -f CP932 -t UTF-8",
    "",
    "Exit status: 0 after a normal end; 1 when a line holds something that is not a",
    "number, or reading or writing fails, with a report on standard output.",
    "",
    "  --help     show this help and exit",
    "  --version  show the version and exit",
};

constexpr std::string_view kProgramVersion = BRACKET_VERSION;
// Follows the line "bracket VERSION".
constexpr std::string_view kLicence[] = {
    "Copyright (c) 2026 the bracket developers",
    "License: MIT <https://opensource.org/licenses/MIT>",
    "This is free software: you are free to change and redistribute it.",
    "There is NO WARRANTY, to the extent permitted by law.",
};

template <size_t N>
std::string Lines(const std::string_view (&lines)[N], std::string_view line_end) {
  std::string text;
  for (const std::string_view line : lines) {
    text += line;
    text += line_end;
  }
  return text;
}

}  // namespace

std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv,
                                             std::string_view line_end) {
  if (argc < 2 || argv[1] == nullptr) return std::nullopt;
  const std::string_view first = argv[1];
  if (first == "--help") return Lines(kHelp, line_end);
  if (first == "--version") {
    return "bracket " + std::string(kProgramVersion) + std::string(line_end) +
           Lines(kLicence, line_end);
  }
  return std::nullopt;
}

}  // namespace dialogue
