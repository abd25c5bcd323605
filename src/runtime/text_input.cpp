#include "runtime/text_input.h"

#include <optional>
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
    RecordIoResult(kNotOpenCode);
    at_end_ = true;
    return false;
  }
  const ReadOutcome outcome = source_->Read(buffer_.get(), kBufferSize);
  position_ = 0;
  size_ = outcome.count;
  const uint64_t mark = tied_ != nullptr ? tied_->BytesPut() : 0;
  if (outcome.error != 0) RecordIoResult(outcome.error);
  if (outcome.error != 0 || outcome.count == 0) {
    size_ = 0;
    at_end_ = true;
    end_mark_ = mark;
    return false;
  }
  last_read_byte_ = static_cast<unsigned char>(buffer_[outcome.count - 1]);
  read_mark_ = mark;
  return true;
}

void TextInput::ReachEndMarker() {
  at_end_ = true;
  size_ = position_;
  end_mark_ = tied_ != nullptr ? tied_->BytesPut() : 0;
}

bool TextInput::EndedOnOutputLine() const {
  if (!at_end_ || tied_ == nullptr || tied_->BytesPut() != end_mark_) return false;
  const bool line_end_echoed =
      echoed_ && read_mark_ == end_mark_ && (last_read_byte_ == '\r' || last_read_byte_ == '\n');
  return !line_end_echoed;
}

int32_t ReadInteger(TextInput& input) {
  int byte = input.Peek();
  while (byte >= 0 && byte <= 0x20) {
    input.Advance();
    byte = input.Peek();
  }
  if (byte < 0) return 0;

  char token[kMaxTokenLength];
  size_t length = 0;
  while (byte > 0x20 && length < kMaxTokenLength) {
    token[length++] = static_cast<char>(byte);
    input.Advance();
    if (length < kMaxTokenLength) byte = input.Peek();
  }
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
      if (input.Peek() == '\n') input.Advance();
      return;
    }
    if (byte == '\n' && input.GetLineRule() == LineRule::kCrOrLf) return;
  }
}

}  // namespace runtime
