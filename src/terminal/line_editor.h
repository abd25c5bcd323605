#pragma once

#include <string>
#include <string_view>

namespace terminal {

// The keys a terminal's canonical mode edits a line with; -1 where a key is switched off.
struct EditingKeys {
  int erase = -1;         // VERASE: the character before it
  int kill = -1;          // VKILL: the whole line
  int word_erase = -1;    // VWERASE: the word before it
  int literal_next = -1;  // VLNEXT: takes the next key as it is
  int end_of_file = -1;   // VEOF: ends the line, and at a line start the input
  int end_of_line = -1;   // VEOL and VEOL2: extra line ends, kept in the line
  int end_of_line2 = -1;
  bool utf8 = false;  // IUTF8: an erase takes a whole UTF-8 character
};

// Edits keys typed while the terminal was out of canonical mode as canonical mode would have,
// so that the program reads what the terminal would have given it: finished lines, then the
// line still being typed, then (after an end of file at a line start) the end of input. Keys
// after that end are dropped.
class LineEditor {
 public:
  explicit LineEditor(const EditingKeys& keys) : keys_(keys) {}
  void Take(std::string_view keys);

  // The lines ended so far, each with its line end (a line ended by VEOF has none).
  const std::string& Finished() const { return finished_; }
  const std::string& Open() const { return open_; }
  bool Ended() const { return ended_; }

 private:
  void EraseCharacter();
  void EraseWord();

  EditingKeys keys_;
  std::string finished_;
  std::string open_;
  bool literal_ = false;
  bool ended_ = false;
};

}  // namespace terminal
