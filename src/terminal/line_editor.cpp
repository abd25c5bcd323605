#include "terminal/line_editor.h"

namespace terminal {
namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

// A control character as the terminal's line discipline counts one: ASCII's, not 0x80 to 0x9F.
bool IsControl(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value < 0x20 || value == 0x7F;
}

// A letter, digit or "_" as Linux's word erase takes one: ASCII's, and the letters of
// ISO-8859-1 (0xC0 to 0xFF but for the signs 0xD7 and 0xF7), which the lead byte of most UTF-8
// characters is too.
bool IsWordCharacter(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  if (value >= 0xC0) return value != 0xD7 && value != 0xF7;
  return (value >= '0' && value <= '9') || (value >= 'A' && value <= 'Z') ||
         (value >= 'a' && value <= 'z') || value == '_';
}

// A terminal's tab stops are eight columns apart.
constexpr size_t kTabWidth = 8;

}  // namespace

void LineEditor::Show(char byte, std::string* shown) const {
  if (keys_.echo.control && IsControl(byte) && byte != '\t') {
    *shown += '^';
    *shown += static_cast<char>(byte ^ 0x40);
  } else {
    *shown += byte;
  }
}

bool LineEditor::ErasesWordAt(char byte, bool& in_word) const {
  const bool word = keys_.alnum_words ? IsWordCharacter(byte) : !IsBlank(byte);
  if (word) {
    in_word = true;
  } else if (in_word) {
    return false;
  }
  return true;
}

void LineEditor::Erase(int key, std::string* shown) {
  if (open_.empty()) return;
  const bool echoes = Echoes(shown);
  if (key == keys_.kill) {
    const KeyEcho& echo = keys_.echo;
    // Only all three of ECHOE, ECHOK and ECHOKE take the line off the screen.
    if (!(echo.erase && echo.kill_line_end && echo.kill_erase)) {
      open_.clear();
      if (echoes) {
        Show(static_cast<char>(key), shown);
        if (echo.kill_line_end) *shown += '\n';
      }
      return;
    }
  }
  const bool one = key == keys_.erase;
  bool in_word = false;
  while (!open_.empty()) {
    size_t start = open_.size() - 1;
    while (keys_.utf8 && start > 0 && IsContinuation(open_[start])) --start;
    // Continuation bytes alone at the line's start are not erased in part.
    if (keys_.utf8 && IsContinuation(open_[start])) break;
    const char character = open_[start];
    if (key == keys_.word_erase && !ErasesWordAt(character, in_word)) break;
    open_.resize(start);
    if (echoes) {
      if (one && !keys_.echo.erase) {
        Show(static_cast<char>(key), shown);
      } else if (character == '\t') {
        // Back to the tab stop before it, counted from the tab before it or the line's start:
        // where the line started on the screen is not known, and taken to be a tab stop.
        size_t columns = 0;
        for (size_t i = open_.size(); i > 0 && open_[i - 1] != '\t'; --i) {
          if (IsControl(open_[i - 1])) {
            if (keys_.echo.control) columns += 2;
          } else if (!keys_.utf8 || !IsContinuation(open_[i - 1])) {
            ++columns;
          }
        }
        shown->append(kTabWidth - columns % kTabWidth, '\b');
      } else {
        // A control character shown as ^ and a letter takes two columns, one shown as it is
        // none.
        const int erased = !IsControl(character) ? 1 : keys_.echo.control ? 2 : 0;
        for (int i = 0; i < erased; ++i) *shown += "\b \b";
      }
    }
    if (one) break;
  }
}

void LineEditor::EndLine(std::string_view end, bool shown) {
  lines_.push_back({open_ + std::string(end), open_keys_, shown});
  open_.clear();
  open_keys_.clear();
}

void LineEditor::TakeKey(char byte, std::string* shown) {
  if (ended_) {
    after_end_ += byte;
    return;
  }
  const int key = static_cast<unsigned char>(byte);
  const bool echoes = Echoes(shown);
  open_keys_ += byte;
  if (!keys_.canonical || literal_) {
    literal_ = false;
    open_ += byte;
    // Out of canonical mode a line end is shown as one; taken literally, as ^J.
    if (echoes && !keys_.canonical && byte == '\n') {
      *shown += '\n';
    } else if (echoes) {
      Show(byte, shown);
    }
    return;
  }
  // In the order in which the terminal's line discipline looks for them.
  if (key == keys_.erase || key == keys_.kill || key == keys_.word_erase) {
    Erase(key, shown);
  } else if (key == keys_.literal_next) {
    literal_ = true;
    if (echoes && keys_.echo.control) *shown += "^\b";
  } else if (key == keys_.reprint && keys_.echo.keys) {
    if (echoes) {
      Show(byte, shown);
      *shown += '\n';
      for (const char typed : open_) Show(typed, shown);
    }
  } else if (byte == '\n') {
    if (shown != nullptr && (keys_.echo.keys || keys_.echo.line_end)) *shown += '\n';
    EndLine("\n", shown != nullptr);
  } else if (key == keys_.end_of_file) {
    if (open_.empty()) {
      ended_ = true;
      end_keys_ = std::move(open_keys_);
      open_keys_.clear();
    } else {
      EndLine("", shown != nullptr);
    }
  } else if (key == keys_.end_of_line || key == keys_.end_of_line2) {
    if (echoes) Show(byte, shown);
    EndLine(std::string_view(&byte, 1), shown != nullptr);
  } else {
    open_ += byte;
    if (echoes) Show(byte, shown);
  }
}

void LineEditor::Take(std::string_view keys, std::string* shown) {
  for (const char byte : keys) TakeKey(byte, shown);
  // Out of canonical mode what came is there to be read at once.
  if (!keys_.canonical && !open_.empty()) EndLine("", shown != nullptr);
}

void LineEditor::TakeShowingUpToALine(std::string_view keys, std::string& shown) {
  for (const char byte : keys) TakeKey(byte, lines_.empty() ? &shown : nullptr);
  if (!keys_.canonical && !open_.empty()) EndLine("", lines_.empty());
}

std::string LineEditor::Finished() const {
  std::string finished;
  for (const Line& line : lines_) finished += line.text;
  return finished;
}

void LineEditor::TakeOpen() {
  open_.clear();
  open_keys_.clear();
}

std::string LineEditor::ShownOpen() const {
  std::string shown;
  if (!keys_.echo.keys) return shown;
  for (const char byte : open_) Show(byte, &shown);
  if (literal_ && keys_.echo.control) shown += "^\b";
  return shown;
}

std::string LineEditor::Untaken() const {
  std::string keys;
  for (const Line& line : lines_) keys += line.keys;
  keys += open_keys_;
  if (!end_taken_) keys += end_keys_;
  keys += after_end_;
  return keys;
}

void LineEditor::Clear() {
  lines_.clear();
  TakeOpen();
  literal_ = false;
  ended_ = false;
  end_taken_ = false;
  end_keys_.clear();
  after_end_.clear();
}

}  // namespace terminal
