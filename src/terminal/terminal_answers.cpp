#include "terminal/terminal_answers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace terminal {
namespace {

constexpr char kEscape = '\x1b';
// The control sequence introducer in its 8-bit form, which a terminal set to send 8-bit
// controls answers with in place of ESC [; a terminal that decodes UTF-8 may send it as its
// UTF-8, C2 9B.
constexpr char kCsi = '\x9b';
constexpr char kUtf8Lead = '\xc2';
// Longer than any answer a terminal sends, however many attributes it reports; a longer run is
// not an answer and is given back.
constexpr size_t kLongestAnswer = 256;
constexpr size_t kNoIntroducer = std::string_view::npos;

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// How long the introducer is that a sequence starts with: ESC [, 0x9B or C2 9B; 0 while the
// bytes are the start of one, kNoIntroducer when they start none.
size_t IntroducerLength(std::string_view sequence) {
  if (sequence[0] == kCsi) return 1;
  if (sequence.size() < 2) return 0;
  const char second = sequence[0] == kEscape ? '[' : kCsi;
  return sequence[1] == second ? 2 : kNoIntroducer;
}

// The number's value; one too long for an int is the largest.
int ParseNumber(std::string_view digits) {
  constexpr int kLargest = std::numeric_limits<int>::max();
  int value = 0;
  for (const char digit : digits) {
    const int next = digit - '0';
    value = value > (kLargest - next) / 10 ? kLargest : value * 10 + next;
  }
  return value;
}

}  // namespace

bool AnswerReader::StartsAnAnswer(char byte) const {
  return byte == kEscape || byte == kCsi || (utf8_introducer_ && byte == kUtf8Lead);
}

// CSI digits ; digits R, or CSI ? (digits and ;)* c, or a prefix of either, at most
// kLongestAnswer bytes in all; CSI is ESC [, its 8-bit form or that form's UTF-8.
AnswerReader::Prefix AnswerReader::Classify() const {
  const std::string_view text = held_;
  if (text.size() > kLongestAnswer) return Prefix::kNone;
  const size_t start = IntroducerLength(text);
  if (start == kNoIntroducer) return Prefix::kNone;
  if (start == 0 || text.size() == start) return Prefix::kPartial;
  if (text[start] == '?') {
    for (size_t i = start + 1; i < text.size(); ++i) {
      if (text[i] == 'c') return i + 1 == text.size() ? Prefix::kAttributes : Prefix::kNone;
      if (!IsDigit(text[i]) && text[i] != ';') return Prefix::kNone;
    }
    return Prefix::kPartial;
  }
  size_t i = start;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == text.size()) return i > start ? Prefix::kPartial : Prefix::kNone;
  if (i == start || text[i] != ';') return Prefix::kNone;
  const size_t column_start = ++i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == text.size()) return Prefix::kPartial;
  if (i == column_start || text[i] != 'R' || i + 1 != text.size()) return Prefix::kNone;
  return Prefix::kPosition;
}

void AnswerReader::Take(std::string_view bytes, std::string& other) {
  std::string pending(bytes);
  size_t next = 0;
  while (next < pending.size()) {
    const char byte = pending[next++];
    if (held_.empty()) {
      if (StartsAnAnswer(byte)) {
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
        const size_t start = IntroducerLength(held_);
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
        // The introducer's first byte was typed (a C2 the lead byte of a character); what
        // followed it is looked at again, for it may start an answer.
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
