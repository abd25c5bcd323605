#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Everything the runtime needs from the operating system. Each platform has its own file.
namespace runtime {
class ByteSink;
class ByteSource;
enum class LineRule;
}  // namespace runtime

namespace runtime::os {

// Process set-up before the first console operation.
void PrepareProcess();

// Standard input, or null when it cannot be opened.
std::unique_ptr<ByteSource> OpenStandardInput();

enum class OutputStream { kOutput, kError };
// Standard output or standard error as it is, its bytes unchanged; null when it cannot be
// opened.
std::unique_ptr<ByteSink> OpenOutputSink(OutputStream which);

// The line end of this platform's plain text files.
std::string_view NativeLineEnd();

// How a typed line ends on this platform's consoles.
LineRule ConsoleLineRule();

// The running executable's own file name, without its directory, in code page 932: a
// character code page 932 cannot hold becomes "?".
std::string ExecutableFileName();

// The offset of a code address from the start of the loaded executable image.
uint32_t ImageOffset(const void* code_address);

// This platform's codes for the file rows of the message table.
struct FileErrorCodes {
  int32_t file_not_found;
  int32_t invalid_file_name;
  int32_t too_many_open_files;
  int32_t access_denied;
};
FileErrorCodes PlatformFileErrorCodes();

}  // namespace runtime::os
