// The command line: options left to right, short ones letter by letter, the first --help,
// --version or faulty option deciding, and numbers checked only when none did.
#include "dialogue/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = dialogue::Invocation::Action;

// The sets a run may name here; any other is refused.
charset::SetSupport Usable(std::string_view name) {
  if (name == "UTF-8" || name == "CP932") return charset::SetSupport::kSupported;
  if (name == "UTF-16") return charset::SetSupport::kAsciiNotOneByte;
  return charset::SetSupport::kUnknown;
}

dialogue::Invocation Parse(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv = {"bracket"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  return dialogue::ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data(), Usable);
}

struct ParseCase {
  std::string name;
  std::vector<std::string> arguments;
  Action action;
  std::string problem = {};  // for a usage error
  std::vector<int32_t> numbers = {};
  std::string charset = {};
  std::string detail = {};  // the usage error's second line
};

class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, DecidesTheRun) {
  const ParseCase& c = GetParam();
  const dialogue::Invocation invocation = Parse(c.arguments);
  EXPECT_EQ(invocation.action, c.action);
  EXPECT_EQ(invocation.problem, c.problem);
  EXPECT_EQ(invocation.numbers, c.numbers);
  EXPECT_EQ(invocation.charset, c.charset);
  EXPECT_EQ(invocation.detail, c.detail);
}

const std::string kCharsetNeedsName = "option '--charset' requires an argument";

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    testing::Values(
        ParseCase{"Nothing", {}, Action::kDialogue},
        ParseCase{"Numbers", {"3", "$5", "-", "7"}, Action::kUsageError, "invalid number: '-'"},
        ParseCase{"NumbersInOrder", {"3", "$A", "+1"}, Action::kDrawNumbers, "", {3, 10, 1}},
        ParseCase{"BlanksAroundNumbers",
                  {" 5", "\t7\t", "3 ", " \t$A"},
                  Action::kDrawNumbers,
                  "",
                  {5, 7, 3, 10}},
        ParseCase{"BlankInsideANumber", {"5 x"}, Action::kUsageError, "invalid number: '5 x'"},
        ParseCase{"BlanksAlone", {" \t "}, Action::kUsageError, "invalid number: ' \t '"},
        ParseCase{"BlankedTokenAtItsLongest",
                  {std::string(" ").append(31, '0').append("7 ")},
                  Action::kDrawNumbers,
                  "",
                  {7}},
        ParseCase{"BlankedTokenTooLong",
                  {std::string(" ").append(32, '0').append("7")},
                  Action::kUsageError,
                  std::string("invalid number: ' ").append(32, '0').append("7'")},
        ParseCase{"LineEndIsNoBlank", {"5\r"}, Action::kUsageError, "invalid number: '5\r'"},
        ParseCase{"CharsetForTheDialogue", {"--charset=UTF-8"}, Action::kDialogue, "", {}, "UTF-8"},
        ParseCase{"CharsetApartAfterANumber",
                  {"2", "--charset", "CP932"},
                  Action::kDrawNumbers,
                  "",
                  {2},
                  "CP932"},
        ParseCase{"LastCharsetCounts",
                  {"--charset=UTF-8", "--charset", "CP932", "1"},
                  Action::kDrawNumbers,
                  "",
                  {1},
                  "CP932"},
        ParseCase{"HelpBeforeUnknown", {"--help", "--bogus"}, Action::kHelp},
        ParseCase{"UnknownBeforeHelp",
                  {"--bogus", "--help"},
                  Action::kUsageError,
                  "unrecognized option '--bogus'"},
        ParseCase{"ShortGroupHelpFirst", {"-hv"}, Action::kHelp},
        ParseCase{"ShortGroupUnknownFirst", {"-vh"}, Action::kUsageError, "invalid option -- 'v'"},
        ParseCase{"ShortHelpBeforeADigit", {"-h5"}, Action::kHelp},
        ParseCase{"VersionBeforeHelp", {"--version", "-h"}, Action::kVersion},
        ParseCase{"HelpBeforeVersion", {"-h", "--version"}, Action::kHelp},
        ParseCase{"HelpAfterZero", {"0", "--help"}, Action::kHelp},
        ParseCase{"VersionAfterNotANumber", {"abc", "--version"}, Action::kVersion},
        ParseCase{"ZeroAlone", {"0"}, Action::kUsageError, "number below 1: '0'"},
        ParseCase{"UnknownAfterNotANumber",
                  {"abc", "--bogus"},
                  Action::kUsageError,
                  "unrecognized option '--bogus'"},
        ParseCase{"FirstFaultyNumberNamed",
                  {"5", "0", "abc"},
                  Action::kUsageError,
                  "number below 1: '0'"},
        ParseCase{"HelpAfterDoubleDashIsANumber",
                  {"--", "--help"},
                  Action::kUsageError,
                  "invalid number: '--help'"},
        ParseCase{"HelpBeforeDoubleDash", {"--help", "--", "0"}, Action::kHelp},
        ParseCase{
            "DoubleDashThenNegative", {"--", "-5"}, Action::kUsageError, "number below 1: '-5'"},
        ParseCase{"CharsetWithoutName", {"--charset"}, Action::kUsageError, kCharsetNeedsName},
        ParseCase{"EmptyCharsetBeforeHelp",
                  {"--charset=", "--help"},
                  Action::kUsageError,
                  kCharsetNeedsName},
        ParseCase{"EmptyCharsetApart",
                  {"--charset", "", "--help"},
                  Action::kUsageError,
                  kCharsetNeedsName},
        ParseCase{"BadCharsetBeforeVersion",
                  {"--charset=EBCDIC", "--version"},
                  Action::kUsageError,
                  "unsupported character set: 'EBCDIC'"},
        ParseCase{"HelpBeforeBadCharset", {"--help", "--charset=EBCDIC"}, Action::kHelp},
        // A set that is there but keeps no ASCII byte as it is says so.
        ParseCase{"CharsetWithWideAscii",
                  {"--charset=UTF-16", "2"},
                  Action::kUsageError,
                  "unsupported character set: 'UTF-16'",
                  {},
                  {},
                  "In 'UTF-16' ASCII is not one byte a character; bracket writes only sets where "
                  "it is."},
        // A value that is not there on the option's own argument is the next argument, whatever
        // it looks like.
        ParseCase{"CharsetTakesTheNextArgument",
                  {"--charset", "--help"},
                  Action::kUsageError,
                  "unsupported character set: '--help'"},
        ParseCase{"NoValueForHelp",
                  {"--help=yes"},
                  Action::kUsageError,
                  "unrecognized option '--help=yes'"},
        ParseCase{"NoAbbreviation", {"--hel"}, Action::kUsageError, "unrecognized option '--hel'"},
        ParseCase{"NoShortVersion", {"-v"}, Action::kUsageError, "invalid option -- 'v'"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

}  // namespace
