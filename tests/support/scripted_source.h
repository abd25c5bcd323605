#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "memory_stream.h"
#include "runtime/byte_stream.h"

namespace testing_support {

// A source whose bytes come in the reads given, each one either there before the program asks
// for it (it is ready), only once the program waits for it, or the moment the watched screen is
// sent more (typed at once when a prompt shows); an arrival without bytes is the end, and after
// the last comes the end too.
// It counts the reads, and those that had to wait, and can keep what a screen showed at each
// of those.
class ScriptedSource : public runtime::ByteSource {
 public:
  struct Arrival {
    std::string bytes;
    bool ready = true;
    bool open_line = false;    // a line typed on the terminal that nobody has seen there yet
    int32_t error = 0;         // a failed read instead of bytes
    bool with_output = false;  // ready once the watched screen is sent more after the last read
  };

  explicit ScriptedSource(std::vector<Arrival> arrivals, bool end_ready = true)
      : arrivals_(std::move(arrivals)), end_ready_(end_ready) {}

  bool Ready() override {
    if (next_ == arrivals_.size()) return end_ready_;
    const Arrival& arrival = arrivals_[next_];
    return arrival.ready || taken_ > 0 ||
           (arrival.with_output && screen_ != nullptr && screen_->Bytes().size() > shown_at_read_);
  }

  runtime::ReadOutcome Read(char* data, size_t capacity) override {
    ++reads_;
    if (!Ready()) {
      ++waits_;
      if (screen_ != nullptr) shown_at_waits_.push_back(screen_->Bytes());
    }
    if (screen_ != nullptr) shown_at_read_ = screen_->Bytes().size();
    if (next_ == arrivals_.size()) return {0, 0};
    const Arrival& arrival = arrivals_[next_];
    if (arrival.error != 0) {
      ++next_;
      return {0, arrival.error};
    }
    const size_t count = std::min(capacity, arrival.bytes.size() - taken_);
    arrival.bytes.copy(data, count, taken_);
    taken_ += count;
    if (taken_ == arrival.bytes.size()) {
      ++next_;
      taken_ = 0;
    }
    return {count, 0, /*unseen=*/false, arrival.open_line};
  }

  size_t Reads() const { return reads_; }
  size_t Waits() const { return waits_; }
  void Watch(const MemorySink* screen) { screen_ = screen; }
  const std::vector<std::string>& ShownAtWaits() const { return shown_at_waits_; }

 private:
  std::vector<Arrival> arrivals_;
  bool end_ready_;
  size_t next_ = 0;
  size_t taken_ = 0;  // of the next arrival, in earlier reads
  size_t reads_ = 0;
  size_t waits_ = 0;
  const MemorySink* screen_ = nullptr;
  size_t shown_at_read_ = 0;  // the bytes the screen had been sent at the last read
  std::vector<std::string> shown_at_waits_;
};

}  // namespace testing_support
