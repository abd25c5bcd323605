#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/byte_stream.h"
#include "runtime/code_page_converter.h"

namespace runtime {

// The code page 932 character that follows a two-column character the terminal shows one
// column wide: the horizontal line that continues a box-drawing stroke running to the right
// edge ("─" light, "━" heavy), otherwise a space.
std::string_view FillAfter(char32_t code_point);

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
  RenderingSink(std::unique_ptr<ByteSink> terminal, std::shared_ptr<CodePageConverter> charset,
                int ambiguous_width, CursorColumn* cursor = nullptr);
  WriteOutcome Write(const char* data, size_t size) override;
  int32_t Close() override;
  // The width used for ambiguous characters: as given, or as measured so far.
  int AmbiguousWidth() const { return ambiguous_width_; }
  // Sets it for what is written from now on, as measured elsewhere.
  void SetAmbiguousWidth(int width) {
    ambiguous_width_ = width;
    cursor_ = nullptr;
  }

 private:
  // Renders one character, ending at `input_end` of the current write; false when delivering
  // what came before it (to measure it) failed, with `failure` set.
  bool Render(std::string_view character, size_t input_end, WriteOutcome* failure);
  // Sends what is rendered; on failure gives how much of the write's input reached it whole.
  bool Deliver(WriteOutcome* failure);

  std::unique_ptr<ByteSink> terminal_;
  std::shared_ptr<CodePageConverter> charset_;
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
