#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace charset {

// A converter from code page 932, the program's own set, into the character set a terminal or
// a file is shown in.
class CodePageConverter {
 public:
  virtual ~CodePageConverter() = default;
  // Appends one code page 932 character (a single byte, or a lead and a trail byte) in the
  // target set and returns its code point; appends nothing and returns nothing when the
  // character does not convert or the set cannot hold it.
  virtual std::optional<char32_t> Convert(std::string_view character, std::string& out) = 0;
};

// Whether a converter's set can stand in for ASCII on a terminal: printable ASCII, CR and LF
// convert to themselves, and nothing it writes for other characters shifts into another state.
bool IsAsciiCompatible(CodePageConverter& converter);

// Whether a set can be written, and why not.
enum class SetSupport {
  kSupported,
  kUnknown,          // this platform has no converter into it
  kNotOnThisSystem,  // a set of the table of known sets that this system cannot convert into
  kAsciiNotOneByte,  // ASCII is not its own bytes, one a character, in it, or text shifts state
};

// A converter into the named set, or null when the set cannot be written; `support`, when
// given, tells why.
std::unique_ptr<CodePageConverter> OpenConverter(std::string_view name,
                                                 SetSupport* support = nullptr);

// This platform's converter into the named set, whatever it does with ASCII; null when it has
// none. Each platform has its own file.
std::unique_ptr<CodePageConverter> OpenPlatformConverter(std::string_view name);

// The line that tells a user who named no set where the names of the sets are: the manual page,
// and what else this platform converts into. Each platform has its own file.
std::string_view WhereSetNamesAre();

// Whether a byte starts a two-byte code page 932 character.
inline bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace charset
