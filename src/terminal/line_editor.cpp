#include "terminal/line_editor.h"

namespace terminal {
namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

}  // namespace

void LineEditor::EraseCharacter() {
  while (!open_.empty()) {
    const char last = open_.back();
    open_.pop_back();
    if (!keys_.utf8 || !IsContinuation(last)) return;
  }
}

void LineEditor::EraseWord() {
  while (!open_.empty() && IsBlank(open_.back())) open_.pop_back();
  while (!open_.empty() && !IsBlank(open_.back())) open_.pop_back();
}

void LineEditor::Take(std::string_view keys) {
  for (const char byte : keys) {
    if (ended_) return;
    const int key = static_cast<unsigned char>(byte);
    if (literal_) {
      literal_ = false;
      open_ += byte;
      continue;
    }
    if (key == keys_.literal_next) {
      literal_ = true;
    } else if (key == keys_.erase) {
      EraseCharacter();
    } else if (key == keys_.kill) {
      open_.clear();
    } else if (key == keys_.word_erase) {
      EraseWord();
    } else if (key == keys_.end_of_file) {
      if (open_.empty()) ended_ = true;
      finished_ += open_;
      open_.clear();
    } else if (byte == '\n' || key == keys_.end_of_line || key == keys_.end_of_line2) {
      finished_ += open_;
      finished_ += byte;
      open_.clear();
    } else {
      open_ += byte;
    }
  }
}

}  // namespace terminal
