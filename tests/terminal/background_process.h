#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace terminal_test {

// A program the test starts and leaves running beside it (an X server, a terminal, a selection
// owner), ended when the test is done with it: asked to stop, then killed if it does not.
class BackgroundProcess {
 public:
  // `environment`: NAME=value sets, a NAME alone unsets, the rest is inherited. Its standard
  // output and error go to the file `log`. `input` is written to its standard input, which is
  // then closed (none: /dev/null). `inherited_fd` stays open in it under the same number.
  BackgroundProcess(const std::vector<std::string>& command,
                    const std::vector<std::string>& environment, const std::string& log,
                    const std::string& input = {}, int inherited_fd = -1);
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;
  ~BackgroundProcess();

  int Pid() const { return pid_; }
  bool Running();
  void Stop();

 private:
  int pid_ = -1;
};

// Whether an executable of that name is on PATH.
bool OnPath(const std::string& name);

}  // namespace terminal_test
