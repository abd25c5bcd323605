#pragma once

#include <string_view>

namespace dialogue {

// The text of --help, a line each: plain ASCII, so that every console shows it alike, at most
// 24 lines of at most 79 columns. The manual page holds the details.
inline constexpr std::string_view kHelp[] = {
    "Usage: bracket [OPTION]... [N]...",
    "Draw knockout brackets for the entrants 1 to N, lying on their side.",
    "",
    "      --charset=NAME      write the text in character set NAME (UTF-8, EUC-JP,",
    "                          ..., or locale: the locale's own), each character",
    "                          as wide as on code page 932",
    "      --ambiguous-width=narrow|wide",
    "                          how wide the viewer shows box-drawing glyphs; the",
    "                          terminal is then not asked",
    "      --line-end=lf|crlf  end the lines in pipes and files with LF, or with",
    "                          CR LF (the default)",
    "  -h, --help              display this help and exit",
    "      --version           output version information and exit",
    "",
    "With N, draw the bracket for each N and read no input.  Without, ask for n,",
    "one number a line, and draw each bracket, until n is 1 or less.",
    "Pipes and files get code page 932 (Shift_JIS) with CR LF line ends, unless",
    "the options say otherwise; a terminal or console is shown the text in its own",
    "character set.",
    "",
    "Exit status: 0 if OK; 1 if a line is not a number, or reading or writing",
    "fails, with a report; 2 for a usage error.",
    "",
    "Full documentation: man bracket",
};

}  // namespace dialogue
