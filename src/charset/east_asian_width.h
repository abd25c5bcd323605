#pragma once

namespace charset {

// The columns a terminal gives a character, by its East Asian Width: `wide_width` for wide and
// fullwidth characters (two, but for a terminal that shows every character one column wide),
// `ambiguous_width` for the ambiguous ones (box drawing among them), one for the rest.
int CharacterWidth(char32_t code_point, int ambiguous_width, int wide_width = 2);

// Whether a character's width depends on the terminal's setting for ambiguous characters.
bool IsAmbiguousWidth(char32_t code_point);

}  // namespace charset
