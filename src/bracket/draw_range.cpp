#include "bracket/draw_range.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "bracket/glyphs.h"
#include "bracket/row_prefix.h"
#include "runtime/statement_check.h"

namespace bracket {
namespace {

// Rows go straight into the output's buffer, copied in fixed-size pieces, which the buffer
// always has room for.
constexpr size_t kNumberCopy = 16;
constexpr size_t kMaxRow = RowPrefix::kCopySize + kNumberCopy;

// The rows of one range, in order: each node's row start is built once from its parent's,
// entrant numbers are counted up in decimal, and each full buffer is delivered and checked.
class RangeDrawing {
 public:
  RangeDrawing(runtime::TextOutput& output, int32_t first, std::string_view path, int label_width)
      : output_(output), label_width_(static_cast<size_t>(label_width)), root_length_(path.size()) {
    StartNumber(first);
    std::memcpy(path_, path.data(), path.size());
    WriteRowPrefix(starts_[0], path, label_width);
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
    const RowPrefix& start = starts_[depth];
    std::memcpy(cursor_, start.bytes, RowPrefix::kCopySize);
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

  // The child's row start: the parent's with the turn added to the label, one more connector
  // column where the parent had its corner, and the child's corner. Fixed-size copies only.
  void BuildChild(size_t depth, char turn) {
    const size_t parent_length = root_length_ + depth;
    path_[parent_length] = turn;
    const RowPrefix& parent = starts_[depth];
    RowPrefix& child = starts_[depth + 1];
    std::memcpy(child.bytes, parent.bytes, RowPrefix::kCopySize);
    child.bytes[parent_length] = turn;  // over a space of the fill, or ahead of the columns
    child.glyphs_at = parent.glyphs_at;
    if (parent_length >= label_width_) {
      std::memcpy(child.bytes + parent_length + 1, parent.bytes + parent_length,
                  RowPrefix::kGlyphsCopy);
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
  const size_t root_length_;
  char* cursor_ = nullptr;
  char path_[kMaxPathLength + 1] = {};
  RowPrefix starts_[kMaxPathLength + 1] = {};
  char number_[kNumberCopy] = {};  // the next entrant in decimal, then CR LF
  size_t number_length_ = 0;
};

}  // namespace

bool FitsPathBound(int32_t lo, int32_t hi, std::string_view path) {
  // Tested first, since a negative difference would convert to 64 halvings.
  if (hi < lo) return true;
  // A range of k entrants halves bit_width(k - 1) times down to its deepest entrant.
  const auto halvings =
      static_cast<size_t>(std::bit_width(static_cast<uint64_t>(int64_t{hi} - lo)));
  return !path.empty() && path.size() + halvings <= kMaxPathLength;
}

int PaddedLabelWidth(int32_t n) {
  // Without this, n = 0 would wrap to 32 bits and give 33. Beyond it, 512 gives 9 + 1 = 10 and 513
  // gives 11.
  if (n <= 1) return kLabelWidth;
  const auto deepest = static_cast<int>(std::bit_width(static_cast<uint32_t>(n - 1)));
  return deepest + 1 > kLabelWidth ? deepest + 1 : kLabelWidth;
}

void DrawRange(runtime::TextOutput& output, int32_t lo, int32_t hi, std::string_view path,
               int label_width) {
  assert(FitsPathBound(lo, hi, path));
  assert(hi < lo || lo >= 0);
  assert(label_width >= kLabelWidth && label_width <= kMaxLabelWidth);
  if (hi < lo) return;
  RangeDrawing drawing(output, lo, path, label_width);
  drawing.Draw(lo, hi, 0);
  drawing.Finish();
  // The rows since the last full buffer end one write statement: a stream that delivers each
  // statement gets them here, and one that could not be opened fails here.
  runtime::EndWrite(output);
  runtime::CheckIo();
}

}  // namespace bracket
