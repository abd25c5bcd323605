#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/code_page_converter.h"
#include "runtime/byte_stream.h"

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
// columns wide: a fill follows it where the terminal shows it one column wide, and what the set
// cannot hold is one "?" per column. Each distinct character is converted once, on its first
// appearance, and shown from then on as it was then. Each write reaches the terminal in one
// piece (but for the write in which the width is measured); a lead byte at the end of a write is
// carried over to the next one. A failed write drops the rest of that write, carried byte
// included, so nothing is shown twice.
class RenderingSink : public runtime::ByteSink {
 public:
  // `ambiguous_width` is the columns the terminal gives East Asian ambiguous characters; with
  // a cursor to ask, it is measured on the first such character instead.
  RenderingSink(std::unique_ptr<runtime::ByteSink> terminal,
                std::shared_ptr<charset::CodePageConverter> charset, int ambiguous_width,
                CursorColumn* cursor = nullptr);
  runtime::WriteOutcome Write(const char* data, size_t size) override;
  int32_t Close() override;
  // The width used for ambiguous characters: as given, or as measured so far.
  int AmbiguousWidth() const { return ambiguous_width_; }
  // Sets it for what is written from now on, as measured elsewhere: characters seen before are
  // shown anew at that width.
  void SetAmbiguousWidth(int width);

 private:
  // How a character is shown: the converted bytes with their fill, or one "?" per byte. A
  // rendering longer than `bytes` lives in `long_shown_`, `bytes` holding its index, and `size`
  // is 0 for it as for one not seen yet. Short ones are copied whole, all of the struct, and the
  // copy is then cut to `size`.
  struct Glyph {
    enum Kind : uint8_t { kUnseen, kShort, kLong };
    static constexpr size_t kCapacity = 14;
    char bytes[kCapacity];
    uint8_t size;
    Kind kind;
  };
  static_assert(sizeof(Glyph) == 16);
  // The two-byte glyphs by the character's two bytes read as a little-endian number, the trail
  // byte high: the part for a trail byte never seen is never touched.
  static constexpr size_t kTwoByteGlyphs = size_t{1} << 16;
  // Tables taken zeroed from the system, whose untouched pages cost nothing.
  struct Free {
    void operator()(void* table) const;
  };

  // Four two-byte characters in a row, shown as their glyphs are, so that a run of them is
  // copied four at a time, all of the struct as a glyph is: found by their eight bytes, in a slot
  // that others may hash to.
  struct Quad {
    static constexpr size_t kCapacity = 23;
    char bytes[kCapacity];
    uint8_t size;
    uint64_t key;  // the eight bytes as they lie in memory; 0 in a slot not used yet
  };
  static_assert(sizeof(Quad) == 32);
  static constexpr int kQuadSlotBits = 12;
  static size_t QuadSlot(uint64_t key) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - kQuadSlotBits));
  }
  // Fills the slot for the four characters at `input` when all four are two-byte characters
  // whose short glyphs fit it together; whether it did.
  bool LearnQuad(const unsigned char* input, uint64_t key, Quad& quad);

  // Starts with no glyph seen: the tables zeroed.
  void ForgetGlyphs();
  // The glyph of a character: one byte, or a lead byte and any byte after it.
  Glyph& GlyphOf(unsigned char lead, unsigned char trail);
  std::string_view Bytes(const Glyph& glyph) const;
  // Shows the character at `start` the slow way: one seen before from its glyph, one seen for
  // the first time converted (on a terminal whose width is still to be measured, an ambiguous
  // one is measured on). False when a delivery failed, with `failure` set.
  bool ShowUncopied(const char* data, size_t start, size_t length, runtime::WriteOutcome* failure);
  // The character converted, or one "?" for each of its bytes; its code point when it converts.
  std::optional<char32_t> Converted(std::string_view character, std::string& shown);
  void Keep(std::string_view shown, Glyph& glyph);
  // Printable ASCII, CR and LF learnt at once: whether each of them is shown as itself.
  bool LearnPlainAscii();
  // Renders the characters from `i` to the last byte of the write, or up to a failed delivery.
  template <bool kPlainAscii>
  bool RenderFrom(const char* data, size_t& i, runtime::WriteOutcome* failure);
  // Keeps room for the rendering of `input` more bytes, whatever glyphs seen so far they are.
  void KeepRoom(size_t input);
  void Append(std::string_view bytes);
  // Sends what is rendered, the characters of the write's input up to `end`; on failure gives
  // how much of the write's input reached the terminal whole.
  bool Deliver(const char* data, size_t end, runtime::WriteOutcome* failure);
  // The end of the last character of the delivery, from `segment_start_` up to `end`, whose
  // rendering lies whole in its first `written` bytes.
  size_t InputShown(const char* data, size_t end, size_t written);

  std::unique_ptr<runtime::ByteSink> terminal_;
  std::shared_ptr<charset::CodePageConverter> charset_;
  int ambiguous_width_;
  CursorColumn* cursor_;  // set until the width is measured
  int carried_ = -1;      // a lead byte whose trail byte has not come yet
  int first_lead_ = -1;   // the carried lead byte that the current write's first byte ends
  size_t write_size_ = 0;
  // Whether printable ASCII, CR and LF are shown as they are; learnt on the first write.
  enum class Plain : uint8_t { kUnknown, kYes, kNo } plain_ascii_ = Plain::kUnknown;

  std::array<Glyph, 256> single_{};
  std::unique_ptr<Glyph[], Free> double_;
  std::unique_ptr<Quad[], Free> quads_;
  std::vector<std::string> long_shown_;
  size_t widest_ = 1;  // the longest short glyph seen

  std::string rendered_;  // the buffer; `used_` bytes of it are rendered and not yet delivered
  size_t used_ = 0;
  size_t segment_start_ = 0;  // where in the write's input the undelivered characters begin
  size_t segment_skip_ = 0;   // how much of the first one's rendering was shown already
};

}  // namespace terminal
