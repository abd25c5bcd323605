#pragma once

#include <string>

namespace testing_support {

// The bytes with every CR LF written as an LF alone; a CR or an LF on its own stays.
inline std::string WithLf(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out.push_back(bytes[i]);
  }
  return out;
}

}  // namespace testing_support
