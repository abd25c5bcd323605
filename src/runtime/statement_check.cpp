#include "runtime/statement_check.h"

#include "runtime/error_messages.h"
#include "runtime/in_out_error.h"
#include "runtime/pending_io_result.h"

namespace runtime {
namespace {

[[noreturn, gnu::noinline, gnu::cold]] void RaiseIoFailure(const void* address) {
  const IoResult result = TakeIoResult();
  throw EInOutError(MessageForCode(result), result, address);
}

}  // namespace

// Kept out of line so that its return address is the code right after the statement's check.
[[gnu::noinline]] void CheckIo() {
  if (PendingIoResult() != 0) RaiseIoFailure(__builtin_return_address(0));
}

}  // namespace runtime
