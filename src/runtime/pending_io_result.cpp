/*
 * Keeps one code per thread, so a failure recorded on one thread is never taken by another.
 */
#include "runtime/pending_io_result.h"

namespace runtime {
namespace {
thread_local int32_t pending_io_result = 0;
}  // namespace

int32_t PendingIoResult() { return pending_io_result; }

void RecordIoResult(int32_t code) { pending_io_result = code; }

int32_t TakeIoResult() {
  const int32_t code = pending_io_result;
  pending_io_result = 0;
  return code;
}

}  // namespace runtime
