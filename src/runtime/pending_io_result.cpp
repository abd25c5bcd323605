#include "runtime/pending_io_result.h"

#include "runtime/os.h"

namespace runtime {
namespace {
thread_local IoResult pending_io_result;
}  // namespace

int32_t PendingIoResult() { return pending_io_result.code; }

void RecordIoResult(int32_t runtime_code) {
  pending_io_result = {runtime_code, CodeOrigin::kRuntime};
}

void RecordSystemError(int32_t system_code) {
  pending_io_result = IsDiskFullCode(system_code) ? IoResult{kDiskFullCode, CodeOrigin::kRuntime}
                                                  : IoResult{system_code, CodeOrigin::kSystem};
}

IoResult TakeIoResult() {
  const IoResult result = pending_io_result;
  pending_io_result = {};
  return result;
}

}  // namespace runtime
