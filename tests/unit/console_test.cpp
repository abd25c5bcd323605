// The standard streams wired as the program wires them, standard output on a terminal: output is
// held as in a pipe and reaches the terminal before each read and at the end, and a failed
// delivery fails the statement whose check follows it; standard error gets each statement.
#include "terminal/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "cp932.h"
#include "dialogue/dialogue.h"
#include "dialogue/program.h"
#include "expected_rows.h"
#include "memory_stream.h"
#include "runtime/in_out_error.h"
#include "runtime/os.h"
#include "runtime/pending_io_result.h"
#include "runtime/statement_check.h"
#include "statement_lookup.h"

namespace {

using testing_support::Cp932;

// Input typed on the terminal, one line a read, that notes what the terminal showed at each read.
class TypedLines : public runtime::ByteSource {
 public:
  TypedLines(std::string lines, const testing_support::MemorySink& terminal)
      : lines_(std::move(lines)), terminal_(terminal) {}
  runtime::ReadOutcome Read(char* data, size_t capacity) override {
    shown_at_reads_.push_back(terminal_.Bytes());
    const size_t line = lines_.find('\n', position_);
    const size_t end = line == std::string::npos ? lines_.size() : line + 1;
    const size_t count = std::min(end - position_, capacity);
    lines_.copy(data, count, position_);
    position_ += count;
    return {count, 0};
  }
  // Each line is typed once the program waits for it.
  bool Ready() override { return false; }
  const std::vector<std::string>& ShownAtReads() const { return shown_at_reads_; }

 private:
  std::string lines_;
  size_t position_ = 0;
  const testing_support::MemorySink& terminal_;
  std::vector<std::string> shown_at_reads_;
};

// A console whose standard output and error are one terminal that echoes what is typed.
struct TerminalConsole {
  explicit TerminalConsole(const std::string& typed) {
    runtime::TakeIoResult();
    terminal::Streams streams;
    auto output_sink = std::make_unique<testing_support::MemorySink>();
    auto error_sink = std::make_unique<testing_support::MemorySink>();
    output = output_sink.get();
    error = error_sink.get();
    auto source = std::make_unique<TypedLines>(typed, *output);
    input = source.get();
    streams.input = std::move(source);
    streams.echo.output_is_screen = true;
    streams.echo.same_terminal = true;
    streams.echo.echoes_keys = true;
    streams.echo.echoes_line_end = true;
    streams.output = std::move(output_sink);
    streams.output_is_console = true;
    streams.error = std::move(error_sink);
    console = std::make_unique<terminal::Console>(std::move(streams));
  }
  int RunProgram() {
    dialogue::ProgramStreams streams{console->Input(), console->Output(), &console->Error()};
    return dialogue::RunProgram(streams);
  }
  // The location of the failure that leaves the dialogue.
  uint32_t FailureLocation() {
    try {
      dialogue::RunDialogue(console->Input(), console->Output(), /*pad_labels=*/false);
    } catch (const runtime::EInOutError& failure) {
      return runtime::ImageOffset(failure.Address());
    }
    ADD_FAILURE() << "no failure";
    return 0;
  }

  testing_support::MemorySink* output;
  testing_support::MemorySink* error;
  TypedLines* input;
  std::unique_ptr<terminal::Console> console;
};

TEST(ConsoleTest, TerminalOutputIsHeldUntilAReadAndErrorGetsEachStatement) {
  TerminalConsole terminal("7\n");
  runtime::WriteText(terminal.console->Output(), "ab", 0);
  runtime::EndWrite(terminal.console->Output());
  runtime::WriteLineEnd(terminal.console->Output());
  EXPECT_EQ(terminal.output->Writes(), 0u) << "a statement's end delivers nothing";
  runtime::WriteText(terminal.console->Error(), "e", 0);
  runtime::EndWrite(terminal.console->Error());
  EXPECT_EQ(terminal.error->Bytes(), "e");

  EXPECT_EQ(runtime::ReadInteger(terminal.console->Input()), 7);
  ASSERT_EQ(terminal.input->ShownAtReads().size(), 1u);
  EXPECT_EQ(terminal.input->ShownAtReads()[0], "ab\r\n") << "delivered before the read";
  EXPECT_EQ(terminal.output->Writes(), 1u);
  EXPECT_EQ(runtime::TakeIoResult().code, 0);
}

// The dialogue on a terminal: each prompt and all before it is on the screen when the program
// waits, in one delivery a read, and the end of input right after a prompt gets a line end.
TEST(ConsoleTest, DialogueOnATerminalShowsEachPromptBeforeItWaits) {
  TerminalConsole terminal("5\n2\n");
  EXPECT_EQ(terminal.RunProgram(), 0);
  const std::string ask = Cp932(testing_support::kAsk);
  const std::string rows5 = Cp932(testing_support::kRows5);
  const std::string rows2 = Cp932(testing_support::kRows2);
  const std::vector<std::string> expected = {ask, ask + rows5 + ask,
                                             ask + rows5 + ask + rows2 + ask};
  EXPECT_EQ(terminal.input->ShownAtReads(), expected);
  EXPECT_EQ(terminal.output->Bytes(), expected.back() + "\r\n");
  EXPECT_EQ(terminal.output->Writes(), 4u) << "one delivery before each read, one at the end";
  EXPECT_EQ(terminal.output->Closes(), 1u);
}

// This test program's own file: the code under test is linked into it.
std::string ThisProgram() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : "";
}

// A held statement fails where its delivery is checked: the prompt at the read that delivers
// it, rows of a large bracket at the delivery of the full buffer.
TEST(ConsoleTest, FailedDeliveryOnATerminalFailsAtItsCheck) {
  const std::string source = BRACKET_SOURCE_DIR "/src/";
  struct Case {
    const char* what;
    std::string typed;
    size_t fail_at;
    std::string check;
  };
  const Case cases[] = {
      {"the first prompt", "5\n1\n", 0,
       testing_support::CheckAfter(source + "dialogue/dialogue.cpp", "SkipLine(input)")},
      {"a later prompt", "5\n1\n", 100,
       testing_support::CheckAfter(source + "dialogue/dialogue.cpp", "SkipLine(input)")},
      {"a full buffer of rows", "5000\n1\n", 100000,
       testing_support::CheckAfter(source + "bracket/draw_range.cpp", "output_.Flush()")},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.check.empty()) << c.what << ": no such statement in the source";
    TerminalConsole terminal(c.typed);
    terminal.output->FailAfter(c.fail_at, EIO);
    const uint32_t location = terminal.FailureLocation();
    EXPECT_EQ(testing_support::SourceLineOfLocation(ThisProgram(), "", location), c.check)
        << c.what;
    EXPECT_EQ(terminal.output->Bytes().size(), c.fail_at) << c.what;
  }
}

// The report of a failed terminal goes to standard error, and the run ends with exit code 1.
TEST(ConsoleTest, FailedTerminalIsReportedOnStandardError) {
  TerminalConsole terminal("5\n1\n");
  terminal.output->FailAfter(0, EIO);
  EXPECT_EQ(terminal.RunProgram(), 1);
  EXPECT_EQ(terminal.output->Bytes(), "");
  EXPECT_NE(terminal.error->Bytes().find(runtime::EInOutError::kClassName), std::string::npos);
  EXPECT_EQ(runtime::PendingIoResult(), 0);
}

}  // namespace
