#pragma once

#include <cstdint>

namespace runtime {

// The runtime's own result codes; every other code a result holds is the operating system's.
inline constexpr int32_t kReadBeyondEndCode = 100;
inline constexpr int32_t kDiskFullCode = 101;
inline constexpr int32_t kOutputNotOpenCode = 103;
inline constexpr int32_t kInputNotOpenCode = 104;
inline constexpr int32_t kInvalidNumberCode = 106;

// Whose numbering a code is in. The two overlap (errno 101 is not the runtime's disk full), so a
// result carries both.
enum class CodeOrigin { kRuntime, kSystem };

struct IoResult {
  int32_t code = 0;
  CodeOrigin origin = CodeOrigin::kRuntime;
  friend bool operator==(const IoResult&, const IoResult&) = default;
};

// The code of this thread's pending I/O result: 0 when nothing failed, otherwise the code of the
// latest failed console operation. Operations only record here; CheckIo turns it into a failure.
int32_t PendingIoResult();

// Records one of the runtime's own codes; a later failure replaces an earlier one.
void RecordIoResult(int32_t runtime_code);

// Records the operating system's code of a failed read, write or close (a byte stream's error):
// a full disk becomes the runtime's disk-full code, any other code stays the system's own.
void RecordSystemError(int32_t system_code);

// Returns the pending result and sets it back to none.
IoResult TakeIoResult();

}  // namespace runtime
