#include "terminal/terminal_rendering.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "charset/east_asian_width.h"

namespace terminal {
namespace {

// The right arm of each box-drawing character from U+2500 to U+254B, which holds all of code
// page 932's: '-' none, 'l' light, 'h' heavy (from the characters' Unicode names).
constexpr std::string_view kRightArms =
    "lh--lh--lh--lhlh----lhlh----lhlllhhh--------llhhllhhllhhllhhllhhllllhlhhhlhh";
constexpr char32_t kFirstBoxDrawing = 0x2500;

constexpr std::string_view kLightHorizontal = "\x84\x9F";  // "─"
constexpr std::string_view kHeavyHorizontal = "\x84\xAA";  // "━"
constexpr std::string_view kSpace = " ";
constexpr std::string_view kReplacement = "?";  // one for each column of what does not convert

// Printable ASCII, CR and LF: copied as they are wherever the set keeps them so.
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kLastPrintable = 0x7E;

bool IsLineEnd(unsigned char byte) { return byte == '\r' || byte == '\n'; }

bool IsPlain(unsigned char byte) {
  return static_cast<unsigned char>(byte - kFirstPrintable) <= kLastPrintable - kFirstPrintable ||
         IsLineEnd(byte);
}

// A character of a write from `position`: the lead byte carried from the write before
// (`carried`, -1 for none) with the write's first byte, a lead byte with the byte after it, or a
// byte alone. `taken` is how many of the write's bytes it takes: 0 for a lead byte that ends the
// write, whose trail byte comes with the next one.
struct WriteCharacter {
  char bytes[2];
  size_t size;
  size_t taken;
  std::string_view View() const { return {bytes, size}; }
  unsigned char Lead() const { return static_cast<unsigned char>(bytes[0]); }
  unsigned char Trail() const { return static_cast<unsigned char>(bytes[1]); }
};

WriteCharacter CharacterAt(const unsigned char* input, size_t size, size_t position, int carried) {
  const char byte = static_cast<char>(input[position]);
  if (position == 0 && carried >= 0) return {{static_cast<char>(carried), byte}, 2, 1};
  if (!kLeadByte[input[position]]) return {{byte, 0}, 1, 1};
  if (position + 1 == size) return {{byte, 0}, 1, 0};
  return {{byte, static_cast<char>(input[position + 1])}, 2, 2};
}

// Eight bytes, the first one lowest.
uint64_t LoadLittleEndian(const unsigned char* bytes) {
  uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, bytes, sizeof word);
  } else {
    for (int i = 7; i >= 0; --i) word = word << 8 | bytes[i];
  }
  return word;
}

// The high bit of each byte of the word that IsPlain does not take. Each byte is worked on in
// its low seven bits, where no sum carries into the next one. Labels, numbers and line ends are
// then tested and copied eight bytes at a time, up to the first byte that is not plain.
uint64_t NotPlain(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighBits = 0x80 * kOnes;
  constexpr uint64_t kLowBits = 0x7F * kOnes;
  const uint64_t low = word & kLowBits;
  const auto nonzero = [low](uint64_t bits) { return ((low ^ bits) + kLowBits) | (low ^ bits); };
  const uint64_t printable = (low + (0x80 - kFirstPrintable) * kOnes) & ~(low + kOnes);
  const uint64_t line_end = ~nonzero('\r' * kOnes) | ~nonzero('\n' * kOnes);
  return (word | ~(printable | line_end)) & kHighBits;
}

}  // namespace

std::string_view FillAfter(char32_t code_point) {
  if (code_point < kFirstBoxDrawing || code_point - kFirstBoxDrawing >= kRightArms.size()) {
    return kSpace;
  }
  switch (kRightArms[code_point - kFirstBoxDrawing]) {
    case 'l':
      return kLightHorizontal;
    case 'h':
      return kHeavyHorizontal;
    default:
      return kSpace;
  }
}

RenderingSink::RenderingSink(std::unique_ptr<runtime::ByteSink> terminal,
                             std::shared_ptr<charset::CodePageConverter> charset,
                             int ambiguous_width, CursorColumn* cursor,
                             std::span<const charset::LineArt> line_art)
    : terminal_(std::move(terminal)),
      charset_(std::move(charset)),
      ambiguous_width_(ambiguous_width),
      cursor_(cursor),
      line_art_given_(line_art) {
  UseCharset();
}

void RenderingSink::UseCharset() {
  line_art_ = {};
  if (!line_art_given_.empty() && charset::NeedsLineArt(*charset_, line_art_given_)) {
    line_art_ = line_art_given_;
  }
  plain_ascii_ = true;
  for (int byte = 0; byte < 0x80; ++byte) {
    if (!IsPlain(static_cast<unsigned char>(byte))) continue;
    const char character = static_cast<char>(byte);
    std::string shown;
    charset_->Convert(std::string_view(&character, 1), shown);
    plain_ascii_ = plain_ascii_ && shown.size() == 1 && shown[0] == character;
  }
}

void RenderingSink::SetCharset(std::shared_ptr<charset::CodePageConverter> charset) {
  charset_ = std::move(charset);
  UseCharset();
  // What was kept was shown in the old set.
  cache_.Forget();
}

void RenderingSink::SetAmbiguousWidth(int width) {
  cursor_ = nullptr;
  if (width == ambiguous_width_) return;
  ambiguous_width_ = width;
  // What was kept was shown at the old width.
  cache_.Forget();
}

void RenderingSink::SetWideWidth(int width) {
  if (width == wide_width_) return;
  wide_width_ = width;
  cache_.Forget();
}

RenderingSink::Rendering RenderingSink::Render(std::string_view character) {
  Rendering rendering;
  std::string& bytes = rendering.bytes;
  for (const charset::LineArt& art : line_art_) {
    if (art.character != character) continue;
    for (const char ascii : art.ascii) {
      const size_t before = bytes.size();
      charset_->Convert(std::string_view(&ascii, 1), bytes);
      rendering.fill = bytes.size() - before;
    }
    return rendering;
  }
  rendering.code_point = charset_->Convert(character, bytes);
  if (!rendering.code_point) {
    bytes.clear();
    for (size_t i = 0; i < character.size(); ++i) charset_->Convert(kReplacement, bytes);
    return rendering;
  }
  if (character.size() == 2 &&
      charset::CharacterWidth(*rendering.code_point, ambiguous_width_, wide_width_) != 2) {
    const size_t before = bytes.size();
    if (!charset_->Convert(FillAfter(*rendering.code_point), bytes)) {
      charset_->Convert(kSpace, bytes);
    }
    rendering.fill = bytes.size() - before;
  }
  return rendering;
}

void RenderingSink::ShowNew(std::string_view character, size_t input_left) {
  const Rendering rendering = Render(character);
  cache_.Keep(character, rendering.bytes, rendering.fill);
  Append(rendering.bytes);
  owed_fill_ = rendering.fill;
  KeepRoom(input_left);
}

void RenderingSink::KeepRoom(size_t input) {
  // A copy of a glyph, a quad or eight bytes of ASCII writes at most this much past its end.
  constexpr size_t kOverhang = sizeof(RenderingCache::Quad);
  static_assert(kOverhang >= sizeof(RenderingCache::Glyph) && kOverhang >= sizeof(uint64_t));
  const size_t room = input * cache_.Widest() + kOverhang;
  if (rendered_.size() - used_ < room)
    rendered_.resize(std::max(rendered_.size() * 2, used_ + room));
}

void RenderingSink::Append(std::string_view bytes) {
  if (rendered_.size() - used_ < bytes.size()) rendered_.resize(used_ + bytes.size());
  std::memcpy(rendered_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

template <bool kPlainAscii>
void RenderingSink::RenderFrom(const unsigned char* input, size_t& from) {
  // Room for the rest is kept, so that glyphs seen before are copied whole without a check, and
  // runs of printable ASCII that the set keeps as it is eight bytes at a time.
  const size_t size = write_size_;
  char* out = rendered_.data() + used_;
  size_t fill = owed_fill_;  // the fill that ends what is rendered so far
  size_t i = from;
  const auto show_new = [&](size_t length) {
    used_ = static_cast<size_t>(out - rendered_.data());
    ShowNew(std::string_view(reinterpret_cast<const char*>(input + i), length), size - i - length);
    out = rendered_.data() + used_;
    fill = owed_fill_;
    i += length;
  };
  while (i < size) {
    const unsigned char byte = input[i];
    if (kLeadByte[byte]) {
      if (i + 8 <= size) {
        uint64_t key = 0;
        std::memcpy(&key, input + i, sizeof key);
        RenderingCache::Quad& quad = cache_.QuadOf(key);
        if (quad.key == key ||
            (kLeadByte[input[i + 2]] && kLeadByte[input[i + 4]] && kLeadByte[input[i + 6]] &&
             cache_.LearnQuad(input + i, key, quad))) {
          std::memcpy(out, &quad, sizeof(RenderingCache::Quad));
          out += quad.size;
          fill = quad.fill;
          i += 8;
          continue;
        }
      }
      if (i + 1 == size) break;  // its trail byte comes with the next write
      const RenderingCache::Glyph& glyph = cache_.GlyphOf(byte, input[i + 1]);
      if (glyph.size == 0) {
        show_new(2);
        continue;
      }
      std::memcpy(out, &glyph, sizeof(RenderingCache::Glyph));
      out += glyph.size;
      fill = glyph.fill;
      i += 2;
      continue;
    }
    // A fill stands only where more follows on the row.
    if (IsLineEnd(byte)) out -= fill;
    fill = 0;
    if (kPlainAscii && i + 8 <= size && IsPlain(byte)) {
      while (i + 8 <= size) {
        const uint64_t stops = NotPlain(LoadLittleEndian(input + i));
        std::memcpy(out, input + i, 8);
        if (stops != 0) {
          const auto run = static_cast<size_t>(std::countr_zero(stops) / 8);
          out += run;
          i += run;
          break;
        }
        out += 8;
        i += 8;
      }
      continue;
    }
    const RenderingCache::Glyph& glyph = cache_.GlyphOf(byte, 0);
    if (glyph.size == 0) {
      show_new(1);
      continue;
    }
    std::memcpy(out, &glyph, sizeof(RenderingCache::Glyph));
    out += glyph.size;
    ++i;
  }
  used_ = static_cast<size_t>(out - rendered_.data());
  owed_fill_ = fill;
  from = i;
}

runtime::WriteOutcome RenderingSink::WriteAtWidth(const char* data, size_t size) {
  if (size == 0) return {0, 0};
  write_size_ = size;
  lead_in_ = used_;
  first_lead_ = -1;
  KeepRoom(size);
  const auto* input = reinterpret_cast<const unsigned char*>(data);
  size_t i = 0;
  if (carried_ >= 0) {
    first_lead_ = std::exchange(carried_, -1);
    const WriteCharacter character = CharacterAt(input, size, 0, first_lead_);
    const RenderingCache::Glyph& glyph = cache_.GlyphOf(character.Lead(), character.Trail());
    if (glyph.size == 0) {
      ShowNew(character.View(), size - 1);
    } else {
      Append(std::string_view(glyph.bytes, glyph.size));
      owed_fill_ = glyph.fill;
    }
    i = 1;
  }
  if (plain_ascii_) {
    RenderFrom<true>(input, i);
  } else {
    RenderFrom<false>(input, i);
  }
  // The last character's fill waits for what follows it, unless that is a lead byte carried.
  size_t owed = owed_fill_;
  if (i < size) {
    carried_ = input[i];
    owed = 0;
  }
  if (used_ > owed) {
    const runtime::WriteOutcome outcome = terminal_->Write(rendered_.data(), used_ - owed);
    if (outcome.error != 0) return Failed(InputShown(input, outcome.written), outcome.error);
  }
  std::memmove(rendered_.data(), rendered_.data() + used_ - owed, owed);
  used_ = owed_fill_ = owed;
  return {size, 0};
}

size_t RenderingSink::InputShown(const unsigned char* input, size_t written) {
  // The delivery: the fill owed from before unless a line end comes first, then each
  // character's rendering, without its fill before a line end or at the end of the write.
  const bool carried_in = first_lead_ >= 0;
  size_t shown = lead_in_ > 0 && (carried_in || !IsLineEnd(input[0])) ? lead_in_ : 0;
  lead_in_reached_ = shown <= written;
  if (!lead_in_reached_) return 0;
  size_t position = 0;
  while (position < write_size_) {
    const WriteCharacter character = CharacterAt(input, write_size_, position, first_lead_);
    if (character.taken == 0) break;
    const RenderingCache::Glyph& glyph = cache_.GlyphOf(character.Lead(), character.Trail());
    size_t size = glyph.size;
    size_t fill = glyph.fill;
    if (size == 0) {
      const Rendering rendering = Render(character.View());
      size = rendering.bytes.size();
      fill = rendering.fill;
    }
    const size_t next = position + character.taken;
    if (next == write_size_ || IsLineEnd(input[next])) size -= fill;
    if (shown + size > written) break;
    shown += size;
    position = next;
  }
  return position;
}

runtime::WriteOutcome RenderingSink::Failed(size_t written, int32_t error) {
  carried_ = -1;
  used_ = owed_fill_ = 0;
  return {written, error};
}

std::optional<std::pair<size_t, size_t>> RenderingSink::FirstToMeasure(const char* data,
                                                                       size_t size) {
  const auto* input = reinterpret_cast<const unsigned char*>(data);
  for (size_t position = 0; position < size;) {
    const size_t start = position;
    const WriteCharacter character = CharacterAt(input, size, position, carried_);
    if (character.taken == 0) break;
    position += character.taken;
    // One byte is never of ambiguous width, and nothing of ambiguous width is kept before the
    // width is measured.
    if (character.size == 1 || cache_.GlyphOf(character.Lead(), character.Trail()).size != 0)
      continue;
    const Rendering rendering = Render(character.View());
    if (rendering.code_point && charset::IsAmbiguousWidth(*rendering.code_point)) {
      return std::pair{start, position};
    }
  }
  return std::nullopt;
}

runtime::WriteOutcome RenderingSink::WriteMeasuring(const char* data, size_t size, size_t start,
                                                    size_t end) {
  const WriteCharacter character =
      CharacterAt(reinterpret_cast<const unsigned char*>(data), size, start, carried_);
  const std::string_view view = character.View();
  if (start > 0) {
    const runtime::WriteOutcome before = WriteAtWidth(data, start);
    if (before.error != 0) return before;
  }
  carried_ = -1;
  // What is owed before it, then the character alone, between two looks at the cursor.
  if (used_ > 0) {
    const runtime::WriteOutcome owed = terminal_->Write(rendered_.data(), used_);
    if (owed.error != 0) return Failed(start, owed.error);
    used_ = owed_fill_ = 0;
  }
  Rendering rendering = Render(view);
  const std::optional<int> column_before = cursor_->Column();
  const runtime::WriteOutcome shown =
      terminal_->Write(rendering.bytes.data(), rendering.bytes.size() - rendering.fill);
  if (shown.error != 0) return Failed(start, shown.error);
  const std::optional<int> column_after = cursor_->Column();
  const int moved = column_before && column_after ? *column_after - *column_before : 0;
  ambiguous_width_ = moved == 2 ? 2 : 1;
  cursor_ = nullptr;
  // At the width measured; its fill, if any, is owed to what follows.
  rendering = Render(view);
  cache_.Keep(view, rendering.bytes, rendering.fill);
  Append(std::string_view(rendering.bytes).substr(rendering.bytes.size() - rendering.fill));
  owed_fill_ = rendering.fill;
  const runtime::WriteOutcome rest = WriteAtWidth(data + end, size - end);
  if (rest.error != 0) return {lead_in_reached_ ? end + rest.written : start, rest.error};
  return {size, 0};
}

runtime::WriteOutcome RenderingSink::Write(const char* data, size_t size) {
  if (cursor_ != nullptr) {
    if (const auto measured = FirstToMeasure(data, size)) {
      return WriteMeasuring(data, size, measured->first, measured->second);
    }
  }
  return WriteAtWidth(data, size);
}

int32_t RenderingSink::Close() {
  int32_t error = 0;
  if (carried_ >= 0) {
    // A lead byte that no trail byte followed.
    carried_ = -1;
    std::string shown;
    charset_->Convert(kReplacement, shown);
    error = terminal_->Write(shown.data(), shown.size()).error;
  }
  used_ = owed_fill_ = 0;  // a fill owed at the end stands before nothing
  const int32_t closed = terminal_->Close();
  return error != 0 ? error : closed;
}

}  // namespace terminal
