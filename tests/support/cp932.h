#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// Converts readable UTF-8 text to code page 932 bytes, and back, with the system's iconv.
std::string Cp932(std::string_view utf8);
std::string Utf8FromCp932(std::string_view cp932);

}  // namespace testing_support
