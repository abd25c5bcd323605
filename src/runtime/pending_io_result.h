#pragma once

#include <cstdint>

namespace runtime {

// The pending I/O result of this thread: 0 when nothing failed, otherwise the code of the latest
// failed console operation. Operations only record here; CheckIo turns the code into a failure.
int32_t PendingIoResult();

// Records a failure code; a later failure replaces an earlier one.
void RecordIoResult(int32_t code);

// Returns the pending code and sets it back to 0.
int32_t TakeIoResult();

}  // namespace runtime
