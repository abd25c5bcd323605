#include "runtime/text_input.h"

#include <optional>
#include <string>
#include <string_view>

#include "runtime/number_syntax.h"
#include "runtime/pending_io_result.h"
#include "runtime/text_output.h"

namespace runtime {

TextInput::TextInput(ByteSource* source, LineRule line_rule)
    : source_(source), line_rule_(line_rule), buffer_(new char[kBufferSize]) {}

bool TextInput::Fill() {
  if (at_end_) return false;
  // Output that cannot be delivered fails this statement anyway; waiting for input first could
  // wait for ever at a prompt nobody sees. That holds until the statement's check has taken the
  // failure. Any other pending result (a bad token) still lets the rest of the line be read.
  if (tied_ != nullptr) {
    if (!tied_->Flush()) {
      tied_failed_ = true;
    } else if (PendingIoResult() == 0) {
      tied_failed_ = false;
    }
    if (tied_failed_) return false;
  }
  if (source_ == nullptr) {
    RecordIoResult(kInputNotOpenCode);
    at_end_ = true;
    return false;
  }
  // What is there before the program waits was typed before the prompt it answers.
  bool typed_ahead = echo_.output_is_screen && echo_.same_terminal && source_->Ready();
  const ReadOutcome outcome = source_->Read(buffer_.get(), kBufferSize);
  typed_ahead = typed_ahead || outcome.unseen;
  position_ = 0;
  size_ = outcome.count;
  if (outcome.error != 0) RecordSystemError(outcome.error);
  if (outcome.error != 0 || outcome.count == 0) {
    size_ = 0;
    at_end_ = true;
    return false;
  }
  const std::string_view bytes(buffer_.get(), size_);
  if (tied_ != nullptr && echo_.output_is_screen && echo_.same_terminal && outcome.open_line &&
      echo_.echoes_keys) {
    // It stands after the prompt, where the keys that follow continue it.
    Show(bytes);
    tied_->Flush();
  }
  // A line typed ahead stood somewhere else on the screen, if the terminal showed it at all.
  chunk_unseen_ = echo_.output_is_screen &&
                  (!echo_.same_terminal || (echo_.echoes_keys && !echo_.echoes_when_read &&
                                            typed_ahead && !outcome.open_line));
  read_echoed_ =
      echo_.same_terminal && (echo_.echoes_when_read || (!typed_ahead && !outcome.open_line));
  // An echoed CR only goes back to the line's start; an LF goes on to a new line.
  read_ended_line_ = echo_.echoes_line_end && bytes.back() == '\n';
  read_mark_ = tied_ != nullptr ? tied_->BytesPut() : 0;
  return true;
}

void TextInput::ReachEndMarker() {
  at_end_ = true;
  size_ = position_;
}

bool TextInput::Ready() {
  return position_ < size_ || at_end_ || source_ == nullptr || source_->Ready();
}

void TextInput::Show(std::string_view bytes) {
  std::string shown(bytes);
  for (char& byte : shown) {
    if (byte < 0x20 || byte > 0x7E) byte = '?';
  }
  tied_->Put(shown);
}

void TextInput::TokenTaken(std::string_view token) {
  if (!token_unseen_ || tied_ == nullptr) return;
  token_unseen_ = false;
  Show(token);
  WriteLineEnd(*tied_);
}

bool TextInput::CursorAtLineStart() const {
  if (read_echoed_ && read_mark_ == tied_->BytesPut()) return read_ended_line_;
  return tied_->AtLineStart();
}

void TextInput::StartShownLine() {
  if (!echo_.output_is_screen || tied_ == nullptr || CursorAtLineStart()) return;
  WriteLineEnd(*tied_);
}

int32_t ReadInteger(TextInput& input) {
  int byte = input.Peek();
  while (byte >= 0 && byte <= 0x20) {
    input.Advance();
    byte = input.Peek();
  }
  if (byte < 0) return 0;

  input.TokenStarts();
  char token[kMaxTokenLength];
  size_t length = 0;
  while (byte > 0x20 && length < kMaxTokenLength) {
    token[length++] = static_cast<char>(byte);
    input.Advance();
    if (length < kMaxTokenLength) byte = input.Peek();
  }
  input.TokenTaken(std::string_view(token, length));
  const std::optional<int32_t> value = ParseIntegerToken(std::string_view(token, length));
  if (!value) {
    RecordIoResult(kInvalidNumberCode);
    return 0;
  }
  return *value;
}

void SkipLine(TextInput& input) {
  for (int byte = input.Peek(); byte >= 0; byte = input.Peek()) {
    input.Advance();
    if (byte == '\r') {
      if (input.Ready() && input.Peek() == '\n') input.Advance();
      return;
    }
    if (byte == '\n' && input.GetLineRule() == LineRule::kCrOrLf) return;
  }
}

}  // namespace runtime
