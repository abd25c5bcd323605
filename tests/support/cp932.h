#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// Converts readable UTF-8 text to code page 932 bytes, and back, with the system's iconv.
std::string Cp932(std::string_view utf8);
std::string Utf8FromCp932(std::string_view cp932);
// Converts readable UTF-8 text into another set; whether the system's iconv has that set.
std::string InCharset(std::string_view utf8, const char* charset);
bool HasCharset(const char* charset);

}  // namespace testing_support
