#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/byte_stream.h"

namespace runtime {

// When held bytes reach the sink: at the end of each write statement, or when the buffer is
// full and whenever the stream is flushed (before the program waits for input, and at the end).
enum class Delivery { kEachStatement, kWhenFull };

// A text output stream over a sink. Failed deliveries record their code as the pending I/O
// result and drop the undelivered bytes, so nothing is ever sent twice. A stream without a sink
// (one that could not be opened) records kOutputNotOpenCode (103) for everything written to it.
class TextOutput {
 public:
  static constexpr size_t kBufferSize = size_t{64} * 1024;

  TextOutput(ByteSink* sink, Delivery delivery);

  void Put(std::string_view bytes);
  void PutSpaces(size_t count);
  // Ends a write statement.
  void EndWrite() {
    if (delivery_ == Delivery::kEachStatement) Flush();
  }
  // Delivers everything held; false when this delivery failed (its code is then pending).
  bool Flush();
  // Delivers everything held and closes the sink, recording a failure of either. Afterwards the
  // stream is one that could not be opened.
  void Close();

  // The free part of the buffer, and the count of bytes a bulk writer put there: written like
  // any other, they are dropped with kOutputNotOpenCode by a stream without a sink.
  char* FreeBegin() { return buffer_.get() + used_; }
  char* FreeEnd() { return buffer_.get() + kBufferSize; }
  void Filled(size_t count) {
    if (count == 0 || !Usable()) return;
    used_ += count;
    bytes_put_ += count;
    last_byte_ = buffer_[used_ - 1];
  }
  // How many bytes have been written to the stream so far, delivered or not.
  uint64_t BytesPut() const { return bytes_put_; }
  // Whether the last byte written ends a line, or (with nothing written yet) the screen's cursor
  // was not said to stand inside one.
  bool AtLineStart() const { return last_byte_ == '\n'; }
  void StartsInsideALine() { last_byte_ = ' '; }

 private:
  bool Usable();

  ByteSink* sink_;
  Delivery delivery_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  uint64_t bytes_put_ = 0;
  char last_byte_ = '\n';
};

// Width padding: when width exceeds the length, width - length spaces come first.
void WriteText(TextOutput& output, std::string_view bytes, int32_t width);
// The longest decimal of a 32-bit value: "-2147483648".
inline constexpr size_t kMaxDecimalLength = 11;
// Writes the value in decimal, with a minus sign when negative, ending just before `end`;
// returns where it begins.
char* FormatDecimal(int32_t value, char* end);
// The value in decimal, with a minus sign when negative and no fill.
void WriteInteger(TextOutput& output, int32_t value);
// CR LF, then the end of the statement.
void WriteLineEnd(TextOutput& output);
void EndWrite(TextOutput& output);

}  // namespace runtime
