#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/byte_stream.h"
#include "runtime/text_input.h"

// Everything the runtime needs from the operating system. Each platform has its own file.
namespace runtime::os {

// Process set-up before the first console operation.
void PrepareProcess();

// Standard input, or null when it cannot be opened.
std::unique_ptr<ByteSource> OpenStandardInput();

struct StandardOutputHandle {
  std::unique_ptr<ByteSink> sink;  // null when it cannot be opened
  bool is_console;
};
StandardOutputHandle OpenStandardOutput();

// How a typed line ends on this platform's consoles.
LineRule ConsoleLineRule();

// The running executable's own file name, without its directory.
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
