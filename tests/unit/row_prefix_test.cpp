#include "bracket/row_prefix.h"

#include <gtest/gtest.h>

#include <string>

#include "cp932.h"
#include "runtime/memory_stream.h"

namespace {

using testing_support::Cp932;

struct PrefixCase {
  std::string path;
  std::string expected_utf8;
};

class RowPrefixTest : public testing::TestWithParam<PrefixCase> {};

TEST_P(RowPrefixTest, WritesLabelConnectorsAndCorner) {
  runtime::MemorySink sink;
  runtime::TextOutput output(&sink, runtime::Delivery::kEachStatement);
  bracket::WriteRowPrefix(output, GetParam().path);
  EXPECT_EQ(sink.Bytes(), Cp932(GetParam().expected_utf8)) << "path: '" << GetParam().path << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RowPrefixTest,
    testing::Values(PrefixCase{" ", "          "}, PrefixCase{" S", " S        ┌"},
                    PrefixCase{" L", " L        └"}, PrefixCase{" SS", " SS       ：┌"},
                    PrefixCase{" SL", " SL       │└"}, PrefixCase{" LSL", " LSL      ││└"},
                    PrefixCase{" LSS", " LSS      │：┌"},
                    // Nine bytes: one space of fill.
                    PrefixCase{" SSSSSSSS", " SSSSSSSS ：：：：：：：┌"},
                    // Ten bytes: no fill.
                    PrefixCase{" SSSSSSSSL", " SSSSSSSSL：：：：：：：│└"},
                    // Eleven bytes: no fill, and the columns start right after the label.
                    PrefixCase{" LSLSLSLSLS", " LSLSLSLSLS│││││││││┌"}));

}  // namespace
