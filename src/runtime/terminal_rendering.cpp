/*
 * Re-encodes code page 932 text for its destination and pads two-byte characters shown narrow, so
 * that text laid out for two columns keeps its alignment. Write cuts the bytes into characters,
 * Render converts each into one shared buffer, and Deliver sends that buffer on. For each
 * character a pair of input offset and rendered offset is kept, so a partial write can be reported
 * in the caller's own bytes. A lead byte that ends one Write waits for the next, or for Close.
 */
#include "runtime/terminal_rendering.h"

#include <algorithm>

#include "runtime/east_asian_width.h"

namespace runtime {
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

}  // namespace

// Continues a line through the padding column: U+250C is index 12, 'l', and gets a light line,
// while U+2510 is index 16, '-', and gets a space.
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

RenderingSink::RenderingSink(std::unique_ptr<ByteSink> terminal,
                             std::shared_ptr<CodePageConverter> charset, int ambiguous_width,
                             CursorColumn* cursor)
    : terminal_(std::move(terminal)),
      charset_(std::move(charset)),
      ambiguous_width_(ambiguous_width),
      cursor_(cursor) {}

bool RenderingSink::Deliver(WriteOutcome* failure) {
  const WriteOutcome outcome = terminal_->Write(rendered_.data(), rendered_.size());
  rendered_.clear();
  if (outcome.error == 0) {
    if (!ends_.empty()) delivered_input_ = ends_.back().first;
    ends_.clear();
    return true;
  }
  // Finds the last character wholly written. With ends (1,1), (3,4), (5,7) and 5 bytes written,
  // the search stops at (5,7) and 3 input bytes are reported.
  const auto shown = std::upper_bound(
      ends_.begin(), ends_.end(), outcome.written,
      [](size_t written, const std::pair<size_t, size_t>& end) { return written < end.second; });
  *failure = {shown == ends_.begin() ? delivered_input_ : std::prev(shown)->first, outcome.error};
  ends_.clear();
  return false;
}

bool RenderingSink::Render(std::string_view character, size_t input_end, WriteOutcome* failure) {
  const size_t start = rendered_.size();
  const std::optional<char32_t> code_point = charset_->Convert(character, rendered_);
  if (!code_point) {
    rendered_.resize(start);
    for (size_t i = 0; i < character.size(); ++i) charset_->Convert(kReplacement, rendered_);
  } else if (character.size() == 2) {
    if (cursor_ != nullptr && IsAmbiguousWidth(*code_point)) {
      // Measured on this character, shown by itself.
      const std::string converted = rendered_.substr(start);
      rendered_.resize(start);
      // Earlier text goes out first, so that the cursor is read right where this character starts.
      if (!rendered_.empty() && !Deliver(failure)) return false;
      const std::optional<int> before = cursor_->Column();
      rendered_ = converted;
      ends_.emplace_back(input_end, rendered_.size());
      if (!Deliver(failure)) return false;
      const std::optional<int> after = cursor_->Column();
      // An unknown column, or a wrap to the next line that makes the difference negative, counts
      // as one column.
      const int moved = before && after ? *after - *before : 0;
      ambiguous_width_ = moved == 2 ? 2 : 1;
      // Measured once; later characters reuse the width.
      cursor_ = nullptr;
      if (ambiguous_width_ != 2) charset_->Convert(FillAfter(*code_point), rendered_);
      ends_.emplace_back(input_end, rendered_.size());
      return true;
    }
    if (CharacterWidth(*code_point, ambiguous_width_) != 2) {
      charset_->Convert(FillAfter(*code_point), rendered_);
    }
  }
  ends_.emplace_back(input_end, rendered_.size());
  return true;
}

WriteOutcome RenderingSink::Write(const char* data, size_t size) {
  rendered_.clear();
  ends_.clear();
  delivered_input_ = 0;
  WriteOutcome failure{0, 0};
  size_t i = 0;
  bool ok = true;
  if (!carried_.empty() && size > 0) {
    carried_ += data[0];
    const std::string character = std::move(carried_);
    carried_.clear();
    // The lead byte was counted by the previous call, so only one byte of this one is consumed.
    ok = Render(character, ++i, &failure);
  }
  while (ok && i < size) {
    const auto byte = static_cast<unsigned char>(data[i]);
    size_t length = 1;
    if (IsLeadByte(byte)) {
      if (i + 1 == size) {
        carried_.assign(1, data[i]);
        break;
      }
      length = 2;
    }
    ok = Render(std::string_view(data + i, length), i + length, &failure);
    i += length;
  }
  if (ok && !rendered_.empty()) ok = Deliver(&failure);
  if (ok) return {size, 0};
  // A lead byte just carried is not in the count reported, so it must not join the next Write.
  carried_.clear();
  return failure;
}

int32_t RenderingSink::Close() {
  if (!carried_.empty()) {
    // A lead byte that no trail byte followed.
    rendered_.clear();
    charset_->Convert(kReplacement, rendered_);
    carried_.clear();
    const WriteOutcome outcome = terminal_->Write(rendered_.data(), rendered_.size());
    // The terminal is closed even when the last write fails, and the write's error takes
    // precedence.
    const int32_t error = terminal_->Close();
    return outcome.error != 0 ? outcome.error : error;
  }
  return terminal_->Close();
}

}  // namespace runtime
