#include "runtime/terminal_rendering.h"

#include <algorithm>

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
constexpr std::string_view kReplacement = "?";  // for what does not convert

}  // namespace

int EastAsianWidth(char32_t c) {
  const bool wide = (c >= 0x1100 && c <= 0x115F) || c == 0x2329 || c == 0x232A ||
                    (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) || (c >= 0xAC00 && c <= 0xD7A3) ||
                    (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE19) ||
                    (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF60) ||
                    (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x2FFFD) ||
                    (c >= 0x30000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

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
                             std::unique_ptr<TerminalCharset> charset)
    : terminal_(std::move(terminal)), charset_(std::move(charset)) {}

void RenderingSink::Render(std::string_view character) {
  const std::optional<char32_t> code_point = charset_->Convert(character, rendered_);
  if (!code_point) {
    for (size_t i = 0; i < character.size(); ++i) charset_->Convert(kReplacement, rendered_);
    return;
  }
  if (character.size() == 2 && charset_->Width(*code_point) != 2) {
    charset_->Convert(FillAfter(*code_point), rendered_);
  }
}

WriteOutcome RenderingSink::Write(const char* data, size_t size) {
  rendered_.clear();
  ends_.clear();
  size_t i = 0;
  if (!carried_.empty() && size > 0) {
    carried_ += data[0];
    Render(carried_);
    carried_.clear();
    ends_.emplace_back(++i, rendered_.size());
  }
  while (i < size) {
    const auto byte = static_cast<unsigned char>(data[i]);
    size_t length = 1;
    if (IsLeadByte(byte)) {
      if (i + 1 == size) {
        carried_.assign(1, data[i]);
        break;
      }
      length = 2;
    }
    Render(std::string_view(data + i, length));
    i += length;
    ends_.emplace_back(i, rendered_.size());
  }
  const WriteOutcome outcome = terminal_->Write(rendered_.data(), rendered_.size());
  if (outcome.error == 0) return {size, 0};
  carried_.clear();
  // The input whose rendering reached the terminal whole.
  const auto shown = std::upper_bound(
      ends_.begin(), ends_.end(), outcome.written,
      [](size_t written, const std::pair<size_t, size_t>& end) { return written < end.second; });
  return {shown == ends_.begin() ? 0 : std::prev(shown)->first, outcome.error};
}

int32_t RenderingSink::Close() {
  if (!carried_.empty()) {
    // A lead byte that no trail byte followed.
    rendered_.clear();
    Render(kReplacement);
    carried_.clear();
    const WriteOutcome outcome = terminal_->Write(rendered_.data(), rendered_.size());
    const int32_t error = terminal_->Close();
    return outcome.error != 0 ? outcome.error : error;
  }
  return terminal_->Close();
}

}  // namespace runtime
