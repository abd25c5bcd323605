#include "terminal/stream_policy.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "charset/known_charsets.h"

namespace terminal {
namespace {

constexpr uint32_t kUtf8CodePage = 65001;

bool NamesUtf8(std::string_view name) {
  const std::optional<charset::KnownCharset> known = charset::FindKnownCharset(name);
  return known && known->code_page == kUtf8CodePage;
}

const SetFacts& FactsOf(const StreamFacts& facts, ShownSet set) {
  static constexpr SetFacts kProgramBytes;
  switch (set) {
    case ShownSet::kRequested:
      return facts.requested;
    case ShownSet::kLocale:
      return facts.locale;
    case ShownSet::kAscii:
      return facts.ascii;
    case ShownSet::kUtf8:
      return facts.utf8;
    case ShownSet::kProgram:
      break;
  }
  return kProgramBytes;
}

bool IsUtf8(const StreamFacts& facts, ShownSet set) {
  switch (set) {
    case ShownSet::kRequested:
      return NamesUtf8(facts.charset);
    case ShownSet::kLocale:
      return NamesUtf8(facts.locale_charset);
    case ShownSet::kUtf8:
      return true;
    case ShownSet::kProgram:
    case ShownSet::kAscii:
      break;
  }
  return false;
}

// A pipe or file gets the set asked for, else the program's bytes.
ShownSet PlainSet(const StreamFacts& facts) {
  return !facts.charset.empty() && facts.requested.converts ? ShownSet::kRequested
                                                            : ShownSet::kProgram;
}

// Whether the locale names UTF-8, or a set the program cannot use, which is shown as UTF-8.
bool LocaleNamesUtf8(const StreamFacts& facts) {
  const std::string& name = facts.locale_charset;
  return !name.empty() && !charset::IsShiftJisFamily(name) &&
         (!facts.locale.converts || NamesUtf8(name));
}

// A terminal gets the set asked for, else its locale's: the program's bytes for code page 932's
// family, UTF-8 for a set the program cannot use, and ASCII where the locale names none, until
// the terminal is known to decode UTF-8, so that no byte it could read as a control reaches it.
ShownSet TerminalSet(const StreamFacts& facts) {
  const std::string& name = facts.locale_charset;
  if (!facts.charset.empty()) return PlainSet(facts);
  if (name.empty() && facts.ascii.converts) return ShownSet::kAscii;
  if (!name.empty() && charset::IsShiftJisFamily(name)) return ShownSet::kProgram;
  if (!name.empty() && facts.locale.converts) return ShownSet::kLocale;
  return facts.utf8.converts ? ShownSet::kUtf8 : ShownSet::kProgram;
}

// Where the locale does not tell for sure whether the terminal decodes UTF-8, the question that
// does: one that names no set is shown ASCII until it answers UTF-8, one that names UTF-8 is
// trusted until an answer tells otherwise.
std::optional<SetQuestionSets> SetQuestionFor(const StreamFacts& facts, ShownSet shown) {
  if (!facts.charset.empty()) return std::nullopt;
  if (facts.locale_charset.empty() && shown == ShownSet::kAscii && facts.utf8.converts) {
    return SetQuestionSets{false, ShownSet::kUtf8, ShownSet::kAscii};
  }
  if (LocaleNamesUtf8(facts) && shown != ShownSet::kProgram) {
    return SetQuestionSets{true, shown, ShownSet::kAscii};
  }
  return std::nullopt;
}

// The terminal standard output shows is asked when the run draws, no width is given, TERM lets
// it and the glyph can be written in the set it is asked in: UTF-8 where that is to be learnt,
// else its own. It is asked through standard input, when that is the same terminal, else through
// the controlling terminal; the keys typed meanwhile are the input's in a dialogue asked through
// its input, and otherwise go back to the terminal, so that it is not asked where they cannot.
ProbeChoice ProbeFor(const StreamFacts& facts, ShownSet shown) {
  if (facts.output != StreamKind::kTerminal || !facts.draws || facts.ambiguous_width != 0 ||
      !facts.answers) {
    return {};
  }
  ProbeChoice probe;
  probe.set_question = SetQuestionFor(facts, shown);
  const bool learns_utf8 = probe.set_question && !probe.set_question->locale_names_utf8;
  probe.characters_in = learns_utf8 ? ShownSet::kUtf8 : shown;
  if (FactsOf(facts, probe.characters_in).glyph_bytes == 0) return {};
  if (facts.input_shares_output) {
    probe.route = ProbeRoute::kInput;
  } else if (facts.output_controls_session) {
    probe.route = ProbeRoute::kControllingTerminal;
  } else {
    return {};
  }
  const bool keys_are_input = probe.route == ProbeRoute::kInput && facts.reads_input;
  if (!keys_are_input && !facts.gives_back) return {};
  probe.asks_wide = IsUtf8(facts, probe.characters_in);
  probe.decodes_utf8 = facts.charset.empty() ? LocaleNamesUtf8(facts) : NamesUtf8(facts.charset);
  probe.passes_streams = facts.reads_input;
  return probe;
}

// Ambiguous characters take the columns given; else two in a set whose box-drawing glyphs take
// two bytes, as its terminals show every two-byte character (EUC-JP, GBK, Big5, ...), and one in
// any other.
ShownOutput Shown(const StreamFacts& facts, StreamKind kind, ShownSet terminal_set) {
  ShownOutput shown;
  shown.on_terminal = kind == StreamKind::kTerminal;
  shown.set = shown.on_terminal ? terminal_set : PlainSet(facts);
  shown.lf_line_ends = !shown.on_terminal && facts.lf_line_ends;
  const bool two_byte_glyph = FactsOf(facts, shown.set).glyph_bytes == 2;
  shown.ambiguous_width = facts.ambiguous_width != 0 ? facts.ambiguous_width
                          : two_byte_glyph           ? 2
                                                     : 1;
  return shown;
}

}  // namespace

StreamPolicy DecideStreams(const StreamFacts& facts) {
  const ShownSet terminal_set = TerminalSet(facts);
  StreamPolicy policy;
  policy.output = Shown(facts, facts.output, terminal_set);
  policy.error = Shown(facts, facts.error, terminal_set);
  policy.probe = ProbeFor(facts, terminal_set);
  // A width given takes the place of every measurement. Standard error measures nothing of its
  // own: it takes what standard output's terminal measures, where it is that terminal.
  policy.output.measured = policy.output.on_terminal && facts.draws && facts.ambiguous_width == 0;
  const bool probed = policy.probe.route.has_value();
  policy.output.takes_probe = probed;
  policy.error.takes_probe = probed && policy.error.on_terminal && facts.error_shares_output;
  policy.input_typed_on_output = policy.output.on_terminal && facts.input_shares_output;
  policy.pads_labels = facts.output_is_console || facts.requested.converts;
  return policy;
}

}  // namespace terminal
