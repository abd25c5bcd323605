#pragma once

#include <cstdint>
#include <string>

namespace runtime {

// The failure raised by a statement check: the message for the code, the code itself, and the
// address of the code right after the check that raised it.
class EInOutError {
 public:
  EInOutError(std::string message, int32_t error_code, const void* address)
      : message_(std::move(message)), error_code_(error_code), address_(address) {}

  static constexpr const char* kClassName = "EInOutError";

  const std::string& Message() const { return message_; }
  int32_t ErrorCode() const { return error_code_; }
  const void* Address() const { return address_; }

 private:
  std::string message_;
  int32_t error_code_;
  const void* address_;
};

}  // namespace runtime
