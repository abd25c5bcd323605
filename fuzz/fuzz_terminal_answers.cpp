// Properties: any bytes a terminal sends, cut into any pieces, give back exactly the bytes a
// plain scan leaves when it strips every well-formed answer, in their order, introducers included
// (ESC, 0x9B, and C2 where the rule for C2 9B holds); the answers read are those the scan found,
// and the width read from them is 1 or 2. The input after a probe passes the same bytes, with
// only the answers still owed stripped after it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "terminal/terminal_answers.h"

namespace {

using fuzzing::Require;

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// The count of digits at `at`.
size_t DigitsAt(std::string_view bytes, size_t at) {
  size_t count = 0;
  while (at + count < bytes.size() && IsDigit(bytes[at + count])) ++count;
  return count;
}

// A number's value, the largest int when it is larger.
int Saturated(std::string_view digits) {
  constexpr int64_t kLargest = std::numeric_limits<int>::max();
  int64_t value = 0;
  for (const char digit : digits) value = std::min(kLargest, value * 10 + (digit - '0'));
  return static_cast<int>(value);
}

// No answer is longer.
constexpr size_t kLongestAnswer = 256;

struct Answer {
  size_t length = 0;  // 0: no answer starts here
  bool is_position = false;
  int row = 0;
  int column = 0;
};

// The answer that starts at `at`, if one does: CSI row ; column R with digits each, or CSI ?
// then digits and semicolons, then c, at most kLongestAnswer bytes in all; CSI is ESC [ or 0x9B,
// or C2 9B by `utf8_introducer`.
Answer AnswerAt(std::string_view bytes, size_t at, bool utf8_introducer) {
  Answer answer;
  size_t introducer = 0;
  if (bytes.substr(at, 2) == "\x1b[") introducer = 2;
  if (utf8_introducer && bytes.substr(at, 2) == "\xc2\x9b") introducer = 2;
  if (bytes[at] == '\x9b') introducer = 1;
  if (introducer == 0) return answer;
  size_t i = at + introducer;
  Answer found;
  if (i < bytes.size() && bytes[i] == '?') {
    for (++i; i < bytes.size() && (IsDigit(bytes[i]) || bytes[i] == ';');) ++i;
    if (i == bytes.size() || bytes[i] != 'c') return answer;
    found.length = i + 1 - at;
  } else {
    const size_t row = DigitsAt(bytes, i);
    if (row == 0 || i + row >= bytes.size() || bytes[i + row] != ';') return answer;
    const size_t column_at = i + row + 1;
    const size_t column = DigitsAt(bytes, column_at);
    if (column == 0 || column_at + column >= bytes.size() || bytes[column_at + column] != 'R') {
      return answer;
    }
    found.length = column_at + column + 1 - at;
    found.is_position = true;
    found.row = Saturated(bytes.substr(i, row));
    found.column = Saturated(bytes.substr(column_at, column));
  }
  return found.length <= kLongestAnswer ? found : answer;
}

// What a scan from the left leaves of `bytes`: answers that end within the first `probed` bytes
// are stripped, and of those that end later the first `owed`. The answers stripped are kept.
struct Scan {
  std::string typed;
  std::vector<terminal::AnswerReader::Position> positions;
  bool attributes = false;
};
Scan Strip(std::string_view bytes, size_t probed, int owed, bool utf8_introducer) {
  Scan scan;
  for (size_t at = 0; at < bytes.size();) {
    const Answer answer = AnswerAt(bytes, at, utf8_introducer);
    const bool stripped = answer.length > 0 && (at + answer.length <= probed || owed-- > 0);
    if (!stripped) {
      scan.typed += bytes[at++];
      continue;
    }
    if (answer.is_position) {
      scan.positions.push_back({answer.row, answer.column});
    } else {
      scan.attributes = true;
    }
    at += answer.length;
  }
  return scan;
}

// The width the first two positions give: their distance when it is 1 or 2 on one row.
int Width(const std::vector<terminal::AnswerReader::Position>& positions) {
  if (positions.size() < 2) return 1;
  const int moved = positions[1].column - positions[0].column;
  return positions[0].row == positions[1].row && (moved == 1 || moved == 2) ? moved : 1;
}

std::string Typed(const std::string& bytes, const std::string& cuts,
                  terminal::AnswerReader& reader) {
  std::string typed;
  fuzzing::ForEachPiece(bytes, cuts, [&](const char* piece, size_t size) {
    reader.Take(std::string_view(piece, size), typed);
  });
  reader.Release(typed);
  return typed;
}

bool SamePositions(const std::vector<terminal::AnswerReader::Position>& a,
                   const std::vector<terminal::AnswerReader::Position>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.row == y.row && x.column == y.column;
  });
}

// The input after a probe that read the first `probed` bytes and still owes `owed` answers, the
// rest coming in pieces of the sizes `cuts` gives.
std::string AfterProbe(const std::string& bytes, size_t probed, int owed, const std::string& cuts,
                       bool utf8_introducer) {
  terminal::AnswerReader reader(utf8_introducer);
  std::string read;
  reader.Take(std::string_view(bytes).substr(0, probed), read);
  // A probe that is owed nothing has given back what it held.
  if (owed == 0) reader.Release(read);
  terminal::OwedAnswers owed_answers;
  owed_answers.Add(owed, std::move(reader));
  fuzzing::ForEachPiece(bytes.substr(probed), cuts, [&](const char* piece, size_t size) {
    owed_answers.Take(std::string_view(piece, size), read);
  });
  owed_answers.Release(read);
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::CutInput input;
  if (!fuzzing::SplitInput(data, size, input)) return 0;
  const std::string& bytes = input.bytes;
  const std::string& cuts = input.cuts;
  const bool utf8_introducer = (data[0] & 0x40) != 0;
  const Scan scan = Strip(bytes, bytes.size(), 0, utf8_introducer);

  terminal::AnswerReader whole(utf8_introducer);
  terminal::AnswerReader cut(utf8_introducer);
  Require(Typed(bytes, "", whole) == scan.typed, "typed bytes are those left by the scan");
  Require(Typed(bytes, cuts, cut) == scan.typed, "pieces give the same typed bytes");
  Require(SamePositions(whole.Positions(), scan.positions), "the positions the scan found");
  Require(SamePositions(cut.Positions(), scan.positions), "pieces give the same positions");
  Require(whole.AttributesSeen() == scan.attributes, "the attributes the scan found");
  Require(cut.AttributesSeen() == scan.attributes, "pieces give the same attributes");
  const int width = terminal::MovedColumns(whole.Positions());
  Require(width == Width(scan.positions), "the width of the first two positions");
  Require(width == 1 || width == 2, "one width of 1 or 2");

  const size_t probed = cuts.empty() ? 0 : static_cast<unsigned char>(cuts[0]) % (bytes.size() + 1);
  const int owed = (data[0] >> 4) % 4;
  Require(AfterProbe(bytes, probed, owed, cuts, utf8_introducer) ==
              Strip(bytes, probed, owed, utf8_introducer).typed,
          "after a probe only the answers owed are stripped");
  return 0;
}
