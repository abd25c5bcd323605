// How each standard stream is shown, by the facts of the run, the request and the streams: one
// row a rule, each a change of the facts of a dialogue on a UTF-8 terminal or on pipes and files,
// and the change it makes to what is chosen there.
#include "terminal/stream_policy.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using terminal::ProbeChoice;
using terminal::ProbeRoute;
using terminal::SetFacts;
using terminal::SetQuestionSets;
using terminal::ShownOutput;
using terminal::ShownSet;
using terminal::StreamFacts;
using terminal::StreamKind;
using terminal::StreamPolicy;

// What opening a converter tells: the bytes "┌" takes in the set.
constexpr SetFacts kUtf8Set{true, 3};
// Zero bytes means the converter opens but its set has no such glyph. The terminal rows with such
// a set expect no question, as there is no glyph whose width could be asked.
constexpr SetFacts kAsciiSet{true, 0};
constexpr SetFacts kLatin1Set{true, 0};
// The byte count is what gives the default width: two bytes are expected to show two columns wide,
// while the three bytes of UTF-8 start at one.
constexpr SetFacts kTwoByteGlyphSet{true, 2};  // EUC-JP, GBK, Big5, code page 932, ...
constexpr SetFacts kUnusableSet{};             // no converter into it opens

// `bracket` typed at a UTF-8 terminal of the session, all three streams on it, TERM an xterm's.
StreamFacts Utf8Terminal() {
  // Starts from the defaults, which stand for pipes and files, so only what a terminal changes is
  // set here.
  StreamFacts facts;
  facts.output = facts.error = StreamKind::kTerminal;
  facts.output_is_console = true;
  facts.input_shares_output = facts.error_shares_output = true;
  // The set's name and the facts of its converter are separate fields that nothing ties together.
  // A row that changes one has to change the other, or it describes a locale that cannot exist.
  facts.locale_charset = "UTF-8";
  facts.locale = kUtf8Set;
  facts.ascii = kAsciiSet;
  facts.utf8 = kUtf8Set;
  // These three stand for being able to ask: the terminal answers, it controls the session, and
  // keys read while asking can be given back. The console rows clear them together.
  facts.answers = facts.output_controls_session = facts.gives_back = true;
  return facts;
}

// What Utf8Terminal is expected to give, written out by hand rather than computed from the facts,
// so that a wrong decision cannot agree with itself. The on-terminal rows edit this copy, so a
// change here changes what all of them expect.
StreamPolicy Utf8TerminalPolicy() {
  StreamPolicy policy;
  policy.output = {
      .set = ShownSet::kLocale, .on_terminal = true, .measured = true, .takes_probe = true};
  // Error is shown like output but is not marked as measured; it takes the widths the probe learns
  // through takes_probe.
  policy.error = {.set = ShownSet::kLocale, .on_terminal = true, .takes_probe = true};
  // With a UTF-8 locale the set is asked along with the widths, and the characters are written in
  // the locale's own set.
  policy.probe = {.route = ProbeRoute::kInput,
                  .characters_in = ShownSet::kLocale,
                  .asks_wide = true,
                  .set_question = SetQuestionSets{true, ShownSet::kLocale, ShownSet::kAscii},
                  .decodes_utf8 = true,
                  .passes_streams = true};
  policy.input_typed_on_output = true;
  policy.pads_labels = true;
  return policy;
}

// The dialogue with every stream a pipe or file: the program's bytes, CR LF, nothing asked.
StreamFacts Files() { return StreamFacts{}; }
StreamPolicy FilesPolicy() { return StreamPolicy{}; }

// Standard output elsewhere than on the terminal: none of its terminal's facts are read.
void OutputNotOnTheTerminal(StreamFacts& facts) {
  // Clears only what depends on output being the terminal. The kind of the output stream is left
  // alone, so the row sets that itself.
  facts.output_is_console = false;
  facts.input_shares_output = facts.error_shares_output = false;
  facts.answers = facts.output_controls_session = facts.gives_back = false;
}

// A terminal of another set than UTF-8's: what is shown, and whether and how it is asked.
void ShownIn(StreamPolicy& policy, ShownSet set, int ambiguous_width = 1) {
  // Sets both streams at once and puts the width back to 1 unless one is passed. The probe, the
  // measured flag and the label padding stay as they were, so a row that changes those says so
  // separately.
  policy.output.set = policy.error.set = set;
  policy.output.ambiguous_width = policy.error.ambiguous_width = ambiguous_width;
}
void NotAsked(StreamPolicy& policy) {
  // Resets the whole probe, not just its route, because policies are compared field by field and a
  // leftover choice would fail the row. output.measured is kept on purpose: a terminal that is not
  // asked can still be marked as measured.
  policy.probe = {};
  policy.output.takes_probe = policy.error.takes_probe = false;
}
void AskedIn(StreamPolicy& policy, ShownSet set, bool utf8) {
  // Keeps the baseline's route and passes_streams, so it suits only rows that start from
  // Utf8TerminalPolicy. The set question is dropped because the set is taken as known; wide
  // characters and the C2 9B introducer go together with UTF-8.
  policy.probe.characters_in = set;
  policy.probe.asks_wide = utf8;
  policy.probe.decodes_utf8 = utf8;
  policy.probe.set_question.reset();
}

// One row of the table. The name also becomes part of the GoogleTest test name, so it must be
// unique and made of letters and digits only.
struct PolicyCase {
  const char* name;
  bool on_terminal;  // from Utf8Terminal, else from Files
  // Both edits are applied to fresh copies of the baseline, so rows cannot affect one another and
  // their order does not matter.
  std::function<void(StreamFacts&)> facts;
  std::function<void(StreamPolicy&)> policy;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }

// The table is indexed by the enumerator's value, so its order must follow that of ShownSet, and a
// new enumerator needs an entry here.
const char* NameOf(ShownSet set) {
  constexpr const char* kNames[] = {"program's", "requested", "locale's", "ASCII", "UTF-8"};
  return kNames[static_cast<int>(set)];
}

// Has to be declared before the PrintTo below, which finds it by ordinary lookup: ShownOutput
// belongs to another namespace, so argument-dependent lookup would not reach this one.
std::ostream& operator<<(std::ostream& os, const ShownOutput& shown) {
  return os << "{" << NameOf(shown.set) << (shown.on_terminal ? ", terminal" : "")
            << (shown.lf_line_ends ? ", LF" : "") << ", width " << shown.ambiguous_width
            << (shown.measured ? ", measured" : "") << (shown.takes_probe ? ", probed" : "") << "}";
}

}  // namespace

namespace terminal {

// Defined in the namespace of StreamPolicy because GoogleTest looks there for a printer; in the
// unnamed namespace it would not be found, and a failing row would show bytes.
void PrintTo(const StreamPolicy& policy, std::ostream* os) {
  const ProbeChoice& probe = policy.probe;
  *os << "output " << policy.output << ", error " << policy.error << ", probe ";
  // No route means nothing is asked. The other fields still count in the comparison, so a probe
  // without a route but with some field set is printed differently from a plain "none"; otherwise
  // a failure could show two identical texts.
  if (probe.route) {
    *os << "{" << (*probe.route == ProbeRoute::kInput ? "input" : "controlling terminal") << ", in "
        << NameOf(probe.characters_in) << (probe.asks_wide ? ", wide" : "");
    // The first value, whether the locale names UTF-8, prints as 1 or 0.
    if (probe.set_question) {
      *os << ", set question {" << probe.set_question->locale_names_utf8 << ", "
          << NameOf(probe.set_question->utf8) << ", " << NameOf(probe.set_question->ascii) << "}";
    }
    *os << (probe.decodes_utf8 ? ", C2 9B" : "") << (probe.passes_streams ? ", passes" : "") << "}";
  } else {
    *os << (probe == ProbeChoice{} ? "none" : "none, but not all defaults");
  }
  *os << (policy.input_typed_on_output ? ", input typed on output" : "")
      << (policy.pads_labels ? ", padded" : "");
}

}  // namespace terminal

namespace {

class StreamPolicyTest : public testing::TestWithParam<PolicyCase> {};

TEST_P(StreamPolicyTest, ChoosesByTheFacts) {
  const PolicyCase& c = GetParam();
  // Facts and expectation are picked by the same flag, so a row always edits a matching pair of
  // baselines.
  StreamFacts facts = c.on_terminal ? Utf8Terminal() : Files();
  StreamPolicy expected = c.on_terminal ? Utf8TerminalPolicy() : FilesPolicy();
  c.facts(facts);
  c.policy(expected);
  // Compares the whole policy, so a row also checks that every field it does not mention stays as
  // in the baseline.
  EXPECT_EQ(terminal::DecideStreams(facts), expected);
}

// Named so that a row reads as its starting point rather than as a bare true or false.
constexpr bool kOnTerminal = true;
constexpr bool kOnFiles = false;

INSTANTIATE_TEST_SUITE_P(
    Rules, StreamPolicyTest,
    testing::Values(
        // Pipes and files.
        PolicyCase{"FilesGetTheProgramsBytes", kOnFiles, [](StreamFacts&) {}, [](StreamPolicy&) {}},
        PolicyCase{"FilesGetLfLineEndsAsAsked", kOnFiles,
                   [](StreamFacts& f) { f.lf_line_ends = true; },
                   [](StreamPolicy& p) { p.output.lf_line_ends = p.error.lf_line_ends = true; }},
        PolicyCase{"FilesGetTheSetAskedForAndPaddedLabels", kOnFiles,
                   [](StreamFacts& f) {
                     f.charset = "UTF-8";
                     // Goes with the name above: the decision is given what opening the converter
                     // told, and the test opens none.
                     f.requested = kUtf8Set;
                   },
                   [](StreamPolicy& p) {
                     p.output.set = p.error.set = ShownSet::kRequested;
                     p.pads_labels = true;
                   }},
        PolicyCase{"TwoByteGlyphsAreTwoColumnsWide", kOnFiles,
                   [](StreamFacts& f) {
                     f.charset = "EUC-JP";
                     f.requested = kTwoByteGlyphSet;
                   },
                   [](StreamPolicy& p) {
                     p.output.set = p.error.set = ShownSet::kRequested;
                     // Follows from the glyph's two bytes in EUC-JP. The UTF-8 row above, with
                     // three bytes, keeps the default of 1.
                     p.output.ambiguous_width = p.error.ambiguous_width = 2;
                     p.pads_labels = true;
                   }},
        PolicyCase{"AWidthGivenIsTaken", kOnFiles,
                   [](StreamFacts& f) {
                     f.charset = "EUC-JP";
                     f.requested = kTwoByteGlyphSet;
                     // Overrides the 2 that the glyph's two bytes would give. The expected policy
                     // sets no width because 1 is already the default.
                     f.ambiguous_width = 1;
                   },
                   [](StreamPolicy& p) {
                     p.output.set = p.error.set = ShownSet::kRequested;
                     p.pads_labels = true;
                   }},
        PolicyCase{"ShiftJisAskedForIsTheProgramsBytes", kOnFiles,
                   [](StreamFacts& f) { f.charset = "Shift_JIS"; }, [](StreamPolicy&) {}},
        // A character device that is no console (NUL on Windows) shows what it is given.
        PolicyCase{"ACharacterDevicePadsLabels", kOnFiles,
                   [](StreamFacts& f) { f.output_is_console = true; },
                   [](StreamPolicy& p) { p.pads_labels = true; }},

        // A terminal, by its locale.
        PolicyCase{"Utf8TerminalIsAskedThroughItsInput", kOnTerminal, [](StreamFacts&) {},
                   [](StreamPolicy&) {}},
        PolicyCase{"TerminalKeepsCrLf", kOnTerminal, [](StreamFacts& f) { f.lf_line_ends = true; },
                   [](StreamPolicy&) {}},
        PolicyCase{
            "LocaleOfNoSetShowsAsciiUntilUtf8IsLearnt", kOnTerminal,
            [](StreamFacts& f) {
              f.locale_charset = "";
              f.locale = {};
            },
            [](StreamPolicy& p) {
              // Shown and asked differ here: output stays ASCII until an answer comes, while the
              // question is written in UTF-8, as only that can tell whether the terminal decodes
              // it.
              ShownIn(p, ShownSet::kAscii);
              p.probe.characters_in = ShownSet::kUtf8;
              p.probe.set_question = SetQuestionSets{false, ShownSet::kUtf8, ShownSet::kAscii};
              // Until the terminal has answered, C2 9B is not taken to introduce an answer, since
              // the C2 could be a typed byte.
              p.probe.decodes_utf8 = false;
            }},
        PolicyCase{"ShiftJisLocaleGetsTheProgramsBytesAndIsNotAsked", kOnTerminal,
                   [](StreamFacts& f) {
                     f.locale_charset = "SJIS";
                     f.locale = kTwoByteGlyphSet;
                   },
                   [](StreamPolicy& p) {
                     // The width stays 1 although the glyph takes two bytes in this set: the
                     // program's bytes go out as they are. Compare the EUC-JP row below, which
                     // gets 2.
                     ShownIn(p, ShownSet::kProgram);
                     NotAsked(p);
                   }},
        PolicyCase{"TwoByteGlyphLocaleIsAskedTheGlyphAlone", kOnTerminal,
                   [](StreamFacts& f) {
                     f.locale_charset = "EUC-JP";
                     f.locale = kTwoByteGlyphSet;
                   },
                   [](StreamPolicy& p) {
                     // Two columns is only the starting value; the terminal is still asked and its
                     // answer can change it.
                     ShownIn(p, ShownSet::kLocale, 2);
                     AskedIn(p, ShownSet::kLocale, false);
                   }},
        PolicyCase{"LocaleWithoutTheGlyphIsNotAsked", kOnTerminal,
                   [](StreamFacts& f) {
                     f.locale_charset = "ISO-8859-1";
                     f.locale = kLatin1Set;
                   },
                   [](StreamPolicy& p) { NotAsked(p); }},
        PolicyCase{
            "UnusableLocaleSetShowsUtf8", kOnTerminal,
            [](StreamFacts& f) {
              f.locale_charset = "UTF-16";
              f.locale = kUnusableSet;
            },
            [](StreamPolicy& p) {
              ShownIn(p, ShownSet::kUtf8);
              p.probe.characters_in = ShownSet::kUtf8;
              // The first value is true, unlike in the row for a locale of no set, so UTF-8 is
              // shown from the start rather than ASCII.
              p.probe.set_question = SetQuestionSets{true, ShownSet::kUtf8, ShownSet::kAscii};
            }},

        // A terminal shown the set asked for, whose locale is not read.
        PolicyCase{"Utf8AskedForIsTrustedAndAsked", kOnTerminal,
                   [](StreamFacts& f) {
                     f.charset = "UTF-8";
                     f.requested = kUtf8Set;
                     f.locale_charset = "";
                     // Emptied to show that the choice rests on the requested set alone.
                     f.locale = f.ascii = f.utf8 = {};
                   },
                   [](StreamPolicy& p) {
                     ShownIn(p, ShownSet::kRequested);
                     AskedIn(p, ShownSet::kRequested, true);
                   }},
        PolicyCase{"TwoByteGlyphSetAskedForIsAskedTheGlyphAlone", kOnTerminal,
                   [](StreamFacts& f) {
                     f.charset = "GBK";
                     // The locale is still UTF-8 here, so the expected set and width can come only
                     // from the request.
                     f.requested = kTwoByteGlyphSet;
                   },
                   [](StreamPolicy& p) {
                     ShownIn(p, ShownSet::kRequested, 2);
                     AskedIn(p, ShownSet::kRequested, false);
                   }},
        // --charset=locale in the C or POSIX locale arrives as ASCII.
        PolicyCase{"SetWithoutTheGlyphAskedForIsNotAsked", kOnTerminal,
                   [](StreamFacts& f) {
                     f.charset = "ASCII";
                     f.requested = kAsciiSet;
                   },
                   [](StreamPolicy& p) {
                     ShownIn(p, ShownSet::kRequested);
                     NotAsked(p);
                   }},
        PolicyCase{"ShiftJisAskedForOnATerminalIsTheProgramsBytes", kOnTerminal,
                   [](StreamFacts& f) { f.charset = "cp932"; },
                   [](StreamPolicy& p) {
                     // The UTF-8 locale does not bring back a question or another set: the request
                     // decides.
                     ShownIn(p, ShownSet::kProgram);
                     NotAsked(p);
                   }},

        // Whether the terminal is asked, and how.
        PolicyCase{"DumbTerminalIsNotAsked", kOnTerminal, [](StreamFacts& f) { f.answers = false; },
                   [](StreamPolicy& p) { NotAsked(p); }},
        PolicyCase{"AWidthGivenMeasuresNothing", kOnTerminal,
                   [](StreamFacts& f) { f.ambiguous_width = 2; },
                   [](StreamPolicy& p) {
                     ShownIn(p, ShownSet::kLocale, 2);
                     // A given width leaves nothing to find out, so the measuring goes as well as
                     // the question.
                     p.output.measured = false;
                     NotAsked(p);
                   }},
        PolicyCase{"HelpMeasuresNothing", kOnTerminal,
                   [](StreamFacts& f) {
                     f.reads_input = false;
                     // This is the fact that stops the measuring. The next row clears reads_input
                     // alone and is still asked.
                     f.draws = false;
                   },
                   [](StreamPolicy& p) {
                     p.output.measured = false;
                     NotAsked(p);
                   }},
        PolicyCase{"NumbersRunIsAskedAndReadsNothingThroughTheProbe", kOnTerminal,
                   [](StreamFacts& f) { f.reads_input = false; },
                   [](StreamPolicy& p) { p.probe.passes_streams = false; }},
        PolicyCase{"NumbersRunIsNotAskedWhereKeysCannotGoBack", kOnTerminal,
                   [](StreamFacts& f) {
                     f.reads_input = false;
                     // A run that reads no input has no use for keys typed while the terminal is
                     // asked, so it asks only where they can be given back. The row after this one
                     // reads its input from the terminal and is asked even without that.
                     f.gives_back = false;
                   },
                   [](StreamPolicy& p) { NotAsked(p); }},
        PolicyCase{"DialogueReadingTheTerminalKeepsItsKeys", kOnTerminal,
                   [](StreamFacts& f) { f.gives_back = false; }, [](StreamPolicy&) {}},
        PolicyCase{"PipedInputAsksTheControllingTerminal", kOnTerminal,
                   [](StreamFacts& f) { f.input_shares_output = false; },
                   [](StreamPolicy& p) {
                     // Input no longer comes from the terminal, so the question goes by the
                     // controlling terminal instead. The characters and the set question stay as
                     // they were.
                     p.probe.route = ProbeRoute::kControllingTerminal;
                     p.input_typed_on_output = false;
                   }},
        PolicyCase{"PipedInputIsNotAskedWhereKeysCannotGoBack", kOnTerminal,
                   [](StreamFacts& f) {
                     f.input_shares_output = false;
                     // With piped input the typed keys cannot reach the program through its own
                     // input, so the question depends on being able to give them back.
                     f.gives_back = false;
                   },
                   [](StreamPolicy& p) {
                     NotAsked(p);
                     p.input_typed_on_output = false;
                   }},
        PolicyCase{"TerminalOfAnotherSessionIsNotAsked", kOnTerminal,
                   [](StreamFacts& f) {
                     f.input_shares_output = false;
                     // Without control of the session there is no controlling terminal to ask
                     // through, and the piped input is no route either.
                     f.output_controls_session = false;
                     f.gives_back = false;
                   },
                   [](StreamPolicy& p) {
                     NotAsked(p);
                     p.input_typed_on_output = false;
                   }},

        // Standard error beside the terminal.
        PolicyCase{"ErrorOnAnotherTerminalTakesNoWidths", kOnTerminal,
                   [](StreamFacts& f) { f.error_shares_output = false; },
                   [](StreamPolicy& p) { p.error.takes_probe = false; }},
        PolicyCase{"ErrorToAFileGetsTheProgramsBytesAndLfLineEnds", kOnTerminal,
                   [](StreamFacts& f) {
                     f.error = StreamKind::kFile;
                     f.error_shares_output = false;
                     // Asked for the whole run but expected on error alone: output is still a
                     // terminal and keeps CR LF.
                     f.lf_line_ends = true;
                   },
                   [](StreamPolicy& p) { p.error = {.lf_line_ends = true}; }},
        PolicyCase{"ErrorOnTheTerminalOfOutputToAFileIsShownItsSet", kOnTerminal,
                   [](StreamFacts& f) {
                     f.output = StreamKind::kFile;
                     OutputNotOnTheTerminal(f);
                   },
                   [](StreamPolicy& p) {
                     // Only output falls back to the file defaults. Error keeps the locale's set
                     // and its place on the terminal, losing just the probe through NotAsked.
                     p.output = {};
                     NotAsked(p);
                     p.input_typed_on_output = false;
                     p.pads_labels = false;
                   }},

        // A Windows console: its set by its code page, measured on its cursor, never asked.
        PolicyCase{
            "ConsoleIsMeasuredOnItsCursor", kOnTerminal,
            [](StreamFacts& f) { f.answers = f.output_controls_session = f.gives_back = false; },
            [](StreamPolicy& p) { NotAsked(p); }},
        PolicyCase{"ConsoleOfCodePage932GetsTheProgramsBytes", kOnTerminal,
                   [](StreamFacts& f) {
                     f.locale_charset = "CP932";
                     // The same facts as for any set with a two-byte glyph; it is the name that
                     // makes the expectation the program's bytes at width 1.
                     f.locale = kTwoByteGlyphSet;
                     f.answers = f.output_controls_session = f.gives_back = false;
                   },
                   [](StreamPolicy& p) {
                     ShownIn(p, ShownSet::kProgram);
                     NotAsked(p);
                   }}),
    [](const testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

}  // namespace
