// The command line: options left to right, short ones letter by letter, the first --help,
// --version or faulty option deciding, and numbers checked only when none did.
#include "dialogue/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using Action = dialogue::Invocation::Action;

// The sets a run may name here; any other is refused.
charset::SetSupport Usable(std::string_view name) {
  // Names are compared exactly, so "locale" itself would come out as unknown here. The cases that
  // use it pass only if the parser puts the locale's set in its place before asking.
  if (name == "UTF-8" || name == "CP932") return charset::SetSupport::kSupported;
  // The three refusals lead to the same problem text, "unsupported character set", and differ only
  // in the detail line. Each therefore needs a name here, or its wording would go untested.
  if (name == "UTF-16") return charset::SetSupport::kAsciiNotOneByte;
  if (name == "GB18030") return charset::SetSupport::kNotOnThisSystem;
  return charset::SetSupport::kUnknown;
}

// `locale` is the set the locale names, which --charset=locale stands for.
dialogue::Invocation Parse(const std::vector<std::string>& arguments,
                           const std::string& locale = "UTF-8") {
  // Builds the argument vector as main receives it: the program's name first, a null pointer last.
  std::vector<const char*> argv = {"bracket"};
  // The loop variable has to be a reference. The pointers lead into the caller's strings, and a
  // copy would be gone at the end of each turn.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  // The count leaves out the closing null: for {"2", "--vers"} the vector holds four pointers and
  // the count passed is 3.
  return dialogue::ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data(), Usable,
                                    [&locale] { return locale; });
}

// Cases fill the fields by position, so a case that gives a late field must also write out those
// before it. A field left out still counts as an expectation: the test compares it with its
// default, so a run that sets something unasked fails.
struct ParseCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores, as GoogleTest requires.
  std::string name;
  std::vector<std::string> arguments;
  Action action;
  // A bad number is quoted as it was typed, blanks included. An option that was recognised is
  // named in full even if only a prefix was typed ("--vers=1" is reported as '--version'), while
  // an unknown one is quoted with its value, as in '--bogus=1'.
  std::string problem = {};  // for a usage error
  // Filled only for a run that draws numbers. With {"3", "$5", "-", "7"} it stays empty although
  // three of the four are good, and {"2", "--vers"} leaves it empty too.
  std::vector<int32_t> numbers = {};
  // The name after "locale" has been replaced, so "Lo_Cale" in a CP932 locale gives "CP932". It is
  // empty when no set was asked for.
  std::string charset = {};
  // False stands for CR LF, the default, so "--line-end=crlf" after "--line-end=lf" brings it back
  // to false.
  bool lf_line_ends = false;
  std::string detail = {};       // the usage error's second line
  // An input like the arguments, not an expectation. It matters only to cases that ask for the
  // locale's set.
  std::string locale = "UTF-8";  // the set the locale names
};

class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {};

// Every field is compared in every case, with EXPECT rather than ASSERT, so one run shows all that
// differs: a wrong action usually comes with a wrong problem text, and both help to find the
// cause.
TEST_P(ParseCommandLineTest, DecidesTheRun) {
  const ParseCase& c = GetParam();
  const dialogue::Invocation invocation = Parse(c.arguments, c.locale);
  EXPECT_EQ(invocation.action, c.action);
  EXPECT_EQ(invocation.problem, c.problem);
  EXPECT_EQ(invocation.numbers, c.numbers);
  EXPECT_EQ(invocation.charset, c.charset);
  EXPECT_EQ(invocation.lf_line_ends, c.lf_line_ends);
  EXPECT_EQ(invocation.detail, c.detail);
}

// Names the option in full, since the case that types only "--char" expects this same text.
const std::string kCharsetNeedsName = "option '--charset' requires an argument";
// The line after the refusal of a name of no set, on POSIX.
const std::string kWhereNamesAre =
    "The sets are named in 'man bracket'; 'iconv -l' lists the others this system has.";

// The limit on a number's length applies without the blanks around it: 31 zeros and a 7 make 32
// characters and are accepted, while 32 zeros and a 7 make 33 and are refused. Line ends show the
// order of the checks. An option after a faulty option is not reached, so "--bogus --line-end=lf"
// keeps CR LF, but numbers are judged after all options, so "0 --line-end=lf" reports its error
// with LF. When adding a case, choose arguments with two possible outcomes, as "-hv" and "-vh" do,
// to pin down which one wins.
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
        // A name of no set says where the names are.
        ParseCase{"BadCharsetBeforeVersion",
                  {"--charset=EBCDIC", "--version"},
                  Action::kUsageError,
                  "unsupported character set: 'EBCDIC'",
                  {},
                  {},
                  false,
                  kWhereNamesAre},
        ParseCase{"HelpBeforeBadCharset", {"--help", "--charset=EBCDIC"}, Action::kHelp},
        // A set that is there but keeps no ASCII byte as it is says so.
        ParseCase{
            "CharsetWithWideAscii",
            {"--charset=UTF-16", "2"},
            Action::kUsageError,
            "unsupported character set: 'UTF-16'",
            {},
            {},
            false,
            "In 'UTF-16' ASCII is not written as its own bytes, one a character; bracket writes "
            "only sets where it is."},
        // A set known by name that the system cannot convert into says so.
        ParseCase{"CharsetNotOnThisSystem",
                  {"--charset=GB18030", "2"},
                  Action::kUsageError,
                  "unsupported character set: 'GB18030'",
                  {},
                  {},
                  false,
                  "This system has no conversion into 'GB18030'."},
        // "locale" stands for the set the locale names, as if that name were written, in any
        // case and with or without "-" and "_".
        ParseCase{"CharsetOfTheLocale",
                  {"--charset=locale", "2"},
                  Action::kDrawNumbers,
                  "",
                  {2},
                  "UTF-8"},
        ParseCase{"CharsetOfTheLocaleInAnyCase",
                  {"--charset", "Lo_Cale"},
                  Action::kDialogue,
                  "",
                  {},
                  "CP932",
                  false,
                  "",
                  "CP932"},
        ParseCase{
            "CharsetOfTheLocaleRefused",
            {"--charset=LOCALE", "--help"},
            Action::kUsageError,
            "unsupported character set: 'UTF-16'",
            {},
            {},
            false,
            "In 'UTF-16' ASCII is not written as its own bytes, one a character; bracket writes "
            "only sets where it is.",
            "UTF-16"},
        ParseCase{"LocaleIsNoPrefix",
                  {"--charset=loc"},
                  Action::kUsageError,
                  "unsupported character set: 'loc'",
                  {},
                  {},
                  false,
                  kWhereNamesAre},
        // A value that is not there on the option's own argument is the next argument, whatever
        // it looks like.
        ParseCase{"CharsetTakesTheNextArgument",
                  {"--charset", "--help"},
                  Action::kUsageError,
                  "unsupported character set: '--help'",
                  {},
                  {},
                  false,
                  kWhereNamesAre},
        // Long options as GNU tools take them, in glibc's words: any unique prefix of a name,
        // the name itself first.
        ParseCase{"NoValueForHelp",
                  {"--help=yes"},
                  Action::kUsageError,
                  "option '--help' doesn't allow an argument"},
        ParseCase{"NoValueForAPrefix",
                  {"--vers=1"},
                  Action::kUsageError,
                  "option '--version' doesn't allow an argument"},
        ParseCase{"PrefixOfHelp", {"--hel"}, Action::kHelp},
        ParseCase{"OneLetter", {"--v"}, Action::kVersion},
        ParseCase{"PrefixOfVersion", {"2", "--vers"}, Action::kVersion},
        ParseCase{"PrefixWithValue", {"--char=UTF-8"}, Action::kDialogue, "", {}, "UTF-8"},
        ParseCase{
            "PrefixWithValueApart", {"--ch", "CP932", "2"}, Action::kDrawNumbers, "", {2}, "CP932"},
        ParseCase{"PrefixOfLineEnd", {"--line=lf", "2"}, Action::kDrawNumbers, "", {2}, "", true},
        ParseCase{"PrefixOfTwoWords",
                  {"--ambiguous-w=x"},
                  Action::kUsageError,
                  "invalid argument 'x' for '--ambiguous-width'",
                  {},
                  "",
                  false,
                  "Valid arguments are: 'narrow', 'wide'"},
        ParseCase{"PrefixNeedsItsValue", {"--char"}, Action::kUsageError, kCharsetNeedsName},
        ParseCase{"PrefixWithEmptyValue",
                  {"--line=", "--help"},
                  Action::kUsageError,
                  "option '--line-end' requires an argument"},
        ParseCase{
            "LongerThanAName", {"--helpme"}, Action::kUsageError, "unrecognized option '--helpme'"},
        ParseCase{"UnknownWithValue",
                  {"--bogus=1"},
                  Action::kUsageError,
                  "unrecognized option '--bogus=1'"},
        ParseCase{
            "NotAPrefixInAnyCase", {"--HELP"}, Action::kUsageError, "unrecognized option '--HELP'"},
        // An empty name is a prefix of every option.
        ParseCase{"Ambiguous",
                  {"--=x", "--help"},
                  Action::kUsageError,
                  "option '--=x' is ambiguous; possibilities: '--help' '--version' '--charset' "
                  "'--ambiguous-width' '--line-end'"},
        ParseCase{"HelpBeforeAmbiguous", {"--he", "--="}, Action::kHelp},
        ParseCase{"NoShortVersion", {"-v"}, Action::kUsageError, "invalid option -- 'v'"},
        ParseCase{"LfLineEnds", {"--line-end=lf", "2"}, Action::kDrawNumbers, "", {2}, "", true},
        ParseCase{"LfLineEndsApart", {"--line-end", "lf"}, Action::kDialogue, "", {}, "", true},
        ParseCase{"LastLineEndCounts",
                  {"--line-end=lf", "--line-end=crlf", "3"},
                  Action::kDrawNumbers,
                  "",
                  {3}},
        ParseCase{"LfAfterCrLf",
                  {"--line-end", "crlf", "--line-end=lf"},
                  Action::kDialogue,
                  "",
                  {},
                  "",
                  true},
        ParseCase{"LineEndNotKnown",
                  {"--line-end=LF"},
                  Action::kUsageError,
                  "invalid argument 'LF' for '--line-end'",
                  {},
                  "",
                  false,
                  "Valid arguments are: 'crlf', 'lf'"},
        // A usage error keeps the line ends asked for before it, for its own message.
        ParseCase{"UnknownAfterLfLineEnds",
                  {"--line-end=lf", "--bogus"},
                  Action::kUsageError,
                  "unrecognized option '--bogus'",
                  {},
                  "",
                  true},
        ParseCase{"BadNumberAfterLfLineEnds",
                  {"0", "--line-end=lf"},
                  Action::kUsageError,
                  "number below 1: '0'",
                  {},
                  "",
                  true},
        ParseCase{"LfLineEndsAfterUnknown",
                  {"--bogus", "--line-end=lf"},
                  Action::kUsageError,
                  "unrecognized option '--bogus'"},
        ParseCase{"LineEndWithoutValue",
                  {"--line-end="},
                  Action::kUsageError,
                  "option '--line-end' requires an argument"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Splits at each "\n" and drops it. Empty lines in the middle are kept, but a line end at the very
// end adds no empty line: "a\n\nb\n" gives "a", "" and "b". An empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    // Without a further "\n", end is npos and the count is far too large; substr cuts it to what
    // is left of the text.
    lines.push_back(text.substr(start, end - start));
    // npos needs its own branch: npos + 1 wraps around to 0, and the loop would start over for
    // ever.
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// --help reads at a glance: at most 24 lines of at most 79 columns, in plain ASCII, and its
// options table holds every option the command line takes, and no other.
TEST(HelpTest, FitsOneScreenAndNamesEveryOption) {
  // A plain "\n" is asked for because Lines leaves a "\r" in place, and the check for printable
  // ASCII below would refuse it.
  const std::string help = dialogue::HelpText("\n");
  // Checked on the whole text, since Lines gives the same result with or without the last line
  // end.
  ASSERT_TRUE(help.ends_with("\n"));
  const std::vector<std::string> lines = Lines(help);
  EXPECT_LE(lines.size(), 24u);
  std::set<std::string> named;
  // An option line starts with blanks and a dash. The first group is lazy, so it stops at the
  // first gap of two blanks: "  -h, --help  Show this" yields "-h, --help". A greedy group would
  // run on into the description and pick up options merely mentioned there.
  const std::regex option_line(R"(^ +(-[^ ].*?)(  .*)?$)");
  // Stops at the first character that is no small letter or dash, so "--charset=NAME" counts as
  // "--charset".
  const std::regex spelling(R"(--?[a-z][a-z-]*)");
  for (const std::string& line : lines) {
    // Bytes can stand for columns because the next check admits only printable ASCII.
    EXPECT_LE(line.size(), 79u) << line;
    for (const char c : line) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << line;
    std::smatch match;
    if (!std::regex_match(line, match, option_line)) continue;
    // A named copy, because the regex iterator keeps pointing into the string it searches and a
    // temporary would be gone before the loop runs.
    const std::string options = match[1];
    for (auto it = std::sregex_iterator(options.begin(), options.end(), spelling);
         it != std::sregex_iterator(); ++it) {
      named.insert(it->str());
    }
  }
  const std::vector<std::string> spellings = dialogue::OptionSpellings();
  // Comparing whole sets catches both an option missing from the help and one that the command
  // line does not take.
  EXPECT_EQ(named, std::set<std::string>(spellings.begin(), spellings.end()));
}

// The manual page, where the details are, describes every option too: each has a tagged
// paragraph whose tag names it.
TEST(HelpTest, ManualPageDescribesEveryOption) {
  std::ifstream file(BRACKET_SOURCE_DIR "/packaging/bracket.1.in");
  // A file that cannot be opened reads as empty and gives no lines, which the assertion below
  // turns into a clear failure.
  const std::vector<std::string> page = Lines({std::istreambuf_iterator<char>(file), {}});
  ASSERT_FALSE(page.empty());
  std::vector<std::string> tags;
  // Starts at 1 because each line is judged by the one before it. Only a line that is exactly
  // ".TP" counts, so a request with an indent after it would hide its tag from this test.
  for (size_t i = 1; i < page.size(); ++i) {
    if (page[i - 1] == ".TP") tags.push_back(page[i]);
  }
  for (const std::string& option : dialogue::OptionSpellings()) {
    std::string written;  // as the page writes it, each "-" escaped
    // For example, "--line-end" is searched for as "\-\-line\-end".
    for (const char c : option) written += c == '-' ? std::string("\\-") : std::string(1, c);
    const bool tagged = std::ranges::any_of(tags, [&written](const std::string& tag) {
      // Goes on after a hit that is only part of a longer name. In the tag "\-\-help, \-h", the
      // text "\-h" is first found inside "\-\-help", where an "e" follows, and then at the end of
      // the tag, where it counts.
      for (size_t at = tag.find(written); at != std::string::npos; at = tag.find(written, at + 1)) {
        const size_t end = at + written.size();
        // A letter or a backslash after the hit means that the name goes on, as "\-\-line" does in
        // "\-\-line\-end". A tag must therefore not put a font escape directly after an option's
        // name. The cast is needed because isalpha is undefined for negative values, which a byte
        // outside ASCII can have as a plain char.
        if (end == tag.size() ||
            !(std::isalpha(static_cast<unsigned char>(tag[end])) || tag[end] == '\\')) {
          return true;
        }
      }
      return false;
    });
    // Does not stop at the first failure, so one run lists every option the page lacks.
    EXPECT_TRUE(tagged) << option << " has no paragraph of its own in the manual page";
  }
}

}  // namespace
