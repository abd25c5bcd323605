#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/answer_wait.h"

namespace testing_support {

// A terminal to wait for answers on, with a clock of its own: its bytes come at the times given
// after the start, and the clock moves only as it is read, so that no case depends on the
// machine's load. A signal may come at a time, and the program's input elsewhere may have
// something from a time on.
class TimedTerminal : public terminal::AnsweringTerminal {
 public:
  struct Arrival {
    std::chrono::milliseconds at;  // after the start
    std::string bytes;
  };
  TimedTerminal() = default;
  explicit TimedTerminal(std::vector<Arrival> arrivals,
                         std::optional<std::chrono::milliseconds> signal_at = std::nullopt,
                         std::optional<std::chrono::milliseconds> input_at = std::nullopt)
      : arrivals_(std::move(arrivals)), signal_at_(signal_at), input_at_(input_at) {}

  Clock::time_point Now() override { return Clock::time_point{} + now_; }
  bool Read(std::chrono::milliseconds timeout, std::string& bytes, bool* input_waits) override {
    EXPECT_GE(timeout.count(), 0);
    const auto until = now_ + timeout;
    const bool bytes_come = next_ < arrivals_.size() && arrivals_[next_].at <= until;
    const bool input_comes = input_waits != nullptr && input_at_ && *input_at_ <= until;
    if (input_comes && (!bytes_come || *input_at_ < arrivals_[next_].at)) {
      now_ = std::max(now_, *input_at_);
      *input_waits = true;
    } else if (bytes_come) {
      now_ = std::max(now_, arrivals_[next_].at);
      bytes += arrivals_[next_++].bytes;
    } else {
      now_ = until;
    }
    return true;
  }
  bool SignalWaits() override { return signal_at_ && now_ >= *signal_at_; }

  std::chrono::milliseconds Elapsed() const { return now_; }
  // Whether every byte it was to send has been read.
  bool AllRead() const { return next_ == arrivals_.size(); }

 private:
  std::vector<Arrival> arrivals_;
  std::optional<std::chrono::milliseconds> signal_at_;
  std::optional<std::chrono::milliseconds> input_at_;
  size_t next_ = 0;
  std::chrono::milliseconds now_{0};
};

}  // namespace testing_support
