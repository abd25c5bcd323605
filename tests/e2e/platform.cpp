#include "platform.h"

#include <stdexcept>
#include <string_view>

namespace e2e {
namespace {

Platform& Configured() {
  static Platform platform;
  return platform;
}

}  // namespace

const Platform& TestPlatform() { return Configured(); }

void ConfigurePlatform(int argc, char** argv) {
  std::string program;
  std::string runner;
  std::string kind = "posix";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--program=")) program = arg.substr(10);
    if (arg.starts_with("--platform=")) kind = arg.substr(11);
    if (arg.starts_with("--runner=")) runner = arg.substr(9);
  }
  if (program.empty()) throw std::invalid_argument("--program=PATH is required");
  Platform& platform = Configured();
  if (!runner.empty()) platform.command.push_back(runner);
  platform.command.push_back(program);
  const size_t slash = program.find_last_of("/\\");
  platform.executable_name = slash == std::string::npos ? program : program.substr(slash + 1);
  if (kind == "posix") {
    platform.lone_lf_ends_line = true;
    platform.has_terminal = true;
  } else if (kind == "windows") {
    platform.lone_lf_ends_line = false;
    platform.has_terminal = false;
  } else {
    throw std::invalid_argument("unknown --platform: " + kind);
  }
}

}  // namespace e2e
