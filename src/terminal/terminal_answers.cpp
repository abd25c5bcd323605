#include "terminal/terminal_answers.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace terminal {
namespace {

constexpr char kEscape = '\x1b';
// The control sequence introducer in its 8-bit form, which a terminal set to send 8-bit
// controls answers with in place of ESC [.
constexpr char kCsi = '\x9b';
// No answer has longer numbers; a longer run is not an answer and is given back.
constexpr size_t kMaxDigits = 9;

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Where the parameters of a sequence begin: after the introducer, one byte or ESC [.
size_t ParametersStart(std::string_view sequence) { return sequence[0] == kCsi ? 1 : 2; }

int ParseNumber(std::string_view digits) {
  int value = 0;
  for (const char digit : digits) value = value * 10 + (digit - '0');
  return value;
}

}  // namespace

// CSI digits ; digits R, or CSI ? (digits and ;)* c, or a prefix of either; CSI is ESC [ or
// its 8-bit form.
AnswerReader::Prefix AnswerReader::Classify() const {
  const std::string_view text = held_;
  const size_t start = ParametersStart(text);
  if (start == 2) {
    if (text.size() < 2) return Prefix::kPartial;
    if (text[1] != '[') return Prefix::kNone;
  }
  if (text.size() == start) return Prefix::kPartial;
  if (text[start] == '?') {
    for (size_t i = start + 1; i < text.size(); ++i) {
      if (text[i] == 'c') return i + 1 == text.size() ? Prefix::kAttributes : Prefix::kNone;
      if (!IsDigit(text[i]) && text[i] != ';') return Prefix::kNone;
    }
    return text.size() <= start + 1 + 4 * kMaxDigits ? Prefix::kPartial : Prefix::kNone;
  }
  size_t i = start;
  size_t row_digits = 0;
  while (i < text.size() && IsDigit(text[i]) && row_digits < kMaxDigits) ++i, ++row_digits;
  if (i == text.size()) return row_digits > 0 ? Prefix::kPartial : Prefix::kNone;
  if (row_digits == 0 || text[i] != ';') return Prefix::kNone;
  ++i;
  size_t column_digits = 0;
  while (i < text.size() && IsDigit(text[i]) && column_digits < kMaxDigits) ++i, ++column_digits;
  if (i == text.size()) return Prefix::kPartial;
  if (column_digits == 0 || text[i] != 'R' || i + 1 != text.size()) return Prefix::kNone;
  return Prefix::kPosition;
}

void AnswerReader::Take(std::string_view bytes, std::string& other) {
  std::string pending(bytes);
  size_t next = 0;
  while (next < pending.size()) {
    const char byte = pending[next++];
    if (held_.empty()) {
      if (byte == kEscape || byte == kCsi) {
        held_ = byte;
      } else {
        other += byte;
      }
      continue;
    }
    held_ += byte;
    switch (Classify()) {
      case Prefix::kPartial:
        break;
      case Prefix::kPosition: {
        const size_t start = ParametersStart(held_);
        const size_t semicolon = held_.find(';');
        positions_.push_back({ParseNumber(std::string_view(held_).substr(start, semicolon - start)),
                              ParseNumber(std::string_view(held_).substr(
                                  semicolon + 1, held_.size() - semicolon - 2))});
        ++answers_taken_;
        held_.clear();
        break;
      }
      case Prefix::kAttributes:
        attributes_seen_ = true;
        ++answers_taken_;
        held_.clear();
        break;
      case Prefix::kNone:
        // The introducer was typed; what followed it is looked at again, for it may start an
        // answer.
        other += held_[0];
        pending = held_.substr(1) + pending.substr(next);
        next = 0;
        held_.clear();
        break;
    }
  }
}

void AnswerReader::Release(std::string& other) {
  other += held_;
  held_.clear();
}

void OwedAnswers::Add(int count, AnswerReader reader) {
  count_ += count;
  reader_ = std::move(reader);
}

void OwedAnswers::Take(std::string_view bytes, std::string& input) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (count_ <= 0) {
      input.append(bytes.substr(i));
      return;
    }
    const size_t seen = reader_.AnswersTaken();
    reader_.Take(bytes.substr(i, 1), input);
    count_ -= static_cast<int>(reader_.AnswersTaken() - seen);
    // What is held as the start of another answer was typed after all.
    if (count_ <= 0) reader_.Release(input);
  }
}

void OwedAnswers::Release(std::string& input) { reader_.Release(input); }

int MovedColumns(const std::vector<AnswerReader::Position>& positions) {
  if (positions.size() < 2) return 1;
  const AnswerReader::Position& before = positions[0];
  const AnswerReader::Position& after = positions[1];
  const int moved = after.column - before.column;
  return before.row == after.row && (moved == 1 || moved == 2) ? moved : 1;
}

}  // namespace terminal
