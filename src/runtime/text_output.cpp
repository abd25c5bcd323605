/*
 * Gathers written text in a fixed buffer and hands it to the sink in larger pieces. The formatting
 * functions all end in Put or PutSpaces, which keep the fill level, byte total and last byte in
 * step; Flush empties the buffer, and the delivery mode decides whether the end of a statement
 * calls it. Failures become the pending I/O result.
 */
#include "runtime/text_output.h"

#include <algorithm>
#include <cstring>

#include "runtime/pending_io_result.h"

namespace runtime {

TextOutput::TextOutput(ByteSink* sink, Delivery delivery)
    : sink_(sink), delivery_(delivery), buffer_(new char[kBufferSize]) {}

bool TextOutput::Usable() {
  if (sink_ != nullptr) return true;
  RecordIoResult(kOutputNotOpenCode);
  return false;
}

void TextOutput::Put(std::string_view bytes) {
  if (!Usable() || bytes.empty()) return;
  bytes_put_ += bytes.size();
  last_byte_ = bytes.back();
  while (!bytes.empty()) {
    // The result can be ignored: with a sink present, Flush empties the buffer even on failure, so
    // there is room again and the loop ends.
    if (used_ == kBufferSize) Flush();
    const size_t count = std::min(bytes.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
  }
}

void TextOutput::PutSpaces(size_t count) {
  if (!Usable() || count == 0) return;
  bytes_put_ += count;
  last_byte_ = ' ';
  while (count > 0) {
    if (used_ == kBufferSize) Flush();
    const size_t run = std::min(count, kBufferSize - used_);
    std::memset(buffer_.get() + used_, ' ', run);
    used_ += run;
    count -= run;
  }
}

bool TextOutput::Flush() {
  // Holding nothing counts as success, even without a sink.
  if (used_ == 0) return true;
  if (!Usable()) return false;
  const WriteOutcome outcome = sink_->Write(buffer_.get(), used_);
  used_ = 0;
  if (outcome.error == 0) return true;
  RecordSystemError(outcome.error);
  return false;
}

void TextOutput::Close() {
  if (sink_ == nullptr) return;
  Flush();
  const int32_t error = sink_->Close();
  sink_ = nullptr;
  if (error != 0) RecordSystemError(error);
}

void WriteText(TextOutput& output, std::string_view bytes, int32_t width) {
  // The sign is tested first because a negative width cast to size_t would be huge. Width 5 with
  // "abc" gives 2 spaces.
  if (width > 0 && static_cast<size_t>(width) > bytes.size()) {
    output.PutSpaces(static_cast<size_t>(width) - bytes.size());
  }
  output.Put(bytes);
}

char* FormatDecimal(int32_t value, char* end) {
  char* start = end;
  // Work on the magnitude as unsigned so that -2147483648 is written in full.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // Digits are stored backwards from `end`, 120 as 0, 2, 1; testing last lets 0 give one digit.
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--start = '-';
  return start;
}

void WriteInteger(TextOutput& output, int32_t value) {
  char digits[kMaxDecimalLength];
  char* end = digits + sizeof digits;
  const char* start = FormatDecimal(value, end);
  output.Put(std::string_view(start, static_cast<size_t>(end - start)));
}

void WriteLineEnd(TextOutput& output) {
  output.Put("\r\n");
  output.EndWrite();
}

void EndWrite(TextOutput& output) { output.EndWrite(); }

}  // namespace runtime
