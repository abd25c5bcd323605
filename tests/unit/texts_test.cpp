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

// The constants hold code page 932 bytes and the literals here are UTF-8, so each constant is
// decoded before it is compared.
TEST(TextsTest, PromptGlyphsAndTemplateDecodeToTheirReadableText) {
  EXPECT_EQ(Utf8FromCp932(dialogue::kPrompt), "n [1 を入れると終わり] ? ");
  // The size counts encoded bytes, not characters: 5 for "n [1 ", 8 Japanese characters at 2 bytes
  // each, and 4 for "] ? " with its final space, 5 + 16 + 4 = 25.
  EXPECT_EQ(dialogue::kPrompt.size(), 25u);
  EXPECT_EQ(Utf8FromCp932(bracket::kGlyphNoLine), "：");
  EXPECT_EQ(Utf8FromCp932(bracket::kGlyphLine), "│");
  EXPECT_EQ(Utf8FromCp932(bracket::kGlyphUpperCorner), "┌");
  EXPECT_EQ(Utf8FromCp932(bracket::kGlyphLowerCorner), "└");
  EXPECT_EQ(Utf8FromCp932(bracket::kGlyphPairing), "┤");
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
  // This must stop the test rather than just record a failure, because the loop below indexes
  // readable by the table's size and a longer table would read past its end.
  ASSERT_EQ(table.size(), std::size(readable));
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(Utf8FromCp932(table[i].message), readable[i]) << "row " << i;
  }
}

struct CodeCase {
  int32_t code;
  runtime::CodeOrigin origin;
  std::string message_utf8;
};

class MessageForCodeTest : public testing::TestWithParam<CodeCase> {};

// The lookup key is the number together with its origin; a pair without a row gets a general text
// with the number in decimal.
TEST_P(MessageForCodeTest, LooksUpTheTableOrNamesTheCode) {
  const CodeCase& c = GetParam();
  EXPECT_EQ(Utf8FromCp932(runtime::MessageForCode({c.code, c.origin})), c.message_utf8);
}

// The file rows are keyed by this platform's system codes of the same meaning; the rest by the
// runtime's own, which a system code of the same number never takes.
constexpr runtime::CodeOrigin kRuntime = runtime::CodeOrigin::kRuntime;
constexpr runtime::CodeOrigin kSystem = runtime::CodeOrigin::kSystem;
// Equal numbers are listed under both origins to keep them apart: 101 from the runtime is the full
// disk, while 101 from the system gives "I/O エラー (101)", and ENOENT as a runtime code falls back
// the same way. Errno values differ between platforms, so those fallback texts are built from the
// macro. The negative codes check that the sign is kept, down to INT32_MIN.
INSTANTIATE_TEST_SUITE_P(
    Codes, MessageForCodeTest,
    testing::Values(CodeCase{106, kRuntime, "入力値が数値ではありません"},
                    CodeCase{101, kRuntime, "ディスクがいっぱいです"},
                    CodeCase{100, kRuntime, "ファイルの末尾以降を読み込みました"},
                    CodeCase{ENOENT, kSystem, "ファイルが見つかりません"},
                    CodeCase{ENAMETOOLONG, kSystem, "不正なファイル名です"},
                    CodeCase{EMFILE, kSystem, "オープンしたファイルが多すぎます"},
                    CodeCase{EACCES, kSystem, "ファイルへのアクセスが拒否されました"},
                    CodeCase{103, kRuntime, "I/O エラー (103)"},
                    CodeCase{104, kRuntime, "I/O エラー (104)"},
                    CodeCase{100, kSystem, "I/O エラー (100)"},
                    CodeCase{101, kSystem, "I/O エラー (101)"},
                    CodeCase{106, kSystem, "I/O エラー (106)"},
                    CodeCase{ENOENT, kRuntime, "I/O エラー (" + std::to_string(ENOENT) + ")"},
                    CodeCase{EPIPE, kSystem, "I/O エラー (" + std::to_string(EPIPE) + ")"},
                    CodeCase{-7, kSystem, "I/O エラー (-7)"},
                    CodeCase{INT32_MIN, kSystem, "I/O エラー (-2147483648)"}));

}  // namespace
