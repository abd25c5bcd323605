/*
 * Stores the tool paths from the command line, then runs the GoogleTest suite, whose tests can
 * read them through Tools().
 */
#include <gtest/gtest.h>

#include <string_view>

#include "test_tools.h"

namespace terminal_test {
namespace {

TestTools tools;

}  // namespace

const TestTools& Tools() { return tools; }

void ConfigureTools(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // 10 is the length of "--program=", so "--program=/a" leaves "/a".
    if (arg.starts_with("--program=")) tools.program = arg.substr(10);
    if (arg.starts_with("--delay-link=")) tools.delay_link = arg.substr(13);
  }
}

}  // namespace terminal_test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  terminal_test::ConfigureTools(argc, argv);
  return RUN_ALL_TESTS();
}
