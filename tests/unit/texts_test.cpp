// Every text the program writes, decoded from code page 932 and compared with its readable form.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "bracket/glyphs.h"
#include "cp932.h"
#include "dialogue/failure_report.h"
#include "dialogue/prompt.h"
#include "runtime/error_messages.h"

namespace {

using testing_support::Utf8FromCp932;

TEST(TextsTest, PromptGlyphsAndTemplateDecodeToTheirReadableText) {
  EXPECT_EQ(Utf8FromCp932(dialogue::kPrompt), "n [1 を入れると終わり] ? ");
  // Counts bytes in code page 932, not characters: 9 ASCII bytes and 8 Japanese characters of two
  // bytes each make 9 + 16 = 25.
  EXPECT_EQ(dialogue::kPrompt.size(), 25u);
  EXPECT_EQ(Utf8FromCp932(bracket::kGlyphNoLine), "：");
  EXPECT_EQ(Utf8FromCp932(bracket::kGlyphLine), "│");
  EXPECT_EQ(Utf8FromCp932(bracket::kGlyphUpperCorner), "┌");
  EXPECT_EQ(Utf8FromCp932(bracket::kGlyphLowerCorner), "└");
  EXPECT_EQ(Utf8FromCp932(bracket::kGlyphPairing), "┤");
  // The order and kind of the placeholders matter as much as the words, since arguments are
  // matched to them by position: two strings, a pointer, then two more strings.
  EXPECT_EQ(Utf8FromCp932(dialogue::kReportTemplate),
            "%sがモジュール %s の %p で発生しました。\n%s%s");
}

TEST(TextsTest, MessageTableDecodesRowByRow) {
  const char* const readable[] = {
      "ファイルが見つかりません",           "不正なファイル名です",
      "オープンしたファイルが多すぎます",   "ファイルへのアクセスが拒否されました",
      "ファイルの末尾以降を読み込みました", "ディスクがいっぱいです",
      "入力値が数値ではありません"};
  const auto table = runtime::ErrorTable();
  // Must stop the test on a mismatch, because the loop runs to the table's size and would read
  // past the end of the readable texts if the table were longer.
  ASSERT_EQ(table.size(), std::size(readable));
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(Utf8FromCp932(table[i].message), readable[i]) << "row " << i;
  }
}

struct CodeCase {
  int32_t code;
  std::string message_utf8;
};

class MessageForCodeTest : public testing::TestWithParam<CodeCase> {};

// A code with a row in the table gives that row's message, as 106 does. Others give a general text
// with the number in decimal, so 103 ends in "(103)", and negative codes keep their sign down to
// INT32_MIN.
TEST_P(MessageForCodeTest, LooksUpTheTableOrNamesTheCode) {
  EXPECT_EQ(Utf8FromCp932(runtime::MessageForCode(GetParam().code)), GetParam().message_utf8);
}

// The file rows are keyed by this platform's codes of the same meaning.
INSTANTIATE_TEST_SUITE_P(
    Codes, MessageForCodeTest,
    testing::Values(CodeCase{106, "入力値が数値ではありません"},
                    CodeCase{101, "ディスクがいっぱいです"},
                    CodeCase{100, "ファイルの末尾以降を読み込みました"},
                    CodeCase{ENOENT, "ファイルが見つかりません"},
                    CodeCase{ENAMETOOLONG, "不正なファイル名です"},
                    CodeCase{EMFILE, "オープンしたファイルが多すぎます"},
                    CodeCase{EACCES, "ファイルへのアクセスが拒否されました"},
                    CodeCase{103, "I/O エラー (103)"}, CodeCase{104, "I/O エラー (104)"},
                    CodeCase{EPIPE, "I/O エラー (" + std::to_string(EPIPE) + ")"},
                    CodeCase{-7, "I/O エラー (-7)"},
                    CodeCase{INT32_MIN, "I/O エラー (-2147483648)"}));

}  // namespace
