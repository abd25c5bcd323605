#include "bracket/buffered_drawing.h"

#include <cstring>

#include "bracket/glyphs.h"
#include "runtime/statement_check.h"

namespace bracket {
namespace {

// The longest row start: a 32-byte label in the widest label column, 30 connector columns and
// a corner.
constexpr size_t kMaxPrefix = static_cast<size_t>(kMaxLabelWidth) + 2 * (kMaxPathLength - 2) + 2;
// Rows are copied in fixed-size pieces, which the buffer always has room for.
constexpr size_t kPrefixCopy = 96;
constexpr size_t kNumberCopy = 16;
constexpr size_t kMaxRow = kPrefixCopy + kNumberCopy;
constexpr size_t kGlyphsCopy = 64;  // at least the 31 glyphs of the deepest row start
static_assert(kMaxPrefix <= kPrefixCopy);

struct RowStart {
  char bytes[kPrefixCopy + kGlyphsCopy];
  size_t size;       // label, fill, connectors and corner
  size_t glyphs_at;  // where the connector columns begin
};

class BufferedDrawing {
 public:
  BufferedDrawing(runtime::TextOutput& output, int32_t first, int label_width)
      : output_(output), label_width_(static_cast<size_t>(label_width)) {
    StartNumber(first);
    path_[0] = kRootPath[0];
    RowStart& root = starts_[0];
    root.glyphs_at = WriteLabel(root, path_, 1);
    root.size = root.glyphs_at;
    cursor_ = output_.FreeBegin();
  }

  void Draw(int32_t lo, int32_t hi, size_t depth) {
    if (lo == hi) {
      EmitLeaf(depth);
      return;
    }
    if (hi - lo == 1) {  // a pairing of two entrants, half of all pairings
      BuildChild(depth, kUpperTurn);
      EmitLeaf(depth + 1);
      EmitPairing(depth);
      BuildChild(depth, kLowerTurn);
      EmitLeaf(depth + 1);
      return;
    }
    const int32_t mid = Midpoint(lo, hi);
    BuildChild(depth, kUpperTurn);
    Draw(lo, mid, depth + 1);
    EmitPairing(depth);
    BuildChild(depth, kLowerTurn);
    Draw(mid + 1, hi, depth + 1);
  }

  void Finish() { output_.Filled(static_cast<size_t>(cursor_ - output_.FreeBegin())); }

 private:
  // Delivers the full buffer; nothing can fail between deliveries, so one check follows each.
  void MakeRoom() {
    if (static_cast<size_t>(output_.FreeEnd() - cursor_) >= kMaxRow) return;
    Finish();
    output_.Flush();
    cursor_ = output_.FreeBegin();
    runtime::CheckIo();
  }

  void EmitStart(size_t depth) {
    MakeRoom();
    const RowStart& start = starts_[depth];
    std::memcpy(cursor_, start.bytes, kPrefixCopy);
    cursor_ += start.size;
  }

  void EmitLeaf(size_t depth) {
    EmitStart(depth);
    std::memcpy(cursor_, number_, kNumberCopy);
    cursor_ += number_length_ + 2;
    IncrementNumber();
  }

  void EmitPairing(size_t depth) {
    EmitStart(depth);
    std::memcpy(cursor_, kGlyphPairing.data(), 2);
    std::memcpy(cursor_ + 2, "\r\n", 2);
    cursor_ += 4;
  }

  // The label and its fill; connector columns follow right after it.
  size_t WriteLabel(RowStart& start, const char* path, size_t length) const {
    std::memcpy(start.bytes, path, length);
    const size_t width = length < label_width_ ? label_width_ : length;
    std::memset(start.bytes + length, ' ', width - length);
    return width;
  }

  // The child's row start: the parent's with the turn added to the label, one more connector
  // column where the parent had its corner, and the child's corner. Fixed-size copies only.
  void BuildChild(size_t depth, char turn) {
    const size_t parent_length = depth + 1;
    path_[parent_length] = turn;
    const RowStart& parent = starts_[depth];
    RowStart& child = starts_[depth + 1];
    std::memcpy(child.bytes, parent.bytes, kPrefixCopy);
    child.bytes[parent_length] = turn;  // over a space of the fill, or ahead of the columns
    child.glyphs_at = parent.glyphs_at;
    if (parent_length >= label_width_) {
      std::memcpy(child.bytes + parent_length + 1, parent.bytes + parent_length, kGlyphsCopy);
      child.glyphs_at = parent_length + 1;
    }
    char* corner = child.bytes + child.glyphs_at + (parent.size - parent.glyphs_at);
    if (parent_length >= 2) {
      std::memcpy(corner - 2,
                  path_[parent_length - 1] == turn ? kGlyphNoLine.data() : kGlyphLine.data(), 2);
    }
    std::memcpy(corner, turn == kLowerTurn ? kGlyphLowerCorner.data() : kGlyphUpperCorner.data(),
                2);
    child.size = static_cast<size_t>(corner + 2 - child.bytes);
  }

  void StartNumber(int32_t first) {
    char digits[runtime::kMaxDecimalLength];
    char* end = digits + sizeof digits;
    const char* start = runtime::FormatDecimal(first, end);
    number_length_ = static_cast<size_t>(end - start);
    std::memcpy(number_, start, number_length_);
    std::memcpy(number_ + number_length_, "\r\n", 2);
  }

  void IncrementNumber() {
    size_t i = number_length_;
    while (i > 0 && number_[i - 1] == '9') number_[--i] = '0';
    if (i > 0) {
      ++number_[i - 1];
      return;
    }
    // All nines: one digit more.
    number_[0] = '1';
    number_[number_length_] = '0';
    ++number_length_;
    std::memcpy(number_ + number_length_, "\r\n", 2);
  }

  runtime::TextOutput& output_;
  const size_t label_width_;
  char* cursor_ = nullptr;
  char path_[kMaxPathLength + 1] = {};
  RowStart starts_[kMaxPathLength + 1] = {};
  char number_[kNumberCopy] = {};  // the next entrant in decimal, then CR LF
  size_t number_length_ = 0;
};

}  // namespace

void DrawRangeBuffered(runtime::TextOutput& output, int32_t lo, int32_t hi, int label_width) {
  BufferedDrawing drawing(output, lo, label_width);
  drawing.Draw(lo, hi, 0);
  drawing.Finish();
}

}  // namespace bracket
