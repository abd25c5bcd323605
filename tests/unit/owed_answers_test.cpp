// The probe while answers are owed after its deadline, and what it gives back to the terminal:
// over a terminal double whose late bytes come on a clock of its own (TimedTerminal), asked
// through a double of the platform's probe that notes what is shown and what is given back, and
// that can refuse to give back.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charset/code_page_converter.h"
#include "memory_stream.h"
#include "terminal/probed_terminal_sink.h"
#include "terminal/probed_terminal_source.h"
#include "terminal/terminal_probe.h"
#include "terminal/width_probe.h"
#include "timed_terminal.h"

namespace {

using namespace std::chrono_literals;
using testing_support::TimedTerminal;

// The answers of a terminal that shows the glyph one column wide.
const std::string kPositions = "\x1b[3;1R\x1b[3;2R";
const std::string kAttributes = "\x1b[?62;22c";

// Linux's keys, the terminal echoing as it does by default.
terminal::EditingKeys LinuxTerminal() {
  terminal::EditingKeys keys;
  keys.erase = 0x7F;
  keys.kill = 0x15;
  keys.word_erase = 0x17;
  keys.literal_next = 0x16;
  keys.end_of_file = 0x04;
  keys.utf8 = true;
  keys.alnum_words = true;
  keys.echo = {true, false, true, true, true, true};
  return keys;
}

// The platform's probe as a double: each question gets the next reply, its bytes sent during the
// wait; one that owes answers keeps the terminal, whose later bytes `late` gives, until
// GiveBack. What the probe writes and shows is noted as the screen; what it gives back, each
// time. It takes back at most `takes_back` bytes a time.
class Asker : public terminal::WidthProbe {
 public:
  struct Reply {
    std::string sent;
    bool owing = false;
    int columns = 0;
  };
  struct Setup {
    std::vector<Reply> replies;
    TimedTerminal late = TimedTerminal();
    bool asks_input = true;
    bool gives_back = true;
    size_t takes_back = SIZE_MAX;
    int32_t screen_failure = 0;  // the system's code of its failed writes
  };
  // What a test reads of it after the probe took it over.
  struct Seen {
    int asked = 0;
    std::string screen;
    std::vector<std::string> given_back;
    bool kept = false;  // the terminal is kept as the wait had it
    TimedTerminal* late = nullptr;
  };

  Asker(Setup setup, Seen& seen) : setup_(std::move(setup)), seen_(seen) {
    seen_.late = &setup_.late;
  }

  std::optional<terminal::ProbeReply> TryNow(std::string_view request,
                                             terminal::AnswerReader answers,
                                             const terminal::AfterAnswers& after) override {
    EXPECT_FALSE(seen_.kept) << "asked while the terminal is kept";
    ++seen_.asked;
    if (next_ == setup_.replies.size()) return std::nullopt;
    const Reply& given = setup_.replies[next_++];
    seen_.screen += std::string(request);
    terminal::ProbeReply reply;
    reply.answers = std::move(answers);
    reply.editing = LinuxTerminal();
    reply.columns = given.columns;
    reply.answers.Take(given.sent, reply.keys);
    reply.owing = given.owing;
    reply.asked_at = setup_.late.Now();
    seen_.kept = given.owing;
    // The platform gives back itself the keys of a run that does not read it, unless it keeps it.
    if (!setup_.asks_input && !given.owing) {
      seen_.given_back.push_back(reply.keys);
      reply.keys.clear();
    }
    seen_.screen += after(reply.answers);
    return reply;
  }
  bool AsksInput() const override { return setup_.asks_input; }
  bool GivesBack() const override { return setup_.gives_back; }
  terminal::AnsweringTerminal& Owing() override {
    EXPECT_TRUE(seen_.kept) << "read as owing while it is not kept";
    return setup_.late;
  }
  void Show(std::string_view shown) override {
    EXPECT_TRUE(seen_.kept) << "shown while it is not kept";
    seen_.screen += std::string(shown);
  }
  int32_t ScreenFailure() const override { return setup_.screen_failure; }
  size_t GiveBack(std::string_view keys) override {
    seen_.kept = false;
    seen_.given_back.emplace_back(keys);
    return std::min(keys.size(), setup_.takes_back);
  }

 private:
  Setup setup_;
  Seen& seen_;
  size_t next_ = 0;
};

// Input that is there to be read when its time has come: the terminal's, once nothing is owed
// (the keys given back are then in it), or a pipe's.
class Input : public testing_support::MemorySource {
 public:
  using MemorySource::MemorySource;
  bool Ready() override { return ready_; }
  bool ready_ = false;
};

// A run over those doubles: the probe asked as the streams open it, and the input through it.
struct ProbedRun {
  explicit ProbedRun(Asker::Setup setup, std::string input_bytes = "",
                     std::optional<terminal::SetQuestion> set = std::nullopt)
      : probe(std::make_shared<terminal::TerminalProbe>(
            std::make_unique<Asker>(std::move(setup), seen), terminal::ProbeCharacters{"+", ""},
            std::vector<terminal::RenderingSink*>{}, std::move(set))),
        source(Owned(std::move(input_bytes)), probe) {
    EXPECT_TRUE(probe->Ask());
  }
  std::unique_ptr<Input> Owned(std::string bytes) {
    auto owned = std::make_unique<Input>(std::move(bytes));
    input = owned.get();
    return owned;
  }
  // One read, as text: "|" before an open line, "~" before bytes shown already, "?" before
  // unseen ones, "$" for the end.
  std::string ReadOnce() {
    char buffer[64];
    const runtime::ReadOutcome outcome = source.Read(buffer, sizeof buffer);
    if (outcome.count == 0) return "$";
    const std::string mark = outcome.open_line ? "|"
                             : outcome.shown   ? "~"
                             : outcome.unseen  ? "?"
                                               : "";
    return mark + std::string(buffer, outcome.count);
  }
  std::vector<std::string> Reads(int count) {
    std::vector<std::string> reads;
    for (int i = 0; i < count; ++i) reads.push_back(ReadOnce());
    return reads;
  }

  Asker::Seen seen;
  Input* input = nullptr;
  std::shared_ptr<terminal::TerminalProbe> probe;
  terminal::ProbedTerminalSource source;
};

const std::string kErased =
    "\x1b"
    "8\x1b[K";
const std::string kQuestion =
    "\x1b"
    "7\x1b[6n+\x1b[6n\x1b[c";

// Answers that come after the deadline, within the bound, are dropped unseen: the keys typed
// amid them are edited and shown as the terminal's echo would, and each line is read once
// finished, shown already. The line still open when the last answer comes goes back to the
// terminal, whose canonical mode goes on editing it; the input then reads the terminal.
TEST(OwingProbeTest, LateAnswersAreDroppedUnseenAndTheKeysShown) {
  ProbedRun run({.replies = {{"", /*owing=*/true}},
                 .late = TimedTerminal({{1300ms,
                                         "\x1b[3;1R"
                                         "5"},
                                        {1400ms,
                                         "\x1b[3;2R\x7f"
                                         "6\n"},
                                        {1800ms, "1" + kAttributes + "2"}})},
                "123\n");
  EXPECT_EQ(run.Reads(2), (std::vector<std::string>{"~6\n", "123\n"}));
  EXPECT_EQ(run.seen.screen, kQuestion + kErased + "5\b \b6\n12");
  EXPECT_EQ(run.seen.given_back, (std::vector<std::string>{"12"}));
  EXPECT_FALSE(run.seen.kept);
  EXPECT_TRUE(run.seen.late->AllRead());
  EXPECT_EQ(run.seen.late->Elapsed(), 1800ms) << "not waited for past the last answer";
}

// The line typed during the wait, which the terminal did not show, is shown when the reading
// for the answers owed begins (after the prompt); the lines finished during the wait come first,
// unseen; a line finished while the input read comes shown.
TEST(OwingProbeTest, LineTypedDuringTheWaitIsShownWhenTheReadingBegins) {
  ProbedRun run({.replies = {{"5\n7\x01", /*owing=*/true}},
                 .late = TimedTerminal({{1200ms, "\n"}, {1300ms, kPositions + kAttributes}})},
                "8\n");
  EXPECT_EQ(run.Reads(3), (std::vector<std::string>{"?5\n", "~7\x01\n", "8\n"}));
  EXPECT_EQ(run.seen.screen, kQuestion + kErased + "7^A\n");
  EXPECT_EQ(run.seen.given_back, (std::vector<std::string>{""}));
}

// Where keys cannot go back, or the glyph is to be asked again (which would take the line out of
// canonical mode once more), the line still open stays with the probe: the input reads it as it
// stands, shown already, and the keys after it continue it.
TEST(OwingProbeTest, LineOpenStaysTheInputsWhereItCannotGoBack) {
  struct Case {
    const char* name;
    std::vector<Asker::Reply> replies;
    bool gives_back;
    int asked;  // questions in all
  };
  const Case cases[] = {
      {"refused", {{"", true}}, false, 1},
      // Asked again at the next read, and measured then.
      {"to be asked again",
       {{"\x1b[1;9R\x1b[1;10R", true, 10}, {kPositions + kAttributes}},
       true,
       2},
  };
  for (const Case& c : cases) {
    ProbedRun run({.replies = c.replies,
                   .late = TimedTerminal({{1300ms, "1"}, {1400ms, kAttributes}}),
                   .gives_back = c.gives_back},
                  "6\n");
    EXPECT_EQ(run.Reads(3), (std::vector<std::string>{"~1", "6\n", "$"})) << c.name;
    EXPECT_EQ(run.seen.asked, c.asked) << c.name;
    EXPECT_FALSE(run.seen.kept) << c.name;
  }
}

// A question that would be asked again is never asked while an answer is owed: where the device
// attributes do not come within the bound, the line still open goes back to the terminal, whose
// canonical mode goes on editing it, as where nothing is to be asked.
TEST(OwingProbeTest, LineOpenGoesBackWhereNoQuestionCanFollow) {
  struct Case {
    const char* name;
    std::vector<Asker::Reply> replies;  // the second, were it asked again
    std::string late_positions;
    bool asks_set;
  };
  const Case cases[] = {
      {"glyph at the margin",
       {{"\x1b[1;9R\x1b[1;10R", true, 10}, {kPositions + kAttributes}},
       "",
       false},
      // The late positions tell that the terminal decodes UTF-8, the glyph still to be asked.
      {"set learnt late", {{"", true}, {kPositions + kAttributes}}, kPositions, true},
  };
  for (const Case& c : cases) {
    std::optional<terminal::SetQuestion> set;
    if (c.asks_set) {
      set = terminal::SetQuestion{false, charset::OpenConverter("UTF-8"),
                                  charset::OpenConverter("ASCII")};
    }
    ProbedRun run(
        {.replies = c.replies, .late = TimedTerminal({{1300ms, c.late_positions}, {1500ms, "12"}})},
        "3\n", std::move(set));
    EXPECT_EQ(run.Reads(2), (std::vector<std::string>{"3\n", "$"})) << c.name;
    EXPECT_EQ(run.seen.given_back, (std::vector<std::string>{"12"})) << c.name;
    EXPECT_EQ(run.seen.asked, 1) << c.name;
    EXPECT_FALSE(run.seen.kept) << c.name;
  }
}

// Keys shown while answers are owed stop at the end of a line: the keys after it, unseen, are
// shown when the line after its prompt reads them, so that a paste of two lines shows each once.
TEST(OwingProbeTest, KeysAfterALineThatWaitsAreShownWhenRead) {
  ProbedRun run({.replies = {{"", true}},
                 .late = TimedTerminal({{1200ms, "6\n1\n"}, {1300ms, kPositions + kAttributes}})},
                "");
  EXPECT_EQ(run.Reads(3), (std::vector<std::string>{"~6\n", "?1\n", "$"}));
  EXPECT_EQ(run.seen.screen, kQuestion + kErased + "6\n");
}

// A terminal shown UTF-8 on its locale's word may show each byte instead, 0x80-0x9F as controls,
// some of which it answers: the input, whether the terminal's or a pipe's, waits for the answer
// that tells (here that it decodes UTF-8), so that nothing drawn from it comes before. Keys typed
// meanwhile wait unseen behind the lines typed before, as those do.
TEST(OwingProbeTest, InputWaitsForTheAnswerAboutTheSet) {
  const auto set = [] {
    return terminal::SetQuestion{true, charset::OpenConverter("UTF-8"),
                                 charset::OpenConverter("ASCII")};
  };
  const std::string answers = "\x1b[3;1R\x1b[3;2R\x1b[3;3R" + kAttributes;
  {
    ProbedRun run(
        {.replies = {{"5\n", true}}, .late = TimedTerminal({{1200ms, "1\n2"}, {1300ms, answers}})},
        "", set());
    EXPECT_EQ(run.ReadOnce(), "?5\n");
    EXPECT_EQ(run.seen.late->Elapsed(), 1300ms) << "read before the answer";
    EXPECT_EQ(run.Reads(2), (std::vector<std::string>{"?1\n", "$"}));
    EXPECT_EQ(run.seen.screen,
              "\x1b"
              "7\x1b[6n\xC3\xA4\x1b[6n+\x1b[6n\x1b[c" +
                  kErased + "2");
    EXPECT_EQ(run.seen.given_back, (std::vector<std::string>{"2"}));
  }
  {
    ProbedRun run({.replies = {{"", true}},
                   .late = TimedTerminal({{1300ms, answers}}, std::nullopt, 1200ms),
                   .asks_input = false},
                  "3\n", set());
    EXPECT_EQ(run.Reads(1), (std::vector<std::string>{"3\n"}));
    EXPECT_EQ(run.seen.late->Elapsed(), 1300ms) << "the pipe read before the answer";
  }
}

// A signal while the input waits for the answer about the set, Ctrl+C or Ctrl+Z, leaves the
// lines typed before it with the dialogue, which would have read them by then (after Ctrl+Z and
// `fg` it reads them still; a Ctrl+C ends it with them): only the keys typed after the signal
// go back, for the shell. And the end, the answers in, takes the keys that came after them
// before it gives back the lines left: the shell gets them as they were typed.
TEST(OwingProbeTest, LinesThatWaitForTheSetStayTheDialogues) {
  const terminal::SetQuestion set{true, charset::OpenConverter("UTF-8"),
                                  charset::OpenConverter("ASCII")};
  const std::string answers = "\x1b[3;1R\x1b[3;2R\x1b[3;3R" + kAttributes;
  {
    ProbedRun run(
        {.replies = {{"", true}},
         .late = TimedTerminal({{1200ms, "1\n2\n"}, {1700ms, "x"}, {2000ms, answers}}, 1500ms)},
        "", set);
    EXPECT_EQ(run.Reads(2), (std::vector<std::string>{"~1\n", "?2\n"}));
    EXPECT_EQ(run.seen.given_back, (std::vector<std::string>{"x"}));
    EXPECT_FALSE(run.seen.kept);
  }
  {
    ProbedRun run({.replies = {{"", true}},
                   .late = TimedTerminal({{1200ms, "1\n2\n"}, {1300ms, answers}, {1300ms, "x"}})},
                  "", set);
    EXPECT_EQ(run.ReadOnce(), "~1\n");
    run.probe->End("");
    EXPECT_TRUE(run.seen.late->AllRead());
    EXPECT_EQ(run.seen.given_back, (std::vector<std::string>{"2\nx"}));
  }
}

// A terminal that never answers is read for its keys up to the bound, three seconds after the
// question, and let go then; the input reads it from there.
TEST(OwingProbeTest, TheBoundEndsTheReading) {
  ProbedRun run({.replies = {{"", true}}, .late = TimedTerminal({{1200ms, "7\n"}})}, "8\n");
  EXPECT_EQ(run.Reads(2), (std::vector<std::string>{"~7\n", "8\n"}));
  EXPECT_GE(run.seen.late->Elapsed(), terminal::kAnswerBound);
  EXPECT_LE(run.seen.late->Elapsed(), terminal::kAnswerBound + 10ms);
  EXPECT_FALSE(run.seen.kept);
}

// Ctrl+D at a line start while answers are owed ends the input at once; at the end of the run
// the answers still owed are waited for, and the keys typed after the end of input go back to
// the terminal, those typed while the end waits too, in order.
TEST(OwingProbeTest, EndOfInputWhileOwingLeavesTheRestForTheTerminal) {
  ProbedRun run({.replies = {{"", true}},
                 .late = TimedTerminal({{1200ms,
                                         "\x04"
                                         "ls\n"},
                                        {1600ms, kPositions + "pw"},
                                        {2000ms, "d\n" + kAttributes + "x"}})});
  EXPECT_EQ(run.Reads(2), (std::vector<std::string>{"$", "$"}));
  run.probe->End("");
  EXPECT_EQ(run.seen.given_back, (std::vector<std::string>{"ls\npwd\nx"}));
  EXPECT_EQ(run.seen.late->Elapsed(), 2000ms) << "waited for the answers owed";
  EXPECT_FALSE(run.seen.kept);
}

// What the run took from the terminal and did not read goes back to it at the end: what the
// input read and did not take first, then the lines typed during the wait that were not read,
// as they were typed. Nothing at all when nothing is left.
TEST(OwingProbeTest, WhatWasNotReadGoesBackAtTheEnd) {
  {
    ProbedRun run({.replies = {{"5\n1\necho LEFT:\x7f:\n" + kPositions + kAttributes}}});
    EXPECT_EQ(run.Reads(2), (std::vector<std::string>{"?5\n", "?1\n"}));
    run.probe->End("x\n");
    EXPECT_EQ(run.seen.given_back, (std::vector<std::string>{"x\necho LEFT:\x7f:\n"}));
  }
  {
    ProbedRun run({.replies = {{"5\n" + kPositions + kAttributes}}});
    EXPECT_EQ(run.Reads(1), (std::vector<std::string>{"?5\n"}));
    run.probe->End("");
    EXPECT_TRUE(run.seen.given_back.empty());
  }
}

// A run whose input is elsewhere (a pipe): its reads pass through the probe while answers are
// owed, and end as soon as the input has something, not at the bound; the keys typed on the
// terminal are not the input's, and go back to it once nothing is owed.
TEST(OwingProbeTest, InputElsewhereIsReadAsSoonAsItComes) {
  ProbedRun run({.replies = {{"ls", true}},
                 .late = TimedTerminal({{1500ms, "\n" + kPositions}, {2000ms, kAttributes + "pwd"}},
                                       std::nullopt, 1200ms),
                 .asks_input = false},
                "3\n");
  EXPECT_EQ(run.Reads(1), (std::vector<std::string>{"3\n"}));
  EXPECT_EQ(run.seen.late->Elapsed(), 1200ms) << "read when it came";
  EXPECT_TRUE(run.seen.kept);
  run.probe->End("never the terminal's");
  EXPECT_EQ(run.seen.given_back, (std::vector<std::string>{"ls\npwd"}));
  EXPECT_EQ(run.seen.screen, kQuestion + kErased) << "nothing shown of what is not the input's";
}

// A run that does not read the terminal is not asked where the keys typed during the wait
// could not go back to it.
TEST(OwingProbeTest, RunNotReadingTheTerminalIsNotAskedWhereKeysCannotGoBack) {
  for (const bool gives_back : {true, false}) {
    Asker::Seen seen;
    terminal::TerminalProbe probe(
        std::make_unique<Asker>(Asker::Setup{.replies = {{"ls\n" + kPositions + kAttributes}},
                                             .asks_input = false,
                                             .gives_back = gives_back},
                                seen),
        terminal::ProbeCharacters{"+", ""}, {});
    EXPECT_EQ(probe.Ask(), gives_back);
    EXPECT_EQ(seen.asked, gives_back ? 1 : 0);
    EXPECT_EQ(seen.screen, gives_back ? kQuestion + kErased : "");
    EXPECT_EQ(seen.given_back,
              gives_back ? std::vector<std::string>{"ls\n"} : std::vector<std::string>{});
  }
}

// A signal that came while answers are owed acts before the next write: the answers owed are
// waited for first (the keys meanwhile kept as typed), then all goes back and the terminal is let
// go. Without a signal a write changes nothing.
TEST(OwingProbeTest, SignalWhileOwingActsBeforeTheNextWrite) {
  for (const bool signalled : {false, true}) {
    ProbedRun run({.replies = {{"1", true}},
                   .late = TimedTerminal({{1800ms, "x"}, {2200ms, kPositions + kAttributes}},
                                         signalled ? std::optional(1500ms) : std::nullopt)});
    auto memory = std::make_unique<testing_support::MemorySink>();
    testing_support::MemorySink* written = memory.get();
    terminal::ProbedTerminalSink sink(std::move(memory), run.probe, /*writes_probe=*/true);
    // The clock at the signal.
    std::string bytes;
    run.seen.late->Read(1500ms, bytes, nullptr);
    EXPECT_EQ(sink.Write("rows", 4).error, 0);
    EXPECT_EQ(written->Bytes(), "rows");
    EXPECT_EQ(run.seen.kept, !signalled);
    if (signalled) {
      EXPECT_EQ(run.seen.given_back, (std::vector<std::string>{"1x"}));
      EXPECT_EQ(run.seen.late->Elapsed(), 2200ms);
    } else {
      EXPECT_TRUE(run.seen.given_back.empty());
      EXPECT_EQ(run.seen.late->Elapsed(), 1500ms) << "the terminal not read";
    }
  }
}

// While answers are owed, the terminal's own input is there to be read only through the probe:
// what it holds is, the keys it has not read yet are not. Once nothing is owed the terminal's
// input is read as it is.
TEST(OwingProbeTest, InputIsReadyWhileOwingForWhatTheProbeHolds) {
  ProbedRun run(
      {.replies = {{"5\n", true}}, .late = TimedTerminal({{1300ms, kPositions + kAttributes}})},
      "6\n");
  run.input->ready_ = true;
  EXPECT_TRUE(run.source.Ready()) << "the line typed during the wait";
  EXPECT_EQ(run.ReadOnce(), "?5\n");
  EXPECT_FALSE(run.source.Ready()) << "the terminal's keys come through the probe";
  EXPECT_EQ(run.ReadOnce(), "6\n");
  EXPECT_TRUE(run.source.Ready());
}

// A write of the probe's own (its question, its erase, keys it showed) that failed is standard
// output's failure, told when it closes if no write of its own told one before; standard error,
// which the probe does not write to, closes as it is. A failure of the close itself comes first.
TEST(OwingProbeTest, FailedWriteOfTheProbesIsStandardOutputsAtItsClose) {
  struct Case {
    int32_t probe_failure;
    int32_t close_failure;
    bool writes_probe;
    int32_t told;
  };
  for (const Case& c : {Case{0, 0, true, 0}, Case{EIO, 0, true, EIO}, Case{EIO, 0, false, 0},
                        Case{EIO, ENOSPC, true, ENOSPC}, Case{0, ENOSPC, false, ENOSPC}}) {
    ProbedRun run({.replies = {{kPositions + kAttributes}}, .screen_failure = c.probe_failure});
    auto memory = std::make_unique<testing_support::MemorySink>();
    memory->FailClose(c.close_failure);
    terminal::ProbedTerminalSink sink(std::move(memory), run.probe, c.writes_probe);
    EXPECT_EQ(sink.Write("rows", 4).error, 0);
    EXPECT_EQ(sink.Close(), c.told)
        << c.probe_failure << " " << c.close_failure << " " << c.writes_probe;
  }
}

}  // namespace
