#include "terminal/terminal_rendering.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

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

// Printable ASCII, CR and LF: copied as they are wherever the set keeps them so, as every set
// of a POSIX terminal does (the UTF-16 of a Windows console does not).
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kLastPrintable = 0x7E;

// IsLeadByte as a table, one load for each character shown.
constexpr std::array<bool, 256> kLead = [] {
  std::array<bool, 256> lead{};
  for (int byte = 0; byte < 256; ++byte) {
    lead[byte] = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  }
  return lead;
}();

bool IsPlain(unsigned char byte) {
  return static_cast<unsigned char>(byte - kFirstPrintable) <= kLastPrintable - kFirstPrintable ||
         byte == '\r' || byte == '\n';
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
// its low seven bits, where no sum carries into the next one.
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
                             int ambiguous_width, CursorColumn* cursor)
    : terminal_(std::move(terminal)),
      charset_(std::move(charset)),
      ambiguous_width_(ambiguous_width),
      cursor_(cursor) {
  ForgetGlyphs();
}

void RenderingSink::ForgetGlyphs() {
  single_ = {};
  // Zeroed, and so glyphs not seen yet and slots not used yet.
  double_.reset(static_cast<Glyph*>(std::calloc(kTwoByteGlyphs, sizeof(Glyph))));
  quads_.reset(static_cast<Quad*>(std::calloc(size_t{1} << kQuadSlotBits, sizeof(Quad))));
  if (double_ == nullptr || quads_ == nullptr) throw std::bad_alloc();
  long_shown_.clear();
}

bool RenderingSink::LearnQuad(const unsigned char* input, uint64_t key, Quad& quad) {
  const Glyph* glyphs[4];
  size_t size = 0;
  for (size_t k = 0; k < 4; ++k) {
    const unsigned char lead = input[2 * k];
    if (!kLead[lead]) return false;
    glyphs[k] = &double_[size_t{lead} | size_t{input[2 * k + 1]} << 8];
    if (glyphs[k]->size == 0) return false;
    size += glyphs[k]->size;
  }
  if (size > Quad::kCapacity) return false;
  quad.size = 0;
  for (const Glyph* glyph : glyphs) {
    std::memcpy(quad.bytes + quad.size, glyph->bytes, glyph->size);
    quad.size = static_cast<uint8_t>(quad.size + glyph->size);
  }
  quad.key = key;
  return true;
}

void RenderingSink::Free::operator()(void* table) const { std::free(table); }

void RenderingSink::SetAmbiguousWidth(int width) {
  cursor_ = nullptr;
  if (width == ambiguous_width_) return;
  ambiguous_width_ = width;
  // What was kept was shown at the old width.
  ForgetGlyphs();
}

RenderingSink::Glyph& RenderingSink::GlyphOf(unsigned char lead, unsigned char trail) {
  if (!kLead[lead]) return single_[lead];
  return double_[lead | trail << 8];
}

std::string_view RenderingSink::Bytes(const Glyph& glyph) const {
  if (glyph.kind == Glyph::kShort) return {glyph.bytes, glyph.size};
  uint32_t index = 0;
  std::memcpy(&index, glyph.bytes, sizeof index);
  return long_shown_[index];
}

void RenderingSink::Keep(std::string_view shown, Glyph& glyph) {
  if (shown.size() <= Glyph::kCapacity) {
    std::memcpy(glyph.bytes, shown.data(), shown.size());
    glyph.size = static_cast<uint8_t>(shown.size());
    glyph.kind = Glyph::kShort;
    widest_ = std::max(widest_, shown.size());
    return;
  }
  const auto index = static_cast<uint32_t>(long_shown_.size());
  long_shown_.emplace_back(shown);
  std::memcpy(glyph.bytes, &index, sizeof index);
  glyph.kind = Glyph::kLong;
}

std::optional<char32_t> RenderingSink::Converted(std::string_view character, std::string& shown) {
  const std::optional<char32_t> code_point = charset_->Convert(character, shown);
  if (!code_point) {
    shown.clear();
    for (size_t i = 0; i < character.size(); ++i) charset_->Convert(kReplacement, shown);
  }
  return code_point;
}

bool RenderingSink::LearnPlainAscii() {
  bool plain = true;
  for (int byte = 0; byte < 0x80; ++byte) {
    if (!IsPlain(static_cast<unsigned char>(byte))) continue;
    const char character = static_cast<char>(byte);
    std::string shown;
    Converted(std::string_view(&character, 1), shown);
    Keep(shown, single_[byte]);
    plain = plain && shown.size() == 1 && shown[0] == character;
  }
  return plain;
}

void RenderingSink::KeepRoom(size_t input) {
  // A copy of a glyph, a quad or eight bytes of ASCII writes at most this much past its end.
  constexpr size_t kOverhang = sizeof(Quad);
  static_assert(kOverhang >= sizeof(Glyph) && kOverhang >= sizeof(uint64_t));
  const size_t room = input * widest_ + kOverhang;
  if (rendered_.size() - used_ < room)
    rendered_.resize(std::max(rendered_.size() * 2, used_ + room));
}

void RenderingSink::Append(std::string_view bytes) {
  if (rendered_.size() - used_ < bytes.size()) rendered_.resize(used_ + bytes.size());
  std::memcpy(rendered_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

bool RenderingSink::ShowUncopied(const char* data, size_t start, size_t length,
                                 runtime::WriteOutcome* failure) {
  const bool carried = start == 0 && first_lead_ >= 0;
  const char character[] = {carried ? static_cast<char>(first_lead_) : data[start],
                            carried ? data[0] : data[start + length - 1]};
  const std::string_view bytes(character, carried ? 2 : length);
  Glyph& glyph =
      GlyphOf(static_cast<unsigned char>(character[0]), static_cast<unsigned char>(character[1]));
  const size_t end = start + length;
  if (glyph.kind != Glyph::kUnseen) {
    Append(Bytes(glyph));
    KeepRoom(write_size_ - end);
    return true;
  }
  std::string shown;
  size_t shown_already = 0;
  const std::optional<char32_t> code_point = Converted(bytes, shown);
  if (code_point && bytes.size() == 2) {
    if (cursor_ != nullptr && charset::IsAmbiguousWidth(*code_point)) {
      // Measured on this character, shown by itself; its fill, if any, comes with what follows.
      if (used_ > 0 && !Deliver(data, start, failure)) return false;
      const std::optional<int> before = cursor_->Column();
      const runtime::WriteOutcome outcome = terminal_->Write(shown.data(), shown.size());
      if (outcome.error != 0) {
        *failure = {start, outcome.error};
        return false;
      }
      const std::optional<int> after = cursor_->Column();
      const int moved = before && after ? *after - *before : 0;
      ambiguous_width_ = moved == 2 ? 2 : 1;
      cursor_ = nullptr;
      segment_start_ = start;
      segment_skip_ = shown_already = shown.size();
    }
    if (charset::CharacterWidth(*code_point, ambiguous_width_) != 2) {
      charset_->Convert(FillAfter(*code_point), shown);
    }
  }
  Keep(shown, glyph);
  Append(std::string_view(shown).substr(shown_already));
  KeepRoom(write_size_ - end);
  return true;
}

bool RenderingSink::Deliver(const char* data, size_t end, runtime::WriteOutcome* failure) {
  const runtime::WriteOutcome outcome = terminal_->Write(rendered_.data(), used_);
  used_ = 0;
  if (outcome.error == 0) {
    segment_start_ = end;
    segment_skip_ = 0;
    return true;
  }
  *failure = {InputShown(data, end, outcome.written), outcome.error};
  return false;
}

size_t RenderingSink::InputShown(const char* data, size_t end, size_t written) {
  const auto* input = reinterpret_cast<const unsigned char*>(data);
  size_t position = segment_start_;
  size_t shown = 0;  // the rendering of the characters before `position`
  size_t skip = segment_skip_;
  while (position < end) {
    size_t length = 1;
    const Glyph* glyph = nullptr;
    if (position == 0 && first_lead_ >= 0) {
      glyph = &GlyphOf(static_cast<unsigned char>(first_lead_), input[0]);
    } else if (kLead[input[position]]) {
      glyph = &GlyphOf(input[position], input[position + 1]);
      length = 2;
    } else {
      glyph = &GlyphOf(input[position], 0);
    }
    const size_t size = Bytes(*glyph).size() - skip;
    skip = 0;
    if (shown + size > written) break;
    shown += size;
    position += length;
  }
  return position;
}

template <bool kPlainAscii>
bool RenderingSink::RenderFrom(const char* data, size_t& from, runtime::WriteOutcome* failure) {
  // Room for the rest is kept, so that glyphs seen before are copied whole without a check, and
  // runs of printable ASCII that the set keeps as it is eight bytes at a time.
  const auto* input = reinterpret_cast<const unsigned char*>(data);
  const size_t size = write_size_;
  const size_t last = size - 1;  // where no two-byte character can start
  char* out = rendered_.data() + used_;
  size_t i = from;
  // Shows the character at `i`, of `length` bytes, from its glyph.
  const auto show = [&](const Glyph& glyph, size_t length) {
    const size_t count = glyph.size;
    if (count != 0) {
      std::memcpy(out, &glyph, sizeof(Glyph));
      out += count;
    } else {
      used_ = static_cast<size_t>(out - rendered_.data());
      if (!ShowUncopied(data, i, length, failure)) return false;
      out = rendered_.data() + used_;
    }
    i += length;
    return true;
  };
  while (i < last) {
    if (kPlainAscii) {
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
    }
    while (i < last && kLead[input[i]]) {
      if (i + 8 <= size) {
        uint64_t key = 0;
        std::memcpy(&key, input + i, sizeof key);
        Quad& quad = quads_[QuadSlot(key)];
        if (quad.key == key || (kLead[input[i + 2]] && kLead[input[i + 4]] && kLead[input[i + 6]] &&
                                LearnQuad(input + i, key, quad))) {
          std::memcpy(out, &quad, sizeof(Quad));
          out += quad.size;
          i += 8;
          continue;
        }
      }
      const Glyph& glyph = double_[size_t{input[i]} | size_t{input[i + 1]} << 8];
      if (!show(glyph, 2)) return false;
    }
    if (i >= last) break;
    if (kPlainAscii && i + 8 <= size && IsPlain(input[i])) continue;
    if (!show(single_[input[i]], 1)) return false;
  }
  used_ = static_cast<size_t>(out - rendered_.data());
  from = i;
  return true;
}

runtime::WriteOutcome RenderingSink::Write(const char* data, size_t size) {
  if (size == 0) return {0, 0};
  used_ = 0;
  segment_start_ = 0;
  segment_skip_ = 0;
  first_lead_ = -1;
  write_size_ = size;
  if (plain_ascii_ == Plain::kUnknown) {
    plain_ascii_ = LearnPlainAscii() ? Plain::kYes : Plain::kNo;
  }
  runtime::WriteOutcome failure{0, 0};
  KeepRoom(size);
  const auto* input = reinterpret_cast<const unsigned char*>(data);
  size_t i = 0;
  bool ok = true;
  if (carried_ >= 0) {
    first_lead_ = std::exchange(carried_, -1);
    ok = ShowUncopied(data, 0, 1, &failure);
    i = 1;
  }
  if (ok) {
    ok = plain_ascii_ == Plain::kYes ? RenderFrom<true>(data, i, &failure)
                                     : RenderFrom<false>(data, i, &failure);
  }
  if (ok && i + 1 == size) {
    if (kLead[input[i]]) {
      carried_ = input[i];
    } else {
      ok = ShowUncopied(data, i, 1, &failure);
      ++i;
    }
  }
  if (ok && used_ > 0) ok = Deliver(data, i, &failure);
  if (ok) return {size, 0};
  carried_ = -1;
  return failure;
}

int32_t RenderingSink::Close() {
  if (carried_ >= 0) {
    // A lead byte that no trail byte followed.
    std::string shown;
    charset_->Convert(kReplacement, shown);
    carried_ = -1;
    const runtime::WriteOutcome outcome = terminal_->Write(shown.data(), shown.size());
    const int32_t error = terminal_->Close();
    return outcome.error != 0 ? outcome.error : error;
  }
  return terminal_->Close();
}

}  // namespace terminal
