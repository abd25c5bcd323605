#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/byte_stream.h"

namespace runtime {

// The platform's converter from code page 932 into the character set a terminal or a file is
// shown in.
class TerminalCharset {
 public:
  virtual ~TerminalCharset() = default;
  // Appends one code page 932 character (a single byte, or a lead and a trail byte) in the
  // target set and returns its code point; appends nothing and returns nothing when the
  // character does not convert or the set cannot hold it.
  virtual std::optional<char32_t> Convert(std::string_view character, std::string& out) = 0;
};

// Whether a converter's set can stand in for ASCII on a terminal: printable ASCII, CR and LF
// convert to themselves, and nothing it writes for other characters shifts into another state.
bool IsAsciiCompatible(TerminalCharset& charset);

// The code page 932 character that follows a two-column character the terminal shows one
// column wide: the horizontal line that continues a box-drawing stroke running to the right
// edge ("─" light, "━" heavy), otherwise a space.
std::string_view FillAfter(char32_t code_point);

// Whether a byte starts a two-byte code page 932 character.
inline bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A console that tells the column its cursor stands in, so that the width it gives ambiguous
// characters can be measured on the first one written.
class CursorColumn {
 public:
  virtual ~CursorColumn() = default;
  virtual std::optional<int> Column() = 0;
};

// A sink that shows the program's code page 932 text in another character set: each character
// converted, and each character that takes two columns on a code page 932 console kept two
// columns wide: a fill follows it where the terminal shows it one column wide, and what the set
// cannot hold is one "?" per column. Each write reaches the terminal in one piece (but for the
// write in which the width is measured); a lead byte at the end of a write is carried over to
// the next one. A failed write drops the rest of that write, carried byte included, so nothing
// is shown twice.
class RenderingSink : public ByteSink {
 public:
  // `ambiguous_width` is the columns the terminal gives East Asian ambiguous characters; with
  // a cursor to ask, it is measured on the first such character instead.
  RenderingSink(std::unique_ptr<ByteSink> terminal, std::unique_ptr<TerminalCharset> charset,
                int ambiguous_width, CursorColumn* cursor = nullptr);
  WriteOutcome Write(const char* data, size_t size) override;
  int32_t Close() override;
  // The width used for ambiguous characters: as given, or as measured so far.
  int AmbiguousWidth() const { return ambiguous_width_; }

 private:
  // Renders one character, ending at `input_end` of the current write; false when delivering
  // what came before it (to measure it) failed, with `failure` set.
  bool Render(std::string_view character, size_t input_end, WriteOutcome* failure);
  // Sends what is rendered; on failure gives how much of the write's input reached it whole.
  bool Deliver(WriteOutcome* failure);

  std::unique_ptr<ByteSink> terminal_;
  std::unique_ptr<TerminalCharset> charset_;
  int ambiguous_width_;
  CursorColumn* cursor_;  // set until the width is measured
  std::string carried_;   // a lead byte whose trail byte has not come yet
  std::string rendered_;
  size_t delivered_input_ = 0;  // of the current write, in earlier deliveries
  // For each character rendered and not yet delivered: where it ends in the input and in
  // `rendered_`.
  std::vector<std::pair<size_t, size_t>> ends_;
};

}  // namespace runtime
