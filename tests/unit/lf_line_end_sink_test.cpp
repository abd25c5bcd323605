// LF line ends: each CR LF becomes an LF, also when a write boundary falls between the two;
// every other byte passes, and a failed write tells how much of its input was written.
#include "runtime/lf_line_end_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lf_line_ends.h"
#include "memory_stream.h"

namespace {

using testing_support::MemorySink;
using testing_support::WithLf;

std::string Joined(const std::vector<std::string>& writes) {
  std::string joined;
  for (const std::string& write : writes) joined += write;
  return joined;
}

struct WritesCase {
  std::string name;
  std::vector<std::string> writes;
  std::string sunk;  // what the sink holds once closed
};

class LfLineEndSinkTest : public testing::TestWithParam<WritesCase> {};

TEST_P(LfLineEndSinkTest, WritesEachCrLfAsLf) {
  const WritesCase& c = GetParam();
  auto memory = std::make_unique<MemorySink>();
  MemorySink& sunk = *memory;
  runtime::LfLineEndSink sink(std::move(memory));
  for (const std::string& write : c.writes) {
    const runtime::WriteOutcome outcome = sink.Write(write.data(), write.size());
    EXPECT_EQ(outcome.written, write.size());
    EXPECT_EQ(outcome.error, 0);
  }
  EXPECT_EQ(sink.Close(), 0);
  EXPECT_EQ(sunk.Bytes(), c.sunk);
  EXPECT_EQ(sunk.Bytes(), WithLf(Joined(c.writes)));
  EXPECT_EQ(sunk.Closes(), 1u);
  EXPECT_EQ(sunk.BytesWhenClosed(), c.sunk.size());
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, LfLineEndSinkTest,
    testing::Values(WritesCase{"Rows",
                               {" S        \x84\xA1"
                                "1\r\n          \x84\xA7\r\n"},
                               " S        \x84\xA1"
                               "1\n          \x84\xA7\n"},
                    WritesCase{"CrEndsOneWriteLfStartsTheNext", {"ab\r", "\ncd\r\n"}, "ab\ncd\n"},
                    WritesCase{"LoneCrBeforeTheNextWrite", {"ab\r", "cd"}, "ab\rcd"},
                    WritesCase{"LoneCrInsideAWrite", {"a\rb\r\r\n"}, "a\rb\r\n"},
                    WritesCase{"CrAtTheEndStays", {"ab\r"}, "ab\r"},
                    WritesCase{"CrsInWritesOfTheirOwn", {"\r", "\r", "\n", "\r"}, "\r\n\r"},
                    WritesCase{"EmptyWriteBetween", {"a\r", "", "\nb"}, "a\nb"},
                    WritesCase{"LoneLfStays", {"x\ny\r\n", "\n"}, "x\ny\n\n"},
                    WritesCase{"LfCrIsNoLineEnd", {"a\n\rb"}, "a\n\rb"},
                    WritesCase{"NoLineEnd", {"plain"}, "plain"}),
    [](const testing::TestParamInfo<WritesCase>& info) { return info.param.name; });

// A sink that fails after each possible count of bytes: it got a prefix of the text, each byte
// once, and the failed write counts as taken exactly the bytes of its input whose LF form it got
// whole (a CR LF with its LF, never the CR alone). A CR held from the write before belongs to
// that write, which was counted as taken, and is dropped with the failure.
TEST(LfLineEndSinkFailureTest, CountsWhatReachedTheSink) {
  const std::vector<std::vector<std::string>> texts = {{"ab\r\ncd\r\n"},
                                                       {"ab\r", "\ncd"},
                                                       {"ab\r", "cd\r"},
                                                       {"\r\n\r\n", "\r", "\r\n"},
                                                       {"x\ny\r\n", "z\r\r\n"}};
  for (const std::vector<std::string>& writes : texts) {
    const std::string whole = WithLf(Joined(writes));
    for (size_t limit = 0; limit <= whole.size(); ++limit) {
      auto memory = std::make_unique<MemorySink>();
      MemorySink& sunk = *memory;
      memory->FailAfter(limit, 28);
      runtime::LfLineEndSink sink(std::move(memory));
      std::string before;  // the input of the writes that succeeded
      bool failed = false;
      for (const std::string& write : writes) {
        const runtime::WriteOutcome outcome = sink.Write(write.data(), write.size());
        if (outcome.error == 0) {
          EXPECT_EQ(outcome.written, write.size());
          before += write;
          continue;
        }
        failed = true;
        EXPECT_EQ(outcome.error, 28);
        const size_t taken = outcome.written;
        ASSERT_LE(taken, write.size());
        const std::string shown = WithLf(before + write.substr(0, taken));
        const std::string trace = "writes of " + testing::PrintToString(writes) +
                                  " failing after " + std::to_string(limit) + " bytes";
        EXPECT_TRUE(sunk.Bytes() == shown || (taken == 0 && sunk.Bytes() + "\r" == shown))
            << trace << ": counted " << taken << ", sunk " << testing::PrintToString(sunk.Bytes());
        for (size_t more = taken + 1; more <= write.size(); ++more) {
          EXPECT_NE(WithLf(before + write.substr(0, more)), sunk.Bytes())
              << trace << ": counted " << taken << " where " << more << " bytes reached the sink";
        }
        break;
      }
      const int32_t closed = sink.Close();
      EXPECT_EQ(whole.substr(0, sunk.Bytes().size()), sunk.Bytes()) << "limit " << limit;
      if (failed) {
        EXPECT_LT(sunk.Bytes().size(), whole.size());
      } else {
        EXPECT_EQ(closed, sunk.Bytes() == whole ? 0 : 28) << "limit " << limit;
      }
    }
  }
}

TEST(LfLineEndSinkCloseTest, AFailedCloseOrLastCrIsReported) {
  auto memory = std::make_unique<MemorySink>();
  MemorySink& sunk = *memory;
  memory->FailAfter(3, 28);
  runtime::LfLineEndSink sink(std::move(memory));
  const runtime::WriteOutcome outcome = sink.Write("a\nb\r", 4);
  EXPECT_EQ(outcome.written, 4u);
  EXPECT_EQ(outcome.error, 0);
  // The held CR finds no room.
  EXPECT_EQ(sink.Close(), 28);
  EXPECT_EQ(sunk.Bytes(), "a\nb");
  EXPECT_EQ(sunk.Closes(), 1u);

  auto closing = std::make_unique<MemorySink>();
  closing->FailClose(5);
  runtime::LfLineEndSink closed(std::move(closing));
  EXPECT_EQ(closed.Write("a\r\n", 3).error, 0);
  EXPECT_EQ(closed.Close(), 5);
}

}  // namespace
