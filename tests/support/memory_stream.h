#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/byte_stream.h"

namespace testing_support {

// A source over fixed bytes, handed out in pieces of at most `chunk` bytes. It can be told to
// fail the read that would deliver the byte at `fail_at`.
class MemorySource : public runtime::ByteSource {
 public:
  explicit MemorySource(std::string bytes, size_t chunk = SIZE_MAX);
  void FailAt(size_t position, int32_t error);
  runtime::ReadOutcome Read(char* data, size_t capacity) override;
  size_t Reads() const { return reads_; }

 private:
  std::string bytes_;
  size_t chunk_;
  size_t position_ = 0;
  size_t fail_at_ = SIZE_MAX;
  int32_t fail_error_ = 0;
  size_t reads_ = 0;
};

// A sink that keeps what it takes. It can be told to take only the first `limit` bytes and fail
// every write after them with `error`.
class MemorySink : public runtime::ByteSink {
 public:
  void FailAfter(size_t limit, int32_t error);
  // Makes Close fail with `error`.
  void FailClose(int32_t error) { close_error_ = error; }
  runtime::WriteOutcome Write(const char* data, size_t size) override;
  int32_t Close() override;
  // How often it was closed, and how many bytes it held then.
  size_t Closes() const { return closes_; }
  size_t BytesWhenClosed() const { return bytes_when_closed_; }
  const std::string& Bytes() const { return bytes_; }
  size_t Writes() const { return writes_; }
  size_t FailedWrites() const { return failed_writes_; }

 private:
  std::string bytes_;
  size_t limit_ = SIZE_MAX;
  int32_t error_ = 0;
  size_t writes_ = 0;
  size_t failed_writes_ = 0;
  int32_t close_error_ = 0;
  size_t closes_ = 0;
  size_t bytes_when_closed_ = 0;
};

}  // namespace testing_support
