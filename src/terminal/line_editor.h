#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace terminal {

// What a terminal's canonical mode shows of the keys typed on it: its echo flags.
struct KeyEcho {
  bool keys = false;           // ECHO: each key as it is typed, and the editing
  bool line_end = false;       // ECHONL: the line end, also without ECHO
  bool erase = false;          // ECHOE: an erase takes the character off the screen
  bool kill_line_end = false;  // ECHOK: a line end after the kill key
  bool kill_erase = false;     // ECHOKE: with ECHOE and ECHOK, a kill takes the line off the screen
  bool control = false;        // ECHOCTL: a control character as ^ and a letter
};

// The keys a terminal's canonical mode edits a line with; -1 where a key is switched off.
struct EditingKeys {
  int erase = -1;         // VERASE: the character before it
  int kill = -1;          // VKILL: the whole line
  int word_erase = -1;    // VWERASE: the word before it
  int literal_next = -1;  // VLNEXT: takes the next key as it is
  int reprint = -1;       // VREPRINT: shows the line again (with ECHO)
  int end_of_file = -1;   // VEOF: ends the line, and at a line start the input
  int end_of_line = -1;   // VEOL and VEOL2: extra line ends, kept in the line
  int end_of_line2 = -1;
  bool utf8 = false;  // IUTF8: an erase takes a whole UTF-8 character
  // A word is letters, digits and "_" (Linux's word erase), not all but blanks.
  bool alnum_words = false;
  bool canonical = true;  // ICANON; without it each key is passed on as it is
  KeyEcho echo;
};

// Edits keys typed while the terminal was out of canonical mode as canonical mode would have,
// so that the program reads what the terminal would have given it: finished lines, then the
// line still being typed, then (after an end of file at a line start) the end of input; and
// shows them as the terminal's echo would have. The keys as typed are kept for what has not been
// taken, to be given back to the terminal.
class LineEditor {
 public:
  explicit LineEditor(const EditingKeys& keys = {}) : keys_(keys) {}
  void SetKeys(const EditingKeys& keys) { keys_ = keys; }
  // Takes keys as they were typed; appends to `shown`, when given, what the terminal's echo
  // would have shown of them.
  void Take(std::string_view keys, std::string* shown = nullptr);
  // As Take, showing the keys only while no finished line waits to be taken: those after it are
  // shown when the program reads them, after the prompt that the waiting line's answer ends with.
  void TakeShowingUpToALine(std::string_view keys, std::string& shown);

  // The lines ended and not taken, each with its line end (a line ended by VEOF has none).
  bool HasLine() const { return !lines_.empty(); }
  const std::string& FirstLine() const { return lines_.front().text; }
  // Whether the first line was shown as it was typed, its end included.
  bool FirstShown() const { return lines_.front().shown; }
  void TakeLine() { lines_.pop_front(); }
  std::string Finished() const;  // all of them, joined
  const std::string& Open() const { return open_; }
  // The open line is taken as it stands: the keys after it continue it.
  void TakeOpen();
  // Whether an end of file came at a line start; keys after it are kept as typed, unedited.
  bool Ended() const { return ended_; }
  void TakeEnd() { end_taken_ = true; }
  // What the echo shows of the open line, as if its keys had been typed with nothing erased.
  std::string ShownOpen() const;
  // The keys as typed of all that has not been taken: the lines, the open line, the end and the
  // keys after it.
  std::string Untaken() const;
  // Forgets all that has not been taken, given back to the terminal, and starts anew.
  void Clear();

 private:
  struct Line {
    std::string text;
    std::string keys;  // as typed
    bool shown = false;
  };
  void TakeKey(char byte, std::string* shown);
  void EndLine(std::string_view end, bool shown);
  // Erases back for VERASE, VKILL or VWERASE, showing it as the echo does.
  void Erase(int key, std::string* shown);
  bool ErasesWordAt(char byte, bool& in_word) const;
  void Show(char byte, std::string* shown) const;
  bool Echoes(const std::string* shown) const { return shown != nullptr && keys_.echo.keys; }

  EditingKeys keys_;
  std::deque<Line> lines_;
  std::string open_;
  std::string open_keys_;
  bool literal_ = false;
  bool ended_ = false;
  bool end_taken_ = false;
  std::string end_keys_;   // as typed, up to the end of file at a line start
  std::string after_end_;  // typed after it
};

}  // namespace terminal
