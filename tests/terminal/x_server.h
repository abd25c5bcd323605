#pragma once

#include <memory>
#include <string>

#include "background_process.h"

namespace terminal_test {

// An X server of the test's own (Xvfb, 1024 x 768), on a display it picks free, that takes
// clients from the constructor's end until it is destroyed. Tests side by side start and end
// theirs one at a time: two that start together may pick the same display, and one that ends
// removes its display's socket even where a new server has just taken that display.
class XServer {
 public:
  // Its output goes to `log`; throws when no server would start.
  explicit XServer(const std::string& log);
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer();

  const std::string& Display() const { return display_; }

 private:
  // Starts Xvfb; false when it names no display, or one that takes no client.
  bool Start();

  std::string log_;
  std::string display_;
  std::unique_ptr<BackgroundProcess> process_;
};

}  // namespace terminal_test
