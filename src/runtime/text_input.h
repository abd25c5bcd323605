#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/byte_stream.h"

namespace runtime {

class TextOutput;

// How the screen that standard output shows relates to the input: whether the input is typed
// there, and what the terminal itself shows of what is typed.
struct InputEcho {
  bool output_is_screen = false;  // standard output is a terminal or console
  bool same_terminal = false;     // the input is typed on that terminal
  bool echoes_keys = false;       // it shows what is typed (ECHO)
  bool echoes_line_end = false;   // and moves to a new line at a line end (ECHO or ECHONL)
  bool echoes_when_read = false;  // it shows a line only when the program reads it (a console)
};

// A text input stream over a source. A line ends at a lone LF, at CR LF (one line end) or at a
// lone CR, on every platform, as text from editors, pipes and terminals ends it. The end of input
// is the source's end, a failed read or the byte 0x1A; once reached it stays. A stream without a
// source (one that could not be opened) records kInputNotOpenCode (104) and reads as the end of
// input.
class TextInput {
 public:
  static constexpr size_t kBufferSize = size_t{64} * 1024;
  static constexpr unsigned char kEndMarker = 0x1A;

  explicit TextInput(ByteSource* source);

  // Output that is delivered before this stream waits for more input.
  void Tie(TextOutput* output) { tied_ = output; }
  // What the screen of the tied output shows of this input.
  void SetEcho(const InputEcho& echo) { echo_ = echo; }

  // Whether Peek would give a byte or the end without waiting for the source.
  bool Ready();
  // What was read from the source and not taken yet; nothing once the input has ended.
  std::string_view Unread() const;
  // A token begins at the current byte; and it has been taken. A token that the screen did not
  // show after its prompt is shown there, with a line end: every token of input from elsewhere,
  // and one typed on that terminal before its prompt was written, when the terminal echoes.
  void TokenStarts() { token_unseen_ = chunk_unseen_; }
  void TokenTaken(std::string_view token);
  // Writes a line end on the tied output, as one write statement, when the screen's cursor
  // does not stand at a line start: after a prompt, or after a line the terminal showed
  // without its end.
  void StartShownLine();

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
  bool CursorAtLineStart() const;
  // Shows bytes on the tied output: printable ASCII and the space as they are, every other byte
  // as "?".
  void Show(std::string_view bytes);

  ByteSource* source_;
  TextOutput* tied_ = nullptr;
  bool tied_failed_ = false;  // the tied output's delivery failed, and that is still pending
  std::unique_ptr<char[]> buffer_;
  size_t position_ = 0;
  size_t size_ = 0;
  bool at_end_ = false;
  InputEcho echo_;
  // Whether the bytes of the last read stand nowhere after their prompt, so that the program
  // writes each token taken from them there.
  bool chunk_unseen_ = false;
  bool token_unseen_ = false;
  // Whether what the screen showed of the last read stands at its cursor, and whether that
  // ended a line.
  bool read_echoed_ = false;
  bool read_ended_line_ = false;
  uint64_t read_mark_ = 0;  // the tied output's count of bytes at that read
};

// Skips bytes of 0x20 or below, takes a token of at most 32 bytes above 0x20 and converts it.
// End of input before a token gives 0 with nothing recorded; an invalid token records
// kInvalidNumberCode (106).
int32_t ReadInteger(TextInput& input);

// Discards the rest of the line including its line end: an LF, a CR, or a CR and the LF right
// after it. After a CR it does not wait for the
// next byte: when none has come yet, the line has ended, and an LF that comes later is skipped
// by the next read as any byte of 0x20 or below is.
void SkipLine(TextInput& input);

inline constexpr size_t kMaxTokenLength = 32;

}  // namespace runtime
