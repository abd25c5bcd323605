#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "charset/code_page_converter.h"
#include "charset/line_art.h"
#include "runtime/byte_stream.h"
#include "terminal/rendering_cache.h"

namespace terminal {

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
// columns wide: a fill follows it where the terminal shows it one column wide and more follows
// on its row (a fill owed at the end of a write waits for the next one: a line end drops it),
// and what the set cannot hold is one "?" per column. Where the set cannot show box drawing, the
// characters of `line_art` are drawn as its ASCII instead. Each distinct character is converted
// once, on its first appearance, and shown from then on as it was then. Each write reaches the
// terminal in one piece (but for the write in which the width is measured); a lead byte at the
// end of a write is carried over to the next one. A failed write drops the rest of that write,
// carried byte and owed fill included, so nothing is shown twice.
class RenderingSink : public runtime::ByteSink {
 public:
  // `ambiguous_width` is the columns the terminal gives East Asian ambiguous characters; with
  // a cursor to ask, it is measured on the first such character instead.
  RenderingSink(std::unique_ptr<runtime::ByteSink> terminal,
                std::shared_ptr<charset::CodePageConverter> charset, int ambiguous_width,
                CursorColumn* cursor = nullptr, std::span<const charset::LineArt> line_art = {});
  runtime::WriteOutcome Write(const char* data, size_t size) override;
  int32_t Close() override;
  // The width used for ambiguous characters: as given, or as measured so far.
  int AmbiguousWidth() const { return ambiguous_width_; }
  // Sets it for what is written from now on, as measured elsewhere: characters seen before are
  // shown anew at that width.
  void SetAmbiguousWidth(int width);
  // Sets the columns the terminal gives wide and fullwidth characters, two until measured: one
  // where it shows every character one column wide, and then each is followed by a fill as a
  // narrow ambiguous one is. Characters seen before are shown anew at that width.
  void SetWideWidth(int width);
  // Shows what is written from now on in another set, as learnt of the terminal: characters seen
  // before are shown anew in it, as line art where it cannot show box drawing.
  void SetCharset(std::shared_ptr<charset::CodePageConverter> charset);

 private:
  // What keeps the shown text fast (a large bracket into /dev/null at more than half the speed
  // of the program's own bytes, bench/run.py; each of the three below, taken out alone, costs
  // more than that allows): the glyphs kept in the rendering cache, copied at a fixed size, runs
  // of four two-byte characters copied as one, and printable ASCII tested and copied eight bytes
  // at a time. Copies of a fixed size write past what they count, so the buffer keeps room after
  // its end (KeepRoom).
  //
  // A character's rendering as it is made, before it is kept.
  struct Rendering {
    std::string bytes;
    size_t fill = 0;
    std::optional<char32_t> code_point;  // when it converts
  };

  // Takes the set's line art and whether it keeps ASCII as it is.
  void UseCharset();
  // The character converted, with its fill at the width in use, or its line art; one "?" a byte
  // when it does not convert.
  Rendering Render(std::string_view character);
  // Shows a character seen for the first time, or one too long to keep: rendered, and kept when
  // it fits.
  void ShowNew(std::string_view character, size_t input_left);

  // Renders and delivers a write at the width in use.
  runtime::WriteOutcome WriteAtWidth(const char* data, size_t size);
  // Renders the characters from `i` up to the write's last byte, or to the last byte when it is
  // a lead byte.
  template <bool kPlainAscii>
  void RenderFrom(const unsigned char* input, size_t& i);
  // The first character of the write whose width is to be measured, by where it starts and ends
  // (0 and 1 for one the carried lead byte starts), when there is one.
  std::optional<std::pair<size_t, size_t>> FirstToMeasure(const char* data, size_t size);
  // A write in which the width is measured on the character from `start` to `end`: the text
  // before it, it alone, then the rest.
  runtime::WriteOutcome WriteMeasuring(const char* data, size_t size, size_t start, size_t end);
  // The end of the last character of the write whose rendering reached the terminal whole in the
  // first `written` bytes of the delivery.
  size_t InputShown(const unsigned char* input, size_t written);
  // Drops what a failed write left: the carried byte and the owed fill.
  runtime::WriteOutcome Failed(size_t written, int32_t error);
  // Keeps room for the rendering of `input` more bytes, whatever glyphs seen so far they are.
  void KeepRoom(size_t input);
  void Append(std::string_view bytes);

  std::unique_ptr<runtime::ByteSink> terminal_;
  std::shared_ptr<charset::CodePageConverter> charset_;
  int ambiguous_width_;
  int wide_width_ = 2;
  CursorColumn* cursor_;  // set until the width is measured
  std::span<const charset::LineArt> line_art_given_;
  std::span<const charset::LineArt> line_art_;  // empty where the set shows box drawing
  // Whether printable ASCII, CR and LF are shown as they are, as in every set of a POSIX
  // terminal (not in the UTF-16 of a Windows console).
  bool plain_ascii_ = false;
  // A lead byte whose trail byte has not come yet: a full output buffer is delivered wherever
  // it ends, in the middle of a character too.
  int carried_ = -1;
  int first_lead_ = -1;  // the carried lead byte that the current write's first byte ends
  size_t write_size_ = 0;

  RenderingCache cache_;  // for the set and the widths in use

  // The buffer: `used_` bytes of it are rendered and not yet delivered. Between writes it holds
  // only the fill owed after the last character shown, `owed_fill_` bytes; in a write,
  // `owed_fill_` is the fill at the end of what is rendered so far.
  std::string rendered_;
  size_t used_ = 0;
  size_t owed_fill_ = 0;
  size_t lead_in_ = 0;            // the fill owed from before, at the start of the current delivery
  bool lead_in_reached_ = false;  // whether a failed delivery got as far as the end of it
};

}  // namespace terminal
