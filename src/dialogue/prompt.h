#pragma once

#include <string_view>

namespace dialogue {

// "n [1 を入れると終わり] ? " in code page 932: asks for n; entering 1 ends the program.
inline constexpr std::string_view kPrompt =
    "n [1 \x82\xF0\x93\xFC\x82\xEA\x82\xE9\x82\xC6\x8F"
    "I\x82\xED\x82\xE8] ? ";

}  // namespace dialogue
