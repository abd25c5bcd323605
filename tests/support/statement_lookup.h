#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// Maps a reported failure location back to source, with the binutils of the program's platform
// (`tool_prefix` is "" for the build machine's, "x86_64-w64-mingw32-" for the Windows build).
// The location is the offset, in the loaded image, of the code right after a statement check;
// the answer is "file:line" of the call just before it, the file without its directory.
std::string SourceLineOfLocation(const std::string& binary, const std::string& tool_prefix,
                                 uint32_t location);

// Where a statement check should map to: "file:line" of the first CheckIo call at or after the
// first line of `source_path` that holds `statement`, or "" when there is none.
std::string CheckAfter(const std::string& source_path, const std::string& statement);

}  // namespace testing_support
