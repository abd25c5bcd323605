#include "runtime/lf_line_end_sink.h"

#include <cstring>
#include <utility>

namespace runtime {

LfLineEndSink::LfLineEndSink(std::unique_ptr<ByteSink> sink) : sink_(std::move(sink)) {}

WriteOutcome LfLineEndSink::Write(const char* data, size_t size) {
  if (size == 0) return {0, 0};
  out_.clear();
  const bool held_cr_written = std::exchange(held_cr_, false) && data[0] != '\n';
  if (held_cr_written) out_.push_back('\r');
  size_t end = size;
  if (data[size - 1] == '\r') {
    held_cr_ = true;
    --end;
  }
  for (size_t i = 0; i < end;) {
    const void* cr = std::memchr(data + i, '\r', end - i);
    const size_t stop =
        cr == nullptr ? end : static_cast<size_t>(static_cast<const char*>(cr) - data);
    out_.append(data + i, stop - i);
    if (stop == end) break;
    // Below `end` a CR always has a byte after it.
    if (data[stop + 1] != '\n') out_.push_back('\r');
    i = stop + 1;
  }
  if (out_.empty()) return {size, 0};
  const WriteOutcome outcome = sink_->Write(out_.data(), out_.size());
  if (outcome.error == 0) return {size, 0};
  held_cr_ = false;
  return {InputTaken(data, end, outcome.written, held_cr_written), outcome.error};
}

size_t LfLineEndSink::InputTaken(const char* data, size_t end, size_t written,
                                 bool held_cr_written) {
  if (held_cr_written) {
    if (written == 0) return 0;
    --written;
  }
  size_t taken = 0;
  while (taken < end && written > 0) {
    // A CR LF stands as its LF; it is taken whole or not at all.
    taken += data[taken] == '\r' && taken + 1 < end && data[taken + 1] == '\n' ? 2 : 1;
    --written;
  }
  return taken;
}

int32_t LfLineEndSink::Close() {
  int32_t error = 0;
  if (std::exchange(held_cr_, false)) error = sink_->Write("\r", 1).error;
  const int32_t close_error = sink_->Close();
  return error != 0 ? error : close_error;
}

}  // namespace runtime
