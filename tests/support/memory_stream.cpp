/*
 * In-memory source and sink that count calls and fail at a chosen byte, so short transfers and
 * errors can be produced on demand.
 */
#include "memory_stream.h"

#include <algorithm>
#include <cstring>

namespace testing_support {

MemorySource::MemorySource(std::string bytes, size_t chunk)
    : bytes_(std::move(bytes)), chunk_(std::max<size_t>(chunk, 1)) {}

void MemorySource::FailAt(size_t position, int32_t error) {
  fail_at_ = position;
  fail_error_ = error;
}

runtime::ReadOutcome MemorySource::Read(char* data, size_t capacity) {
  ++reads_;
  // The position stays put, so every later read fails too.
  if (position_ >= fail_at_) return {0, fail_error_};
  size_t count = std::min({capacity, chunk_, bytes_.size() - position_});
  // Bytes before the failure point are still delivered: with FailAt(3), a large read returns 3
  // bytes and the next one fails.
  if (fail_at_ != SIZE_MAX) count = std::min(count, fail_at_ - position_);
  std::memcpy(data, bytes_.data() + position_, count);
  position_ += count;
  return {count, 0};
}

void MemorySink::FailAfter(size_t limit, int32_t error) {
  limit_ = limit;
  error_ = error;
}

runtime::WriteOutcome MemorySink::Write(const char* data, size_t size) {
  ++writes_;
  // The inner min prevents wrapping when the limit is below what is already held.
  const size_t room = limit_ - std::min(limit_, bytes_.size());
  const size_t taken = std::min(size, room);
  bytes_.append(data, taken);
  if (taken < size) {
    ++failed_writes_;
    return {taken, error_};
  }
  return {taken, 0};
}

int32_t MemorySink::Close() {
  ++closes_;
  bytes_when_closed_ = bytes_.size();
  return close_error_;
}

}  // namespace testing_support
