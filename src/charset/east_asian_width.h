#pragma once

namespace charset {

// The columns a terminal gives a character, by its East Asian Width: two for wide and fullwidth
// characters, `ambiguous_width` for the ambiguous ones (box drawing among them), one for the rest.
int CharacterWidth(char32_t code_point, int ambiguous_width);

// Whether a character's width depends on the terminal's setting for ambiguous characters.
bool IsAmbiguousWidth(char32_t code_point);

}  // namespace charset
