#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/byte_stream.h"
#include "runtime/terminal_rendering.h"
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
// A console that shows code page 932 gets the program's bytes unchanged; one that shows another
// character set gets them rendered for it. Pipes and files always get the bytes unchanged.
StandardOutputHandle OpenStandardOutput();

// The character set in which this platform's consoles of another code page are written to
// (UTF-8 on POSIX, UTF-16 for the Windows console), or null when it has no converter for it.
std::unique_ptr<TerminalCharset> ConsoleRenderingCharset();

// The line end of this platform's plain text files.
std::string_view NativeLineEnd();

// How a typed line ends on this platform's consoles.
LineRule ConsoleLineRule();

// The running executable's own file name, without its directory, in code page 932 where it
// converts.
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
