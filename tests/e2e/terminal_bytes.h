#pragma once

#include <chrono>
#include <string>

// What the program sends the test's terminals, and what such a terminal sends back and shows:
// the bytes the terminal tests expect.
namespace e2e {

// How the test's terminal answers the program's question about its width.
enum class Answer { kNarrow, kWide, kNone };

// The probe glyph in UTF-8, the set of the terminals these tests mostly run.
inline const std::string kProbeGlyph = "┌";

// The question: the cursor saved, its position asked for before and after the probe glyph, then
// the device attributes as the end of the answers.
std::string ProbeRequest(const std::string& glyph = kProbeGlyph);
// What follows the answers (or the end of the wait) where the glyph did not wrap: the cursor put
// back and the glyph erased.
inline const std::string kProbeErased =
    "\x1b"
    "8\x1b[K";
// The terminal's answers: two cursor positions, then its device attributes.
std::string ProbeAnswer(Answer answer);

// The question put first to a terminal whose locale names no set: "ä" in UTF-8 between the two
// cursor-position requests, erased as the glyph is. And the answers of a terminal whose cursor
// moved `columns` over it: 1 on a UTF-8 terminal, 2 or 3 on one that shows each byte.
std::string SetRequest();
std::string SetAnswer(int columns);

// Writes keys to the terminal's master side.
void Type(int master, const std::string& bytes);

// What the terminal is still sent until nothing has it open any more (or the time runs out).
std::string ReadRest(int master, std::chrono::milliseconds timeout);

// What a terminal with ECHO and ECHOCTL, ICRNL and no output processing shows of keys typed in
// canonical mode that edit nothing: Enter as LF, Ctrl+D (the end of file) as nothing, another
// control character as ^ and a letter.
std::string Echoed(const std::string& keys);

// The bracket for n on a UTF-8 terminal that shows box-drawing glyphs one column wide (each
// followed by its fill), and on one that shows them two columns wide.
std::string NarrowRows(int n);
std::string WideRows(int n);

// The failure report for a token that is not a number, as a UTF-8 terminal shows it, with the
// location taken from `shown` (checked for its form); a note when `shown` holds no report.
std::string ShownInvalidNumberReport(const std::string& shown);

}  // namespace e2e
