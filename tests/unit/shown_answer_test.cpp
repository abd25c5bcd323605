// What the program adds on a screen to what the terminal shows of the input: every answer the
// screen did not show stands after its prompt, and a drawing, the report and the end start a
// line of their own. Pipes and files get nothing of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp932.h"
#include "dialogue/failure_report.h"
#include "expected_rows.h"
#include "memory_program.h"
#include "memory_stream.h"
#include "runtime/error_messages.h"
#include "runtime/os.h"
#include "runtime/text_input.h"
#include "scripted_source.h"

namespace {

using runtime::InputEcho;
using namespace testing_support;
using Arrivals = std::vector<ScriptedSource::Arrival>;

// Output to a pipe or file; to a screen with the input elsewhere (a pipe, a file, another
// terminal); and to the terminal the input is typed on, as its echo settings make it.
const InputEcho kNoScreen{};
const InputEcho kElsewhere{true, false, false, false, false};
const InputEcho kEchoing{true, true, true, true, false};   // ECHO
const InputEcho kSilent{true, true, false, false, false};  // neither ECHO nor ECHONL
const InputEcho kEchoNl{true, true, false, true, false};   // ECHONL alone
const InputEcho kConsole{true, true, true, true, true};    // shows each line as it is read

// An arrival: there before the program asks (typed ahead), or only once it waits.
ScriptedSource::Arrival Ahead(std::string bytes) { return {std::move(bytes), true}; }
ScriptedSource::Arrival Late(std::string bytes) { return {std::move(bytes), false}; }

const std::string kEnd = "\r\n";

struct ShownCase {
  std::string name;
  InputEcho echo;
  Arrivals arrivals;
  std::string output;  // readable UTF-8; a failure report follows it when `reported`
  bool reported = false;
};

// The report of a token that is not a number, at the location the run gave it.
std::string ReportIn(const std::string& rest) {
  const std::string name = runtime::ExecutableFileName();
  const std::string message = runtime::MessageForCode({runtime::kInvalidNumberCode});
  const size_t digits = dialogue::BuildReport("EInOutError", name, 0, message).find("00000000");
  if (rest.size() < digits + 8) return "(no report)";
  const uint32_t location = static_cast<uint32_t>(std::stoul(rest.substr(digits, 8), nullptr, 16));
  return dialogue::BuildReport("EInOutError", name, location, message) + "\r\n";
}

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ShownAnswerTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownAnswerTest, WholeRunShowsWhatTheScreenDidNot) {
  const ShownCase& c = GetParam();
  ScriptedSource source(c.arrivals, /*end_ready=*/false);
  testing_support::MemorySink sink;
  MemoryRun run;
  run.delivery = runtime::Delivery::kEachStatement;
  run.echo = c.echo;
  const int exit_code = RunProgramOnMemory(source, sink, run);
  const std::string expected = Cp932(c.output);
  EXPECT_EQ(exit_code, c.reported ? 1 : 0);
  if (c.reported) {
    ASSERT_GE(sink.Bytes().size(), expected.size());
    EXPECT_EQ(sink.Bytes().substr(0, expected.size()), expected);
    const std::string rest = sink.Bytes().substr(expected.size());
    EXPECT_EQ(rest, ReportIn(rest)) << "the report follows at once";
  } else {
    EXPECT_EQ(sink.Bytes(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ShownAnswerTest,
    testing::Values(
        // A pipe or file gets the program's bytes, and nothing more, whenever the input comes.
        ShownCase{"NoScreen", kNoScreen, {Ahead("2\r\n1\r\n")}, kAsk + kRows2 + kAsk + kRows1},
        ShownCase{"NoScreenLate",
                  kNoScreen,
                  {Late("2\r\n"), Late("1\r\n")},
                  kAsk + kRows2 + kAsk + kRows1},
        ShownCase{"NoScreenEndsAtThePrompt", kNoScreen, {Ahead("2\r\n")}, kAsk + kRows2 + kAsk},
        ShownCase{"NoScreenEndsInALine", kNoScreen, {Ahead("3")}, kAsk + kRows3 + kAsk},
        ShownCase{"NoScreenBadToken", kNoScreen, {Ahead("ab\r\n")}, kAsk, true},
        // Input from elsewhere: every token stands after its prompt, however late it came.
        ShownCase{"Elsewhere",
                  kElsewhere,
                  {Ahead("2\r\n1\r\n")},
                  kAsk + "2" + kEnd + kRows2 + kAsk + "1" + kEnd + kRows1},
        ShownCase{"ElsewhereLate",
                  kElsewhere,
                  {Late("2\r\n"), Late("1\r\n")},
                  kAsk + "2" + kEnd + kRows2 + kAsk + "1" + kEnd + kRows1},
        ShownCase{"ElsewhereTokenAlone",
                  kElsewhere,
                  {Ahead(" \t5 7\r\n1\r\n")},
                  kAsk + "5" + kEnd + kRows5 + kAsk + "1" + kEnd + kRows1},
        ShownCase{"ElsewhereEndsInALine",
                  kElsewhere,
                  {Ahead("3")},
                  kAsk + "3" + kEnd + kRows3 + kAsk + kEnd},
        ShownCase{"ElsewhereEndsAtTheFirstPrompt", kElsewhere, {}, kAsk + kEnd},
        // Printable ASCII as it is, every other byte of the token as one "?"; then the report.
        ShownCase{"ElsewhereBadToken",
                  kElsewhere,
                  {Ahead("!a~\x82\xA0\x7F\x80 x\r\n")},
                  kAsk + "!a~????" + kEnd,
                  true},
        // The terminal the input is typed on shows what is typed after the prompt; a line that
        // was there before the prompt stood somewhere else, and is shown again.
        ShownCase{"EchoingTypedAfterThePrompt",
                  kEchoing,
                  {Late("2\n"), Late("1\n")},
                  kAsk + kRows2 + kAsk + kRows1},
        ShownCase{"EchoingTypedAhead",
                  kEchoing,
                  {Ahead("2\n"), Late("1\n")},
                  kAsk + "2" + kEnd + kRows2 + kAsk + kRows1},
        ShownCase{"EchoingTypedAheadTogether",
                  kEchoing,
                  {Ahead("2\n1\n")},
                  kAsk + "2" + kEnd + kRows2 + kAsk + "1" + kEnd + kRows1},
        // A line still open when the probe's wait ended is written after the prompt, where the
        // keys typed next continue it; it is not shown again.
        ShownCase{"EchoingOpenLine",
                  kEchoing,
                  {{"3", true, true}, Late("\n"), Late("1\n")},
                  kAsk + "3" + kRows3 + kAsk + kRows1},
        ShownCase{"EchoingOpenLineThenEnd",
                  kEchoing,
                  {{"3", true, true}},
                  kAsk + "3" + kEnd + kRows3 + kAsk + kEnd},
        // "3", Ctrl+D, Ctrl+D: the terminal showed the 3 without a line end.
        ShownCase{"EchoingEndsInALine", kEchoing, {Late("3")}, kAsk + kEnd + kRows3 + kAsk + kEnd},
        // A CR echoed on a terminal that does not map it to LF goes back to the line's start
        // only: the drawing still needs a line of its own.
        ShownCase{"EchoingCrOnly",
                  kEchoing,
                  {Late("3\r"), Late("1\n")},
                  kAsk + kEnd + kRows3 + kAsk + kRows1},
        ShownCase{"EchoingEndsInALineAfterTheFirst",
                  kEchoing,
                  {Late("2\n"), Late("3")},
                  kAsk + kRows2 + kAsk + kEnd + kRows3 + kAsk + kEnd},
        ShownCase{"EchoingBadToken", kEchoing, {Late("ab\n")}, kAsk, true},
        ShownCase{"EchoingBadTokenTypedAhead",
                  kEchoing,
                  {Ahead("a\x01"
                         "b\n")},
                  kAsk + "a" + kEnd,
                  true},
        // Without ECHO nothing is shown again; the line end is the program's unless ECHONL
        // showed it.
        ShownCase{"SilentTypedAhead",
                  kSilent,
                  {Ahead("2\n"), Ahead("1\n")},
                  kAsk + kEnd + kRows2 + kAsk + kEnd + kRows1},
        ShownCase{"SilentTypedAfterThePrompt",
                  kSilent,
                  {Late("2\n")},
                  kAsk + kEnd + kRows2 + kAsk + kEnd},
        ShownCase{"SilentBadToken", kSilent, {Late("ab\n")}, kAsk + kEnd, true},
        ShownCase{"EchoNlTypedAfterThePrompt",
                  kEchoNl,
                  {Late("2\n"), Late("1\n")},
                  kAsk + kRows2 + kAsk + kRows1},
        ShownCase{"EchoNlTypedAhead", kEchoNl, {Ahead("2\n")}, kAsk + kEnd + kRows2 + kAsk + kEnd},
        // A console shows each line when the program reads it, typed ahead or not.
        ShownCase{
            "Console", kConsole, {Ahead("2\r\n"), Ahead("1\r\n")}, kAsk + kRows2 + kAsk + kRows1},
        ShownCase{
            "ConsoleEndsAtThePrompt", kConsole, {Ahead("2\r\n")}, kAsk + kRows2 + kAsk + kEnd},
        ShownCase{
            "ConsoleCtrlZInALine", kConsole, {Ahead("2\x1A\r\n")}, kAsk + kRows2 + kAsk + kEnd},
        ShownCase{"ConsoleBadToken", kConsole, {Ahead("zz\r\n")}, kAsk, true}),
    [](const testing::TestParamInfo<ShownCase>& info) { return info.param.name; });

// The token and its line end stand on the screen before the program waits for the rest of
// the line, or for the next one.
TEST(ShownTokenTest, StandsOnItsLineBeforeTheProgramWaits) {
  ScriptedSource source({Ahead("5 "), Late("7\r\n"), Late("1\r\n")}, /*end_ready=*/false);
  testing_support::MemorySink sink;
  source.Watch(&sink);
  MemoryRun run;
  run.delivery = runtime::Delivery::kEachStatement;
  run.echo = kElsewhere;
  EXPECT_EQ(RunProgramOnMemory(source, sink, run), 0);
  const std::vector<std::string> expected = {Cp932(kAsk + "5" + kEnd),
                                             Cp932(kAsk + "5" + kEnd + kRows5 + kAsk)};
  EXPECT_EQ(source.ShownAtWaits(), expected);
  EXPECT_EQ(sink.Bytes(), Cp932(kAsk + "5" + kEnd + kRows5 + kAsk + "1" + kEnd + kRows1));
}

// A line typed the moment its prompt shows stood after it: the terminal echoed it there, and
// it is not written again, though it is there by the time the program has delivered the prompt.
TEST(ShownTokenTest, LineTypedAsItsPromptShowsStandsOnce) {
  ScriptedSource::Arrival two{"2\n", false};
  two.with_output = true;
  ScriptedSource::Arrival one{"1\n", false};
  one.with_output = true;
  ScriptedSource source({two, one}, /*end_ready=*/false);
  testing_support::MemorySink sink;
  source.Watch(&sink);
  MemoryRun run;
  run.delivery = runtime::Delivery::kWhenFull;
  run.echo = kEchoing;
  EXPECT_EQ(RunProgramOnMemory(source, sink, run), 0);
  EXPECT_EQ(sink.Bytes(), Cp932(kAsk + kRows2 + kAsk + kRows1));
}

}  // namespace
