#pragma once

#include <string>

namespace testing_support {

// Readable UTF-8 pieces of the program's output, for building expected runs.
inline const std::string kAsk = "\r\nn [1 を入れると終わり] ? ";
inline const std::string kRows1 = "          1\r\n";
inline const std::string kRows2 =
    " S        ┌1\r\n"
    "          ┤\r\n"
    " L        └2\r\n";
inline const std::string kRows3 =
    " SS       ：┌1\r\n"
    " S        ┌┤\r\n"
    " SL       │└2\r\n"
    "          ┤\r\n"
    " L        └3\r\n";
inline const std::string kRows5 =
    " SSS      ：：┌1\r\n"
    " SS       ：┌┤\r\n"
    " SSL      ：│└2\r\n"
    " S        ┌┤\r\n"
    " SL       │└3\r\n"
    "          ┤\r\n"
    " LS       │┌4\r\n"
    " L        └┤\r\n"
    " LL       ：└5\r\n";
inline const std::string kRows6 =
    " SSS      ：：┌1\r\n"
    " SS       ：┌┤\r\n"
    " SSL      ：│└2\r\n"
    " S        ┌┤\r\n"
    " SL       │└3\r\n"
    "          ┤\r\n"
    " LSS      │：┌4\r\n"
    " LS       │┌┤\r\n"
    " LSL      ││└5\r\n"
    " L        └┤\r\n"
    " LL       ：└6\r\n";

// The bracket for 5 as a UTF-8 terminal shows it: each glyph that the terminal shows one column
// wide is followed by the fill that keeps it two columns wide, where more follows on its row.
inline const std::string kShownRows5 =
    " SSS      ：：┌─1\r\n"
    " SS       ：┌─┤\r\n"
    " SSL      ：│ └─2\r\n"
    " S        ┌─┤\r\n"
    " SL       │ └─3\r\n"
    "          ┤\r\n"
    " LS       │ ┌─4\r\n"
    " L        └─┤\r\n"
    " LL       ：└─5\r\n";

inline const std::string kShownRows3 =
    " SS       ：┌─1\r\n"
    " S        ┌─┤\r\n"
    " SL       │ └─2\r\n"
    "          ┤\r\n"
    " L        └─3\r\n";
inline const std::string kShownRows2 =
    " S        ┌─1\r\n"
    "          ┤\r\n"
    " L        └─2\r\n";

// The bracket for 5 in a set that cannot show box drawing: each glyph drawn as ASCII line art
// two columns wide, the second column where more follows on the row.
inline const std::string kLineArtRows5 =
    " SSS          .-1\r\n"
    " SS         .-+\r\n"
    " SSL        | `-2\r\n"
    " S        .-+\r\n"
    " SL       | `-3\r\n"
    "          +\r\n"
    " LS       | .-4\r\n"
    " L        `-+\r\n"
    " LL         `-5\r\n";

}  // namespace testing_support
