#pragma once

#include <cstdint>
#include <string>

#include "runtime/pending_io_result.h"

namespace runtime {

// The failure raised by a statement check: the message for the result, the result itself, and
// the address of the code right after the check that raised it.
class EInOutError {
 public:
  EInOutError(std::string message, IoResult result, const void* address)
      : message_(std::move(message)), result_(result), address_(address) {}

  static constexpr const char* kClassName = "EInOutError";

  const std::string& Message() const { return message_; }
  int32_t ErrorCode() const { return result_.code; }
  const IoResult& Result() const { return result_; }
  const void* Address() const { return address_; }

 private:
  std::string message_;
  IoResult result_;
  const void* address_;
};

}  // namespace runtime
