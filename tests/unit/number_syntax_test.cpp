/*
 * Runs a table of tokens through runtime::ParseIntegerToken and compares each result with the
 * value, or the refusal, listed beside it. A token is one string handed over whole, so a bad byte
 * anywhere in it must refuse all of it instead of yielding the digits before it.
 */
#include "runtime/number_syntax.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TokenCase {
  std::string token;
  // Empty means the token must be refused, which keeps a refusal apart from a real zero such as
  // "-0".
  std::optional<int32_t> value;
};

class NumberSyntaxTest : public testing::TestWithParam<TokenCase> {};

TEST_P(NumberSyntaxTest, ConvertsWholeToken) {
  const TokenCase& c = GetParam();
  // Comparing optionals checks presence first and then the value, so a refused "0" fails here as
  // surely as a wrong number.
  EXPECT_EQ(runtime::ParseIntegerToken(c.token), c.value) << "token: " << c.token;
}

const std::optional<int32_t> kInvalid = std::nullopt;

// Decimal tokens are held to the signed range, while hexadecimal ones fill 32 bits and are read as
// two's complement: "2147483648" is refused, yet "$80000000" gives INT32_MIN. Leading zeros do not
// count towards the eight hexadecimal digits, so "$0FFFFFFFF" is -1 and "$100000000" is refused.
// The cases have no name generator, so their test names are positions, and a case put in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Tokens, NumberSyntaxTest,
    testing::Values(
        // Decimal, signs and leading zeros.
        TokenCase{"0", 0}, TokenCase{"7", 7}, TokenCase{"+5", 5}, TokenCase{"-5", -5},
        TokenCase{"-0", 0}, TokenCase{"007", 7}, TokenCase{"00000000000000000000000000000007", 7},
        // The 32-bit limits and one beyond each.
        TokenCase{"2147483647", 2147483647}, TokenCase{"2147483648", kInvalid},
        TokenCase{"+2147483647", 2147483647}, TokenCase{"-2147483648", INT32_MIN},
        TokenCase{"-2147483649", kInvalid}, TokenCase{"2147483650", kInvalid},
        TokenCase{"21474836470", kInvalid}, TokenCase{"9999999999", kInvalid},
        TokenCase{"0002147483647", 2147483647},
        // Signs alone, doubled or misplaced.
        TokenCase{"-", kInvalid}, TokenCase{"+", kInvalid}, TokenCase{"--1", kInvalid},
        TokenCase{"+-1", kInvalid}, TokenCase{"1-", kInvalid}, TokenCase{"1+1", kInvalid},
        // Letters and other bytes.
        TokenCase{"abc", kInvalid}, TokenCase{"5a", kInvalid}, TokenCase{"1.5", kInvalid},
        TokenCase{"1e3", kInvalid}, TokenCase{"\x82\x50", kInvalid}, TokenCase{"1\x80", kInvalid},
        TokenCase{"\xFF", kInvalid},
        // Hexadecimal with each prefix.
        TokenCase{"$1F", 31}, TokenCase{"$1f", 31}, TokenCase{"x10", 16}, TokenCase{"X10", 16},
        TokenCase{"0x10", 16}, TokenCase{"0XaB", 171}, TokenCase{"$0", 0},
        TokenCase{"$FFFFFFFF", -1}, TokenCase{"$80000000", INT32_MIN},
        TokenCase{"$7FFFFFFF", INT32_MAX}, TokenCase{"$0FFFFFFFF", -1},
        TokenCase{"$00000000000000000000000000000FF", 255},
        // Nine significant digits, a prefix without digits, a sign before a prefix.
        TokenCase{"$100000000", kInvalid}, TokenCase{"x123456789", kInvalid},
        TokenCase{"$", kInvalid}, TokenCase{"x", kInvalid}, TokenCase{"0x", kInvalid},
        TokenCase{"0X", kInvalid}, TokenCase{"-$1F", kInvalid}, TokenCase{"+x1", kInvalid},
        TokenCase{"-0x1", kInvalid}, TokenCase{"$G", kInvalid}, TokenCase{"$1G", kInvalid},
        TokenCase{"0x$1", kInvalid}, TokenCase{"$$1", kInvalid}, TokenCase{"00x1", kInvalid}));

}  // namespace
