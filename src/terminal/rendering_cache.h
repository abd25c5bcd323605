#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace terminal {

// Whether a code page 932 byte starts a two-byte character, as a table: one load for each
// character shown.
inline constexpr std::array<bool, 256> kLeadByte = [] {
  std::array<bool, 256> lead{};
  for (int byte = 0; byte < 256; ++byte) {
    lead[byte] = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  }
  return lead;
}();

// The rendering cache of shown text: how each code page 932 character is shown, kept on its
// first appearance, and runs of four two-byte characters kept as one, so that a bracket's rows
// are copied rather than converted. What is kept holds for one set and one pair of widths; the
// sink that shows the text forgets it all when either changes. The lookups are defined here so
// that they inline into the sink's loop.
class RenderingCache {
 public:
  // How a character is shown: its bytes, the last `fill` of them its fill. `size` 0 is a
  // character not seen yet, or one whose rendering is longer than the bytes here, converted each
  // time. The sink copies all of the struct, a fixed size the compiler does in two moves, and
  // then counts only `size` of it.
  struct Glyph {
    static constexpr size_t kCapacity = 14;
    char bytes[kCapacity];
    uint8_t size;
    uint8_t fill;
  };
  static_assert(sizeof(Glyph) == 16);

  // Four two-byte characters in a row, shown as their glyphs are, copied as one as a glyph is:
  // found by their eight bytes, in a slot that others may hash to. `fill` is the last one's,
  // taken back when a line end follows. A bracket's rows are mostly such runs.
  struct Quad {
    static constexpr size_t kCapacity = 22;
    char bytes[kCapacity];
    uint8_t size;
    uint8_t fill;
    uint64_t key;  // the eight bytes as they lie in memory; 0 in a slot not used yet
  };
  static_assert(sizeof(Quad) == 32);

  RenderingCache() { Forget(); }

  // The glyph of a character, one byte or a lead byte and its trail byte: a single byte at its
  // own value, a two-byte one at the two read as a little-endian number, the trail byte high (a
  // lead byte is never a character of its own).
  Glyph& GlyphOf(unsigned char lead, unsigned char trail) {
    return glyphs_[kLeadByte[lead] ? size_t{lead} | size_t{trail} << 8 : size_t{lead}];
  }
  // The slot of the four two-byte characters whose eight bytes are `key`; theirs when its key
  // is `key`.
  Quad& QuadOf(uint64_t key) {
    return quads_[static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - kQuadSlotBits))];
  }
  // Fills the slot for the four characters at `input` when all four are two-byte characters
  // whose glyphs are kept and fit it together; whether it did.
  bool LearnQuad(const unsigned char* input, uint64_t key, Quad& quad);
  // Keeps a character's rendering, when it fits a glyph.
  void Keep(std::string_view character, std::string_view rendering, size_t fill);
  // The longest glyph kept: what a character seen before may take.
  size_t Widest() const { return widest_; }
  // Starts with no glyph seen: the tables zeroed.
  void Forget();

 private:
  static constexpr int kQuadSlotBits = 12;
  // Tables taken zeroed from the system, whose untouched pages cost nothing.
  struct Free {
    void operator()(void* table) const;
  };

  std::unique_ptr<Glyph[], Free> glyphs_;
  std::unique_ptr<Quad[], Free> quads_;
  size_t widest_ = 1;
};

}  // namespace terminal
