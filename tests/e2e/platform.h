#pragma once

#include <string>
#include <vector>

#include "process.h"

namespace e2e {

// What differs between the builds under test, in one place.
struct Platform {
  std::vector<std::string> command;  // how to start the program (a runner first, if any)
  std::string executable_name;       // the file name the program reports itself by
  bool is_windows = false;           // the Windows build, run under Wine
  std::string text_line_end = "\n";  // the line end of its plain text (help, usage errors)
  bool has_terminal = false;         // whether its terminal output is its own bytes
  bool has_sigpipe = false;          // whether a write to a pipe without a reader raises SIGPIPE
  // How to start the program with a standard handle missing: on POSIX the descriptor is
  // closed; on Windows a parent process leaves the handle out (this is that parent).
  std::vector<std::string> missing_handle_launcher;
  std::string program_path;     // the program's file
  std::string binutils_prefix;  // of the tools that read the program's file
  std::string source_dir;       // the sources it was built from
  // A program that runs this one on a Windows console and prints the screen (Windows only).
  std::string console_screen;
  std::string project_version;  // the version the program must name
  // The POSIX build of the same sources, whose output the Windows build's must equal; on POSIX
  // the program itself.
  std::string native_program;
};

const Platform& TestPlatform();

// The program's command with `arguments` after it.
std::vector<std::string> WithArguments(const std::vector<std::string>& arguments);
// The program started by `sh -c script`, as "$0", with `arguments` after it.
std::vector<std::string> InShell(const std::string& script,
                                 const std::vector<std::string>& arguments = {});

enum class StandardStream { kInput, kOutput };

// The command that starts the program with one standard handle missing; sets in `options`
// what the command needs. Empty when this platform's configuration cannot do it.
std::vector<std::string> CommandWithout(StandardStream stream, RunOptions* options);

// Reads --program=PATH, --platform=posix|windows, --runner=COMMAND, --launcher=PATH and
// --source-dir=PATH, --console-screen=PATH, --project-version=VERSION and --native-program=PATH.
void ConfigurePlatform(int argc, char** argv);

}  // namespace e2e
