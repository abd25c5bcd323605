// The location a failure reports is that of the statement check that raised it: each kind of
// statement, failed on a console sink, maps back to its own check in the source.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dialogue/dialogue.h"
#include "memory_program.h"
#include "memory_stream.h"
#include "runtime/in_out_error.h"
#include "runtime/os.h"
#include "runtime/pending_io_result.h"
#include "statement_lookup.h"

namespace {

using testing_support::CheckAfter;

const std::string kSource = BRACKET_SOURCE_DIR "/src/";

// Runs the dialogue on `input` with a console sink that fails from byte `fail_at` on, and
// returns the location of the failure that leaves it.
uint32_t LocationOfFailure(const std::string& input_bytes, size_t fail_at = SIZE_MAX) {
  runtime::TakeIoResult();
  testing_support::MemorySource source(input_bytes);
  testing_support::MemorySink sink;
  sink.FailAfter(fail_at, EIO);
  runtime::TextOutput output(&sink, runtime::Delivery::kEachStatement);
  runtime::TextInput input(&source);
  input.Tie(&output);
  try {
    dialogue::RunDialogue(input, output, /*pad_labels=*/false);
  } catch (const runtime::EInOutError& failure) {
    return runtime::ImageOffset(failure.Address());
  }
  ADD_FAILURE() << "no failure for a sink failing at byte " << fail_at;
  return 0;
}

// This test program's own file: the code under test is linked into it.
std::string ThisProgram() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : "";
}

std::string Mapped(uint32_t location) {
  return testing_support::SourceLineOfLocation(ThisProgram(), "", location);
}

TEST(FailureLocationTest, EachKindOfStatementMapsToItsOwnCheck) {
  // The bytes the dialogue writes for 5 on a console, so that each statement can be found.
  testing_support::MemorySource source("5\r\n1\r\n");
  testing_support::MemorySink normal;
  ASSERT_EQ(testing_support::RunProgramOnMemory(source, normal, runtime::Delivery::kEachStatement),
            0);
  const std::string& bytes = normal.Bytes();
  const size_t first_label = bytes.find(" SSS ");
  const size_t pairing = bytes.find("\x84\xA7\r\n");  // "┤"
  ASSERT_NE(first_label, std::string::npos);
  ASSERT_NE(pairing, std::string::npos);
  const std::string rows_check =
      CheckAfter(kSource + "bracket/draw_range.cpp", "runtime::EndWrite(output)");

  struct Case {
    const char* statement;
    std::string input;
    size_t fail_at;
    std::string check;
  };
  const Case cases[] = {
      {"line end before the prompt", "5\r\n1\r\n", 0,
       CheckAfter(kSource + "dialogue/dialogue.cpp", "WriteLineEnd")},
      {"prompt", "5\r\n1\r\n", 2, CheckAfter(kSource + "dialogue/dialogue.cpp", "kPrompt")},
      // A bracket's rows since the last full buffer are one statement, whichever byte fails.
      {"first row", "5\r\n1\r\n", first_label, rows_check},
      {"pairing row", "5\r\n1\r\n", pairing, rows_check},
      // A full buffer of rows is delivered and checked in the drawing.
      {"full buffer", "100000\r\n", 100,
       CheckAfter(kSource + "bracket/draw_range.cpp", "output_.Flush()")},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.check.empty()) << c.statement << ": no such statement in the source";
    EXPECT_EQ(Mapped(LocationOfFailure(c.input, c.fail_at)), c.check) << c.statement;
  }
}

TEST(FailureLocationTest, TheReadStatementMapsToItsCheck) {
  EXPECT_EQ(Mapped(LocationOfFailure("zz\r\n")),
            CheckAfter(kSource + "dialogue/dialogue.cpp", "SkipLine(input)"));
}

}  // namespace
