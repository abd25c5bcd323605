// Arbitrary code page 932 bytes through the terminal rendering, cut into arbitrary writes, on a
// UTF-8 terminal that gives ambiguous characters one column or two and on an ASCII one, which
// draws the bracket's glyphs as line art: each character is shown as the rule says, whatever the
// cuts split and however often it was shown before; and a terminal that fails part way through a
// write is shown a prefix of it, the input counted as written reached it whole, and after it the
// same bytes are shown in full.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "bracket/glyphs.h"
#include "charset/code_page_converter.h"
#include "charset/east_asian_width.h"
#include "fuzz_input.h"
#include "memory_stream.h"
#include "terminal/terminal_rendering.h"

namespace {

using fuzzing::Require;

// The terminal's set, the width it gives ambiguous characters, and the line art it is given.
struct Shown {
  std::shared_ptr<charset::CodePageConverter> charset;
  int ambiguous_width;
  std::span<const charset::LineArt> line_art;
};

const charset::LineArt* LineArtOf(const Shown& shown, const std::string& character) {
  for (const charset::LineArt& art : shown.line_art) {
    if (art.character == character) return &art;
  }
  return nullptr;
}

// What the terminal is shown for the bytes by the rule, character by character, a fill only
// where more follows on the row; `dangling` is set when the bytes end in a lead byte, which is
// shown only at the close. `shown_at`, when given, gets for each character's end in the bytes
// how much of the rendering comes before it.
std::string ByTheRule(const Shown& way, const std::string& bytes, bool* dangling,
                      std::map<size_t, size_t>* shown_at = nullptr) {
  std::string shown;
  *dangling = false;
  if (shown_at != nullptr) (*shown_at)[0] = 0;
  for (size_t i = 0; i < bytes.size();) {
    const bool two = charset::IsLeadByte(static_cast<unsigned char>(bytes[i]));
    if (two && i + 1 == bytes.size()) {
      *dangling = true;
      break;
    }
    const std::string character = bytes.substr(i, two ? 2 : 1);
    i += character.size();
    const bool more_follows = i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n';
    std::string converted;
    const charset::LineArt* art = LineArtOf(way, character);
    const std::optional<char32_t> code_point =
        art != nullptr ? std::nullopt : way.charset->Convert(character, converted);
    if (art != nullptr) {
      // Its ASCII, the last character its fill.
      shown += more_follows ? art->ascii : art->ascii.substr(0, art->ascii.size() - 1);
    } else if (!code_point) {
      shown.append(character.size(), '?');
    } else {
      shown += converted;
      if (two && more_follows && charset::CharacterWidth(*code_point, way.ambiguous_width) != 2) {
        way.charset->Convert(terminal::FillAfter(*code_point), shown);
      }
    }
    if (shown_at != nullptr) (*shown_at)[i] = shown.size();
  }
  return shown;
}

struct Screen {
  explicit Screen(const Shown& way) {
    auto owned = std::make_unique<testing_support::MemorySink>();
    terminal = owned.get();
    sink = std::make_unique<terminal::RenderingSink>(std::move(owned), way.charset,
                                                     way.ambiguous_width, nullptr, way.line_art);
  }
  testing_support::MemorySink* terminal;
  std::unique_ptr<terminal::RenderingSink> sink;
};

void CheckShown(const fuzzing::CutInput& input, const Shown& way) {
  bool dangling = false;
  const std::string expected = ByTheRule(way, input.bytes, &dangling);

  // In pieces, twice over in one sink (what the first pass carries over ends the second's
  // first byte, so the second pass starts after the first whole character).
  Screen screen(way);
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
  bool twice_dangling = false;
  const std::string twice = ByTheRule(way, input.bytes + input.bytes, &twice_dangling);
  Require(screen.terminal->Bytes() == twice + (twice_dangling ? "?" : ""),
          "kept glyphs show as the first time");

  // One write on a terminal that takes only part of its rendering, then all of the next one.
  if (expected.empty() || input.cuts.empty()) return;
  const size_t limit = static_cast<unsigned char>(input.cuts[0]) * 7 % expected.size();
  Screen failing(way);
  failing.terminal->FailAfter(limit, 5);
  const runtime::WriteOutcome outcome = failing.sink->Write(input.bytes.data(), input.bytes.size());
  Require(outcome.error == 5, "the failure is told");
  Require(failing.terminal->Bytes() == expected.substr(0, limit), "a prefix reached the terminal");
  // What is counted, with the fills its characters have where they stand.
  bool unused = false;
  std::map<size_t, size_t> shown_at;
  ByTheRule(way, input.bytes, &unused, &shown_at);
  const auto counted = shown_at.find(outcome.written);
  Require(counted != shown_at.end(), "what is counted ends a character");
  Require(counted->second <= limit, "what is counted reached it whole");
  Require(counted->second + 6 > limit, "short of it by less than the longest character, \"┌─\"");
  bool counted_dangling = false;
  const std::string alone =
      ByTheRule(way, input.bytes.substr(0, outcome.written), &counted_dangling);
  Require(!counted_dangling && expected.compare(0, alone.size(), alone) == 0,
          "and is the start of the rendering");
  failing.terminal->FailAfter(SIZE_MAX, 0);
  Require(failing.sink->Write(input.bytes.data(), input.bytes.size()).error == 0, "recovered");
  Require(failing.terminal->Bytes() == expected.substr(0, limit) + expected,
          "after the failure the bytes are shown in full");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::CutInput input;
  if (!fuzzing::SplitInput(data, size, input)) return 0;
  static const std::shared_ptr<charset::CodePageConverter> utf8 = charset::OpenConverter("UTF-8");
  static const std::shared_ptr<charset::CodePageConverter> ascii = charset::OpenConverter("ASCII");
  CheckShown(input, {utf8, 1, {}});
  CheckShown(input, {utf8, 2, {}});
  CheckShown(input, {ascii, 1, bracket::kLineArt});
  return 0;
}
