#include "charset/code_pages_win32.h"

namespace charset {
namespace {

constexpr UINT kGb18030 = 54936;

}  // namespace

std::optional<char32_t> ToUtf16(std::string_view character, std::wstring& units) {
  wchar_t buffer[4];
  const int count = MultiByteToWideChar(kProgramCodePage, MB_ERR_INVALID_CHARS, character.data(),
                                        static_cast<int>(character.size()), buffer, 4);
  if (count <= 0) return std::nullopt;
  units.assign(buffer, static_cast<size_t>(count));
  char32_t code_point = buffer[0];
  if (count == 2 && buffer[0] >= 0xD800 && buffer[0] < 0xDC00) {
    code_point = 0x10000 + ((buffer[0] - 0xD800) << 10) + (buffer[1] - 0xDC00);
  }
  return code_point;
}

std::optional<std::string> InCodePage(UINT code_page, const std::wstring& units) {
  // UTF-8 and GB18030 hold every character and take no flag but WC_ERR_INVALID_CHARS (which
  // not every Windows takes for GB18030, so it gets none); the rest are asked for no best-fit
  // stand-in and tell when they used their default character.
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  if (code_page == CP_UTF8) flags = WC_ERR_INVALID_CHARS;
  if (code_page == kGb18030) flags = 0;
  const bool holds_all = code_page == CP_UTF8 || code_page == kGb18030;
  BOOL defaulted = FALSE;
  char buffer[16];
  const int size =
      WideCharToMultiByte(code_page, flags, units.data(), static_cast<int>(units.size()), buffer,
                          sizeof buffer, nullptr, holds_all ? nullptr : &defaulted);
  if (size <= 0 || defaulted) return std::nullopt;
  return std::string(buffer, static_cast<size_t>(size));
}

std::optional<UINT> CodePageOf(std::string_view name) {
  const std::optional<KnownCharset> known = FindKnownCharset(name);
  const std::optional<uint32_t> code_page = known ? known->code_page : CodePageNumber(name);
  if (!code_page || !IsValidCodePage(*code_page)) return std::nullopt;
  return *code_page;
}

}  // namespace charset
