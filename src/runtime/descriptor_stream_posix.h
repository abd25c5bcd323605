#pragma once

#include "runtime/byte_stream.h"

namespace runtime {

// Standard input as it is: a read interrupted by a signal (EINTR) is tried again, and one that
// finds a descriptor handed over non-blocking empty waits until it is ready.
class DescriptorSource : public ByteSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}
  ReadOutcome Read(char* data, size_t capacity) override;
  // A hang-up or an error is there to be had as well as a byte.
  bool Ready() override;

 private:
  int fd_;
};

// Standard output or error as it is: every byte is written, a write interrupted by a signal
// tried again, a short one finished, and one that finds a non-blocking descriptor full waits.
class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  WriteOutcome Write(const char* data, size_t size) override;
  // Not retried on EINTR: the descriptor is gone either way.
  int32_t Close() override;

 private:
  int fd_;
};

}  // namespace runtime
