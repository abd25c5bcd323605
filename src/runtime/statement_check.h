#pragma once

namespace runtime {

// The check that follows every I/O statement: when a result is pending, clears it and raises
// EInOutError with its message, carrying the address right after the call of this check.
void CheckIo();

}  // namespace runtime
