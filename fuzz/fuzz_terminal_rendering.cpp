// Arbitrary code page 932 bytes through the terminal rendering, cut into arbitrary writes, on a
// terminal that gives ambiguous characters one column or two: each character is shown as the
// rule says, whatever the cuts split and however often it was shown before; and a terminal that
// fails part way through a write is shown a prefix of it, the input counted as written reached
// it whole, and after it the same bytes are shown in full.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "charset/code_page_converter.h"
#include "charset/east_asian_width.h"
#include "fuzz_input.h"
#include "memory_stream.h"
#include "terminal/terminal_rendering.h"

namespace {

using fuzzing::Require;

const std::shared_ptr<charset::CodePageConverter>& Utf8() {
  static const std::shared_ptr<charset::CodePageConverter> converter =
      charset::OpenConverter("UTF-8");
  return converter;
}

// What the terminal is shown for the bytes by the rule, character by character; `dangling` is
// set when the bytes end in a lead byte, which is shown only at the close.
std::string ByTheRule(const std::string& bytes, int ambiguous_width, bool* dangling) {
  std::string shown;
  *dangling = false;
  for (size_t i = 0; i < bytes.size();) {
    const bool two = charset::IsLeadByte(static_cast<unsigned char>(bytes[i]));
    if (two && i + 1 == bytes.size()) {
      *dangling = true;
      break;
    }
    const std::string character = bytes.substr(i, two ? 2 : 1);
    i += character.size();
    std::string converted;
    const std::optional<char32_t> code_point = Utf8()->Convert(character, converted);
    if (!code_point) {
      shown.append(character.size(), '?');
      continue;
    }
    shown += converted;
    if (two && charset::CharacterWidth(*code_point, ambiguous_width) != 2) {
      Utf8()->Convert(terminal::FillAfter(*code_point), shown);
    }
  }
  return shown;
}

struct Screen {
  explicit Screen(int ambiguous_width) {
    auto owned = std::make_unique<testing_support::MemorySink>();
    terminal = owned.get();
    sink = std::make_unique<terminal::RenderingSink>(std::move(owned), Utf8(), ambiguous_width);
  }
  testing_support::MemorySink* terminal;
  std::unique_ptr<terminal::RenderingSink> sink;
};

void CheckWidth(const fuzzing::CutInput& input, int ambiguous_width) {
  bool dangling = false;
  const std::string expected = ByTheRule(input.bytes, ambiguous_width, &dangling);

  // In pieces, twice over in one sink (what the first pass carries over ends the second's
  // first byte, so the second pass starts after the first whole character).
  Screen screen(ambiguous_width);
  for (int pass = 0; pass < 2; ++pass) {
    fuzzing::ForEachPiece(input.bytes, input.cuts, [&screen](const char* piece, size_t size) {
      const runtime::WriteOutcome outcome = screen.sink->Write(piece, size);
      Require(outcome.error == 0 && outcome.written == size, "a write that succeeds takes all");
    });
    if (pass == 0) {
      Require(screen.terminal->Bytes() == expected, "each character is shown as the rule says");
    }
  }
  Require(screen.sink->Close() == 0, "close");
  if (!dangling) {
    Require(screen.terminal->Bytes() == expected + expected, "kept glyphs show as the first time");
  }

  // One write on a terminal that takes only part of its rendering, then all of the next one.
  if (expected.empty() || input.cuts.empty()) return;
  const size_t limit = static_cast<unsigned char>(input.cuts[0]) * 7 % expected.size();
  Screen failing(ambiguous_width);
  failing.terminal->FailAfter(limit, 5);
  const runtime::WriteOutcome outcome = failing.sink->Write(input.bytes.data(), input.bytes.size());
  Require(outcome.error == 5, "the failure is told");
  Require(failing.terminal->Bytes() == expected.substr(0, limit), "a prefix reached the terminal");
  bool counted_dangling = false;
  const std::string counted =
      ByTheRule(input.bytes.substr(0, outcome.written), ambiguous_width, &counted_dangling);
  Require(!counted_dangling && counted.size() <= limit, "what is counted reached it whole");
  Require(counted.size() + 6 > limit, "short of it by less than the longest character, \"┌─\"");
  Require(expected.compare(0, counted.size(), counted) == 0, "and is the start of the rendering");
  failing.terminal->FailAfter(SIZE_MAX, 0);
  Require(failing.sink->Write(input.bytes.data(), input.bytes.size()).error == 0, "recovered");
  Require(failing.terminal->Bytes() == expected.substr(0, limit) + expected,
          "after the failure the bytes are shown in full");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::CutInput input;
  if (!fuzzing::SplitInput(data, size, input)) return 0;
  CheckWidth(input, 1);
  CheckWidth(input, 2);
  return 0;
}
