// Conversion into a Windows code page, through UTF-16.
#include "charset/code_page_converter.h"
#include "charset/code_pages_win32.h"

namespace charset {
namespace {

// Converts in two steps, from code page 932 to UTF-16 and from there to the target code page. It
// holds only the target's number, so no state passes from one character to the next.
class WindowsCodePageConverter : public CodePageConverter {
 public:
  explicit WindowsCodePageConverter(UINT code_page) : code_page_(code_page) {}
  std::optional<char32_t> Convert(std::string_view character, std::string& out) override {
    std::wstring units;
    const std::optional<char32_t> code_point = ToUtf16(character, units);
    if (!code_point) return std::nullopt;
    const std::optional<std::string> bytes = InCodePage(code_page_, units);
    if (!bytes) return std::nullopt;
    // Appended only after both steps succeed, so a failed character leaves `out` as it was.
    out += *bytes;
    return code_point;
  }

 private:
  UINT code_page_;
};

}  // namespace

std::unique_ptr<CodePageConverter> OpenPlatformConverter(std::string_view name) {
  // An empty name matches no row and is no cpNNN, so it ends in null.
  const std::optional<UINT> code_page = CodePageOf(name);
  if (!code_page) return nullptr;
  return std::make_unique<WindowsCodePageConverter>(*code_page);
}

std::string_view WhereSetNamesAre() {
  return "The sets are named in 'man bracket' and README.txt; cpNNN names any code page this "
         "system has.";
}

}  // namespace charset
