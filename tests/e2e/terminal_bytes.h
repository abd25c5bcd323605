#pragma once

#include <chrono>
#include <string>
#include <vector>

// What the program sends the test's terminals, and what such a terminal sends back and shows:
// the bytes the terminal tests expect.
namespace e2e {

// How the test's terminal answers the program's question about its width: box-drawing glyphs
// one column wide or two (wide characters two), every character one column wide (st started in
// the C locale), or no answer.
enum class Answer { kNarrow, kWide, kOneColumn, kNone };

// The environment of an xterm in a UTF-8 locale, the terminal these tests mostly run.
inline const std::vector<std::string> kUtf8Xterm = {"LANG=C.UTF-8", "TERM=xterm"};

// The probe glyph and the wide character in UTF-8, the set of the terminals these tests mostly
// run, and "ä", whose width tells whether a terminal decodes UTF-8.
inline const std::string kProbeGlyph = "┌";
inline const std::string kWideProbe = "Ａ";
inline const std::string kSetProbe = "\xC3\xA4";

// A question: the cursor saved, its position asked for before the first character and after
// each, then the device attributes as the end of the answers.
std::string Question(const std::vector<std::string>& characters);
// The question asked of a terminal whose locale names UTF-8: "ä", the glyph and the wide
// character.
std::string ProbeRequest();
// What follows the answers (or the end of the wait) where no character wrapped: the cursor put
// back and the characters erased.
inline const std::string kProbeErased =
    "\x1b"
    "8\x1b[K";
// The answers of a terminal whose cursor stood at `row`;`column` and moved by each of `moves`
// columns in turn, then its device attributes.
std::string Answers(const std::vector<int>& moves, int row = 3, int column = 1);
// The answers of a UTF-8 terminal to ProbeRequest.
std::string ProbeAnswer(Answer answer);
// And those of an xterm started in the C locale, which shows each byte: "Ã¤", "â" and "ï¼¡".
std::string EightBitAnswer();

// The question put first to a terminal whose locale names no set: "ä" alone. The answers of a
// terminal whose cursor moved `columns` over it: 1 on a UTF-8 terminal, 2 or 3 on one that
// shows each byte. And the question that follows once it decodes UTF-8, the glyph and the wide
// character, with a UTF-8 terminal's answers to it.
std::string SetRequest();
std::string SetAnswer(int columns);
std::string GlyphRequest();
std::string GlyphAnswer(Answer answer);

// Code page 932 text as a terminal of a set without any of its two-byte characters shows it:
// "??" for each.
std::string QuestionMarks(const std::string& cp932);
// Whether a byte of 0x80 or above stands in the bytes.
bool HasHighByte(const std::string& bytes);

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
