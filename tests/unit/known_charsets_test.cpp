// The names of the sets Windows has a code page for, which both builds take alike, and what the
// POSIX build opens for them.
#include "charset/known_charsets.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "charset/code_page_converter.h"

namespace {

struct NameCase {
  std::string name;
  uint32_t code_page;
  std::string iconv_name;
  // False marks a set that the table knows but OpenConverter must refuse, because ASCII text is
  // not one byte per character in it.
  bool ascii_one_byte = true;
};

// GoogleTest finds this by argument lookup and shows the name for a failing case. The names cannot
// serve as test name suffixes, since GoogleTest does not allow the hyphens in them.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class KnownCharsetTest : public testing::TestWithParam<NameCase> {};

// The table lookup is checked first, then the converter opened under the same name. Being in the
// table is not enough to be opened: UTF-16 is found as 1200, yet gives a null converter and
// kAsciiNotOneByte.
TEST_P(KnownCharsetTest, NameGivesItsSetOnBothBuilds) {
  const NameCase& c = GetParam();
  const std::optional<charset::KnownCharset> known = charset::FindKnownCharset(c.name);
  // Stops the case here, as the lines below dereference the optional.
  ASSERT_TRUE(known.has_value()) << c.name;
  EXPECT_EQ(known->code_page, c.code_page) << c.name;
  EXPECT_EQ(known->iconv_name, c.iconv_name) << c.name;
  EXPECT_EQ(known->ascii_one_byte, c.ascii_one_byte) << c.name;
  // The Shift_JIS family takes the program's bytes unchanged and is never converted.
  if (c.code_page == charset::kCodePage932) return;
  charset::SetSupport support = charset::SetSupport::kUnknown;
  const bool opened = charset::OpenConverter(c.name, &support) != nullptr;
  EXPECT_EQ(opened, c.ascii_one_byte) << c.name;
  EXPECT_EQ(support, c.ascii_one_byte ? charset::SetSupport::kSupported
                                      : charset::SetSupport::kAsciiNotOneByte)
      << c.name;
}

// Case, hyphens and underscores do not matter: "utf8" and "UTF-8" both give 65001, and
// "Windows_1258" gives 1258. The iconv name may differ from the one asked for, as with GBK, which
// opens as CP936. UTF-16 without a byte order is taken as little-endian.
INSTANTIATE_TEST_SUITE_P(
    Names, KnownCharsetTest,
    testing::Values(
        NameCase{"UTF-8", 65001, "UTF-8"}, NameCase{"utf8", 65001, "UTF-8"},
        NameCase{"Shift_JIS", 932, "CP932"}, NameCase{"sjis", 932, "CP932"},
        NameCase{"cp932", 932, "CP932"}, NameCase{"Windows-31J", 932, "CP932"},
        NameCase{"EUC-JP", 20932, "EUC-JP"}, NameCase{"eucjp", 20932, "EUC-JP"},
        NameCase{"cp20932", 20932, "EUC-JP"}, NameCase{"US-ASCII", 20127, "ASCII"},
        NameCase{"ASCII", 20127, "ASCII"}, NameCase{"ANSI_X3.4-1968", 20127, "ASCII"},
        NameCase{"ISO-8859-1", 28591, "ISO-8859-1"}, NameCase{"iso_8859-1", 28591, "ISO-8859-1"},
        NameCase{"latin1", 28591, "ISO-8859-1"}, NameCase{"ISO-8859-5", 28595, "ISO-8859-5"},
        NameCase{"ISO-8859-15", 28605, "ISO-8859-15"}, NameCase{"windows-1250", 1250, "CP1250"},
        NameCase{"WINDOWS-1252", 1252, "CP1252"}, NameCase{"cp1252", 1252, "CP1252"},
        NameCase{"Windows_1258", 1258, "CP1258"}, NameCase{"IBM437", 437, "IBM437"},
        NameCase{"cp437", 437, "IBM437"}, NameCase{"IBM866", 866, "IBM866"},
        NameCase{"GBK", 936, "CP936"}, NameCase{"cp936", 936, "CP936"},
        NameCase{"GB18030", 54936, "GB18030"}, NameCase{"Big5", 950, "CP950"},
        NameCase{"EUC-KR", 949, "CP949"}, NameCase{"KOI8-R", 20866, "KOI8-R"},
        NameCase{"koi8_u", 21866, "KOI8-U"}, NameCase{"UTF-16", 1200, "UTF-16LE", false},
        NameCase{"UTF-32BE", 12001, "UTF-32BE", false}, NameCase{"cp1200", 1200, "UTF-16LE", false},
        NameCase{"Johab", 1361, "JOHAB", false}, NameCase{"cp864", 864, "IBM864", false}));

// A name must match as a whole: "ISO-8859-10" is not taken for ISO-8859-1, nor "UTF-8x" for UTF-8.
// A well-formed cp number such as "cp99999" is still missing when the table has no such page.
TEST(KnownCharsetTest, OtherNamesAreNotInTheTable) {
  for (const char* name : {"", "CP", "cp99999", "cp12345678", "cpx437", "ISO-8859-10", "EBCDIC-US",
                           "UTF-8x", "437x"}) {
    EXPECT_FALSE(charset::FindKnownCharset(name).has_value()) << name;
  }
  // Only the number behind a cp prefix is read here, in either case and with a hyphen allowed.
  // "windows-1252" has no such prefix and gives nothing, although FindKnownCharset does know it.
  EXPECT_EQ(charset::CodePageNumber("Cp-1252"), 1252u);
  EXPECT_FALSE(charset::CodePageNumber("windows-1252").has_value());
}

// POSIX takes whatever else iconv knows; Windows, any other code page by its cpNNNN name.
TEST(KnownCharsetTest, PosixOpensWhatElseIconvKnows) {
  charset::SetSupport support = charset::SetSupport::kUnknown;
  // The test above shows that this name is not in the table, so the converter comes from iconv's
  // own knowledge of it.
  EXPECT_NE(charset::OpenConverter("ISO-8859-10", &support), nullptr);
  EXPECT_EQ(support, charset::SetSupport::kSupported);
  EXPECT_EQ(charset::OpenConverter("NO-SUCH-SET", &support), nullptr);
  // The variable still held kSupported from the call before, so this shows that a failed open sets
  // it back. With a null converter, the value is what tells an unknown name from a set that was
  // refused.
  EXPECT_EQ(support, charset::SetSupport::kUnknown);
  EXPECT_EQ(charset::OpenConverter("ISO-2022-JP", &support), nullptr);
  EXPECT_EQ(support, charset::SetSupport::kAsciiNotOneByte) << "it shifts its state";
}

}  // namespace
