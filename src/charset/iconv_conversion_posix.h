#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace charset {

// One iconv conversion, owned: opened between two sets and closed with the object. It converts
// one whole character at a time, so that a character that does not convert leaves nothing
// behind and the next one starts afresh.
class IconvConversion {
 public:
  // The conversion from `from` into `to`, or nothing when iconv has none.
  static std::optional<IconvConversion> Open(const std::string& to, const std::string& from);
  IconvConversion(IconvConversion&& other) noexcept;
  IconvConversion& operator=(IconvConversion&& other) noexcept;
  IconvConversion(const IconvConversion&) = delete;
  IconvConversion& operator=(const IconvConversion&) = delete;
  ~IconvConversion();

  // Appends the character converted; false, appending nothing, when it does not convert whole
  // or converts to nothing.
  bool ConvertCharacter(std::string_view character, std::string& out);

 private:
  explicit IconvConversion(iconv_t cd) : cd_(cd) {}
  iconv_t cd_;
};

}  // namespace charset
