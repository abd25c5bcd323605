/*
 * Builds bracket rows by recursive halving, then rewrites finished rows for displays with other
 * glyph widths. RangeRows runs one Builder over its range, and an empty range gives an empty
 * string. The three display functions draw nothing themselves: each passes existing rows through
 * WithFills with its own glyph table.
 */
#include "bracket_rows.h"

#include <span>
#include <utility>

namespace testing_support {
namespace {

class Builder {
 public:
  explicit Builder(int label_width) : label_width_(static_cast<size_t>(label_width)) {}
  std::string TakeRows() { return std::move(rows_); }

  // The upper half's rows, the pairing's row, the lower half's rows.
  void Range(int64_t lo, int64_t hi) {
    if (lo == hi) {
      Prefix();
      rows_ += std::to_string(lo) + "\r\n";
      return;
    }
    // The middle entrant goes to the upper half, so 1..5 splits into 1..3 and 4..5. Each push onto
    // path_ is popped before the pairing's row, which needs this range's own path.
    const int64_t mid = (lo + hi) / 2;
    path_ += 'S';
    Range(lo, mid);
    path_.pop_back();
    Prefix();
    rows_ += "┤\r\n";
    path_ += 'L';
    Range(mid + 1, hi);
    path_.pop_back();
  }

 private:
  void Prefix() {
    rows_ += path_;
    // The test also keeps the unsigned subtraction from wrapping on a long label.
    if (path_.size() < label_width_) rows_.append(label_width_ - path_.size(), ' ');
    // Index 0 is the leading space, so turns are compared from index 2. " SSL" gives "：" for S-S,
    // "│" for S-L, then "└" for the final L.
    for (size_t i = 2; i < path_.size(); ++i) rows_ += path_[i - 1] == path_[i] ? "：" : "│";
    if (path_.size() >= 2) rows_ += path_.back() == 'S' ? "┌" : "└";
  }

  size_t label_width_;
  std::string path_ = " ";
  std::string rows_;
};

}  // namespace

std::string BracketRows(int32_t n, int label_width) { return RangeRows(1, n, label_width); }

std::string RangeRows(int64_t lo, int64_t hi, int label_width) {
  Builder builder(label_width);
  if (lo <= hi) builder.Range(lo, hi);
  return builder.TakeRows();
}

std::string Repeat(std::string_view piece, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += piece;
  return result;
}

int LongestLabel(int32_t n) {
  int length = 1;
  // For 5, hi goes 5, 3, 2, 1: three turns plus the leading space make 4.
  for (int64_t hi = n; hi > 1; hi = (1 + hi) / 2) ++length;
  return length;
}

namespace {

// Each glyph drawn as `shown`, then `fill` where more follows on its row.
struct Fill {
  std::string_view glyph;
  std::string_view shown;
  std::string_view fill;
};

std::string WithFills(std::string_view rows, std::span<const Fill> fills) {
  std::string shown;
  shown.reserve(rows.size() + rows.size() / 4);
  for (size_t i = 0; i < rows.size();) {
    const Fill* found = nullptr;
    for (const Fill& fill : fills) {
      if (rows.substr(i).starts_with(fill.glyph)) found = &fill;
    }
    if (found == nullptr) {
      // Unmatched bytes are copied singly, so other multi-byte characters pass through whole.
      shown += rows[i++];
      continue;
    }
    shown.append(found->shown);
    i += found->glyph.size();
    if (i < rows.size() && rows[i] != '\r' && rows[i] != '\n') shown.append(found->fill);
  }
  return shown;
}

}  // namespace

std::string ShownNarrow(std::string_view rows) {
  static constexpr Fill kFills[] = {
      {"┌", "┌", "─"}, {"└", "└", "─"}, {"│", "│", " "}, {"┤", "┤", " "}};
  return WithFills(rows, kFills);
}

std::string ShownOneColumn(std::string_view rows) {
  static constexpr Fill kFills[] = {
      {"：", "：", " "}, {"┌", "┌", "─"}, {"└", "└", "─"}, {"│", "│", " "}, {"┤", "┤", " "}};
  return WithFills(rows, kFills);
}

std::string InLineArt(std::string_view rows) {
  static constexpr Fill kFills[] = {
      {"：", " ", " "}, {"│", "|", " "}, {"┌", ".", "-"}, {"└", "`", "-"}, {"┤", "+", " "}};
  return WithFills(rows, kFills);
}

}  // namespace testing_support
