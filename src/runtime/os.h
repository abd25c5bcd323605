#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Everything the runtime needs from the operating system. Each platform has its own file.
namespace runtime {

class ByteSink;
class ByteSource;

// How a run ends when the reader of standard output has gone (a pipe closed at its other end):
// the dialogue reports it as any failed write; every other run ends quietly, as a filter does.
enum class GoneReader { kReported, kQuiet };

// Process set-up before the first console operation. On POSIX a run that reports a gone reader
// ignores SIGPIPE, so that the write fails instead of ending the process; a quiet run keeps the
// disposition it was started with, so that the signal ends it, or, when ignored, the write fails.
void PrepareProcess(GoneReader gone_reader);

// Whether the system's code of a failed write means that the reader of the output has gone.
bool IsGoneReaderCode(int32_t system_code);

// Whether the system's code of a failed write means a full disk.
bool IsDiskFullCode(int32_t system_code);

// Standard input, or null when it cannot be opened.
std::unique_ptr<ByteSource> OpenStandardInput();

enum class OutputStream { kOutput, kError };
// Standard output or standard error as it is, its bytes unchanged; null when it cannot be
// opened.
std::unique_ptr<ByteSink> OpenOutputSink(OutputStream which);

// The line end of this platform's plain text files.
std::string_view NativeLineEnd();

// The running executable's own file name, without its directory, in code page 932: a
// character code page 932 cannot hold becomes "?".
std::string ExecutableFileName();

// The offset of a code address from the start of the loaded executable image.
uint32_t ImageOffset(const void* code_address);

// This platform's system codes for the file rows of the message table.
struct FileErrorCodes {
  int32_t file_not_found;
  int32_t invalid_file_name;
  int32_t too_many_open_files;
  int32_t access_denied;
};
FileErrorCodes PlatformFileErrorCodes();

}  // namespace runtime
