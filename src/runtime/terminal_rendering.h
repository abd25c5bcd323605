#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/byte_stream.h"

namespace runtime {

// How a terminal of another character set shows code page 932 text: the platform's converter
// into the terminal's encoding, and the columns the terminal gives a character.
class TerminalCharset {
 public:
  virtual ~TerminalCharset() = default;
  // Appends one code page 932 character (a single byte, or a lead and a trail byte) in the
  // terminal's encoding and returns its code point; appends nothing and returns nothing when
  // the character does not convert.
  virtual std::optional<char32_t> Convert(std::string_view character, std::string& out) = 0;
  virtual int Width(char32_t code_point) = 0;
};

// Two for the East Asian wide and fullwidth characters, one for the rest: the width a terminal
// gives them where the platform has no wcwidth to ask.
int EastAsianWidth(char32_t code_point);

// The code page 932 character that follows a two-column character the terminal shows one
// column wide: the horizontal line that continues a box-drawing stroke running to the right
// edge ("─" light, "━" heavy), otherwise a space.
std::string_view FillAfter(char32_t code_point);

// Whether a byte starts a two-byte code page 932 character.
inline bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A sink that shows the program's code page 932 text on a terminal of another character set:
// each character converted, and each character that takes two columns on a code page 932
// console kept two columns wide by a fill. Each write reaches the terminal in one piece; a lead
// byte at the end of a write is carried over to the next one. A failed write drops the rest of
// that write, carried byte included, so nothing is shown twice.
class RenderingSink : public ByteSink {
 public:
  RenderingSink(std::unique_ptr<ByteSink> terminal, std::unique_ptr<TerminalCharset> charset);
  WriteOutcome Write(const char* data, size_t size) override;
  int32_t Close() override;

 private:
  void Render(std::string_view character);

  std::unique_ptr<ByteSink> terminal_;
  std::unique_ptr<TerminalCharset> charset_;
  std::string carried_;  // a lead byte whose trail byte has not come yet
  std::string rendered_;
  // For each character rendered in this write: where it ends in the input and in `rendered_`.
  std::vector<std::pair<size_t, size_t>> ends_;
};

}  // namespace runtime
