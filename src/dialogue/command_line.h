#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dialogue {

// What the program prints instead of the dialogue when its first argument is --help or
// --version, with the given line end; nothing otherwise, for every other argument is left
// unread and changes nothing.
std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv,
                                             std::string_view line_end);

}  // namespace dialogue
