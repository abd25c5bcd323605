#pragma once

#include <string>

namespace terminal_test {

// The programs under test, named on the command line: the program (--program=PATH) and the slow
// link (--delay-link=PATH).
struct TestTools {
  std::string program;
  std::string delay_link;
};

const TestTools& Tools();
void ConfigureTools(int argc, char** argv);

}  // namespace terminal_test
