#pragma once

#include <string>
#include <vector>

namespace e2e {

// What differs between the builds under test, in one place.
struct Platform {
  std::vector<std::string> command;  // how to start the program (a runner first, if any)
  std::string executable_name;       // the file name the program reports itself by
  bool lone_lf_ends_line = false;    // whether a line may end at an LF without a CR
  bool has_terminal = false;         // whether it can be run on a pseudo-terminal
};

const Platform& TestPlatform();

// Reads --program=PATH, --platform=posix|windows and --runner=COMMAND.
void ConfigurePlatform(int argc, char** argv);

}  // namespace e2e
