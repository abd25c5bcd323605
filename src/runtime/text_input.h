#pragma once

#include <cstdint>
#include <memory>

#include "runtime/byte_stream.h"

namespace runtime {

class TextOutput;

// Where a line ends. kCrOnly: at a CR (an LF right after it belongs to the line end; a lone LF
// does not end a line). kCrOrLf: also at a lone LF, for terminals that end a typed line with LF.
enum class LineRule { kCrOnly, kCrOrLf };

// A text input stream over a source. The end of input is the source's end, a failed read or the
// byte 0x1A; once reached it stays. A stream without a source (one that could not be opened)
// records 104 and reads as the end of input.
class TextInput {
 public:
  static constexpr size_t kBufferSize = size_t{64} * 1024;
  static constexpr int32_t kNotOpenCode = 104;
  static constexpr unsigned char kEndMarker = 0x1A;

  TextInput(ByteSource* source, LineRule line_rule);

  // Output that is delivered before this stream waits for more input.
  void Tie(TextOutput* output) { tied_ = output; }
  // Whether the input is typed on the terminal the tied output shows, which echoes it there.
  void SetEchoedOnTiedOutput(bool echoed) { echoed_ = echoed; }
  LineRule GetLineRule() const { return line_rule_; }
  // Whether the input has ended with the tied output's last text still on the terminal's
  // current line: nothing was written since the end came, and the end did not come right
  // after a line end whose echo moved to a new line.
  bool EndedOnOutputLine() const;

  // The next byte, or -1 at the end of input.
  int Peek() {
    if (position_ == size_ && !Fill()) return -1;
    const auto byte = static_cast<unsigned char>(buffer_[position_]);
    if (byte == kEndMarker) {
      ReachEndMarker();
      return -1;
    }
    return byte;
  }
  void Advance() { ++position_; }

 private:
  bool Fill();
  void ReachEndMarker();

  ByteSource* source_;
  LineRule line_rule_;
  TextOutput* tied_ = nullptr;
  bool tied_failed_ = false;  // the tied output's delivery failed, and that is still pending
  std::unique_ptr<char[]> buffer_;
  size_t position_ = 0;
  size_t size_ = 0;
  bool at_end_ = false;
  bool echoed_ = false;
  int last_read_byte_ = -1;  // the last byte of the last read that gave any
  uint64_t read_mark_ = 0;   // the tied output's count of bytes at that read
  uint64_t end_mark_ = 0;    // and when the end came
};

// Skips bytes of 0x20 or below, takes a token of at most 32 bytes above 0x20 and converts it.
// End of input before a token gives 0 with nothing recorded; an invalid token records 106.
int32_t ReadInteger(TextInput& input);

// Discards the rest of the line including its line end.
void SkipLine(TextInput& input);

inline constexpr size_t kMaxTokenLength = 32;
inline constexpr int32_t kInvalidNumberCode = 106;

}  // namespace runtime
