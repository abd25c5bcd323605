/*
 * Translates between failure locations and source lines so that a test can compare the two.
 * SourceLineOfLocation goes from the binary: LinkedImageBase finds the link address, the location
 * is added to it, and addr2line names the line. CheckAfter goes from the source text and gives its
 * answer in the same "file:line" form, with BaseName dropping directories on both sides.
 */
#include "statement_lookup.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace testing_support {
namespace {

std::string Output(const std::string& command) {
  // The pointer's deleter is pclose, so the pipe is closed and the child waited for on every way
  // out. The exit status is not passed on; callers see only the text.
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string text;
  char buffer[4096];
  for (size_t count; (count = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
    text.append(buffer, count);
  }
  return text;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A single quote can't be escaped inside single quotes, so the string is closed, an escaped
  // quote added and the string reopened: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The address the image is linked at, which a location is an offset from: the start of the ELF
// image (0 for a position-independent one), or a PE file's ImageBase.
uint64_t LinkedImageBase(const std::string& binary, const std::string& tool_prefix) {
  if (tool_prefix.empty()) {
    std::istringstream symbols(Output("nm " + Quoted(binary) + " 2>/dev/null"));
    for (std::string line; std::getline(symbols, line);) {
      std::istringstream fields(line);
      std::string value, kind, name;
      // Undefined symbols are listed without a value, so their lines have too few fields and are
      // passed over.
      if (fields >> value >> kind >> name && name == "__executable_start") {
        return std::stoull(value, nullptr, 16);
      }
    }
    throw std::runtime_error("no __executable_start in " + binary);
  }
  std::istringstream headers(Output(tool_prefix + "objdump -p " + Quoted(binary)));
  for (std::string word; headers >> word;) {
    if (word == "ImageBase") {
      // The value is the word after the name, in hexadecimal without needing a 0x prefix.
      headers >> word;
      return std::stoull(word, nullptr, 16);
    }
  }
  throw std::runtime_error("no ImageBase in " + binary);
}

}  // namespace

std::string SourceLineOfLocation(const std::string& binary, const std::string& tool_prefix,
                                 uint32_t location) {
  // The return address belongs to whatever follows the call; the byte before it is the call's.
  const uint64_t address = LinkedImageBase(binary, tool_prefix) + location - 1;
  std::ostringstream command;
  command << tool_prefix << "addr2line -e " << Quoted(binary) << " 0x" << std::hex << address;
  std::string answer = Output(command.str());
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  // "path:line", perhaps followed by " (discriminator N)".
  const size_t space = answer.find(' ');
  if (space != std::string::npos) answer.resize(space);
  return BaseName(answer);
}

std::string CheckAfter(const std::string& source_path, const std::string& statement) {
  std::ifstream source(source_path);
  bool found = false;
  int number = 0;
  for (std::string line; std::getline(source, line);) {
    ++number;
    found = found || line.find(statement) != std::string::npos;
    if (found && line.find("CheckIo()") != std::string::npos) {
      return BaseName(source_path) + ":" + std::to_string(number);
    }
  }
  // Also reached when the file can't be opened, since the loop then reads nothing.
  return "";
}

}  // namespace testing_support
