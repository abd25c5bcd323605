/*
 * Turns the test binary's arguments into one process-wide set of platform facts and builds from it
 * the command lines that start the program under test. ConfigurePlatform must run once, before the
 * other functions: it appends to the stored vectors, and the builders only read what it left
 * there.
 */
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

std::vector<std::string> CommandWithout(StandardStream stream, RunOptions* options) {
  const Platform& platform = TestPlatform();
  if (platform.missing_handle_launcher.empty()) {
    // A runner makes the command two words long, and a descriptor closed here would then be
    // missing for the runner, so the empty vector says it cannot be done.
    if (platform.command.size() != 1) return {};
    (stream == StandardStream::kInput ? options->close_stdin : options->close_stdout) = true;
    return platform.command;
  }
  // With runner R, launcher L and kInput this gives {R, L, "in", PROGRAM}; the program is the
  // command's last word, and R is already in the launcher's vector.
  std::vector<std::string> command = platform.missing_handle_launcher;
  command.push_back(stream == StandardStream::kInput ? "in" : "out");
  command.push_back(platform.command.back());
  return command;
}

void ConfigurePlatform(int argc, char** argv) {
  std::string program;
  std::string runner;
  std::string launcher;
  std::string kind = "posix";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The number is the length of the prefix, 10 for "--program=". A repeated option takes its
    // last value and an unknown one is ignored.
    if (arg.starts_with("--program=")) program = arg.substr(10);
    if (arg.starts_with("--platform=")) kind = arg.substr(11);
    if (arg.starts_with("--runner=")) runner = arg.substr(9);
    if (arg.starts_with("--launcher=")) launcher = arg.substr(11);
    if (arg.starts_with("--source-dir=")) Configured().source_dir = arg.substr(13);
    if (arg.starts_with("--console-screen=")) Configured().console_screen = arg.substr(17);
    if (arg.starts_with("--project-version=")) Configured().project_version = arg.substr(18);
    if (arg.starts_with("--native-program=")) Configured().native_program = arg.substr(17);
  }
  if (program.empty()) throw std::invalid_argument("--program=PATH is required");
  Platform& platform = Configured();
  if (!runner.empty()) platform.command.push_back(runner);
  platform.command.push_back(program);
  platform.program_path = program;
  if (platform.native_program.empty() && kind == "posix") platform.native_program = program;
  // Either separator counts: "out\\tool.exe" gives "tool.exe", and a bare name stays whole.
  const size_t slash = program.find_last_of("/\\");
  platform.executable_name = slash == std::string::npos ? program : program.substr(slash + 1);
  if (kind == "posix") {
    platform.has_terminal = true;
    platform.has_sigpipe = true;
  } else if (kind == "windows") {
    // The Windows console draws its own screen on a terminal, so only pipes and files compare.
    platform.is_windows = true;
    platform.text_line_end = "\r\n";
    platform.has_terminal = false;
    platform.binutils_prefix = "x86_64-w64-mingw32-";
    if (!launcher.empty()) {
      if (!runner.empty()) platform.missing_handle_launcher.push_back(runner);
      platform.missing_handle_launcher.push_back(launcher);
    }
  } else {
    throw std::invalid_argument("unknown --platform: " + kind);
  }
}

std::vector<std::string> WithArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = TestPlatform().command;
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

std::vector<std::string> InShell(const std::string& script,
                                 const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"sh", "-c", script};
  // The shell takes the first word after the script as $0, so a one-word command with {"a"} leaves
  // "a" in $1.
  command.insert(command.end(), TestPlatform().command.begin(), TestPlatform().command.end());
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

}  // namespace e2e
