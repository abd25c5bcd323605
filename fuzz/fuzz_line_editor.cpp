// Properties of the editing of keys typed during the probe: keys cut into any pieces give the
// same lines, and show the same, as at once; what it gives is the typed bytes with some left
// out, in their order; the keys as typed are kept whole until taken; with every key switched
// off it is the typed bytes themselves, finished up to the last LF; and once the input has
// ended, more keys change nothing it gives.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "terminal/line_editor.h"

namespace {

using fuzzing::Require;

// Whether `part` is `whole` with some bytes left out.
bool IsSubsequence(const std::string& part, const std::string& whole) {
  size_t at = 0;
  for (const char byte : whole) {
    if (at < part.size() && part[at] == byte) ++at;
  }
  return at == part.size();
}

// The keys, from the first bytes: each is a key, or off when it is 0.
terminal::EditingKeys KeysFrom(const std::string& settings) {
  int values[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  for (size_t i = 0; i < 8 && i < settings.size(); ++i) {
    const auto key = static_cast<unsigned char>(settings[i]);
    values[i] = key == 0 ? -1 : key;
  }
  terminal::EditingKeys keys;
  keys.erase = values[0];
  keys.kill = values[1];
  keys.word_erase = values[2];
  keys.literal_next = values[3];
  keys.end_of_file = values[4];
  keys.end_of_line = values[5];
  keys.end_of_line2 = values[6];
  keys.reprint = values[7];
  const int flags = settings.size() > 8 ? static_cast<unsigned char>(settings[8]) : 0;
  keys.utf8 = (flags & 1) != 0;
  keys.alnum_words = (flags & 2) != 0;
  keys.echo = {(flags & 4) != 0,  (flags & 8) != 0,  (flags & 16) != 0,
               (flags & 32) != 0, (flags & 64) != 0, (flags & 128) != 0};
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::CutInput input;
  if (!fuzzing::SplitInput(data, size, input)) return 0;
  // The first nine bytes are the keys and the flags, the rest is typed.
  const std::string settings = input.bytes.substr(0, 9);
  const std::string typed = input.bytes.size() > 9 ? input.bytes.substr(9) : "";
  const terminal::EditingKeys keys = KeysFrom(settings);

  terminal::LineEditor whole(keys);
  std::string shown;
  whole.Take(typed, &shown);
  terminal::LineEditor cut(keys);
  std::string shown_in_pieces;
  fuzzing::ForEachPiece(typed, input.cuts, [&](const char* piece, size_t piece_size) {
    cut.Take(std::string_view(piece, piece_size), &shown_in_pieces);
  });
  Require(cut.Finished() == whole.Finished() && cut.Open() == whole.Open() &&
              cut.Ended() == whole.Ended() && shown_in_pieces == shown,
          "pieces give the same lines and show the same");
  Require(IsSubsequence(whole.Finished() + whole.Open(), typed), "typed bytes in their order");
  Require(whole.Untaken() == typed, "the keys as typed kept whole");

  terminal::LineEditor plain(terminal::EditingKeys{});
  plain.Take(typed);
  const size_t last_line_end = typed.rfind('\n');
  const size_t finished = last_line_end == std::string::npos ? 0 : last_line_end + 1;
  Require(plain.Finished() == typed.substr(0, finished) && plain.Open() == typed.substr(finished) &&
              !plain.Ended(),
          "keys switched off edit nothing");

  if (whole.Ended()) {
    const std::string finished_before = whole.Finished();
    whole.Take(typed);
    Require(whole.Finished() == finished_before && whole.Open().empty() &&
                whole.Untaken() == typed + typed,
            "nothing is edited after the end, and all is kept");
  }
  return 0;
}
