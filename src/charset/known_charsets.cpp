/*
 * Looks a character set up in one fixed table that the iconv and the Windows converters both
 * consult. A name is reduced by ComparableCharsetName and, where it has the form cpNNN, also read
 * as a number. The first row that matches by number or by name gives the code page, iconv's name
 * and whether ASCII stays one byte a character. The table is constant, and no state is kept
 * between calls.
 */
#include "charset/known_charsets.h"

#include "charset/charset_name.h"

namespace charset {
namespace {

// One row a set: Windows' code page, iconv's name, its names and whether it keeps ASCII.
constexpr KnownCharsetRow kCharsets[] = {
    {kCodePage932, "CP932",
     "Shift_JIS SJIS MS932 MS_Kanji Windows-31J csShiftJIS csWindows31J PCK"},
    {65001, "UTF-8", "UTF-8 UTF8 csUTF8"},
    {20932, "EUC-JP",
     "EUC-JP EUCJP csEUCPkdFmtJapanese Extended_UNIX_Code_Packed_Format_for_Japanese"},
    {20127, "ASCII",
     "US-ASCII ASCII ANSI_X3.4-1968 ANSI_X3.4-1986 ISO646-US ISO_646.irv:1991 US IBM367 csASCII"},
    {28591, "ISO-8859-1",
     "ISO-8859-1 ISO_8859-1:1987 ISO_8859-1 Latin1 L1 IBM819 CP819 csISOLatin1"},
    {28592, "ISO-8859-2", "ISO-8859-2 ISO_8859-2:1987 ISO_8859-2 Latin2 L2 csISOLatin2"},
    {28593, "ISO-8859-3", "ISO-8859-3 ISO_8859-3:1988 ISO_8859-3 Latin3 L3 csISOLatin3"},
    {28594, "ISO-8859-4", "ISO-8859-4 ISO_8859-4:1988 ISO_8859-4 Latin4 L4 csISOLatin4"},
    {28595, "ISO-8859-5", "ISO-8859-5 ISO_8859-5:1988 ISO_8859-5 Cyrillic csISOLatinCyrillic"},
    {28596, "ISO-8859-6", "ISO-8859-6 ISO_8859-6:1987 ISO_8859-6 Arabic ECMA-114 csISOLatinArabic"},
    {28597, "ISO-8859-7",
     "ISO-8859-7 ISO_8859-7:1987 ISO_8859-7 Greek Greek8 ECMA-118 csISOLatinGreek"},
    {28598, "ISO-8859-8", "ISO-8859-8 ISO_8859-8:1988 ISO_8859-8 Hebrew csISOLatinHebrew"},
    {28599, "ISO-8859-9", "ISO-8859-9 ISO_8859-9:1989 ISO_8859-9 Latin5 L5 csISOLatin5"},
    {874, "CP874", "windows-874"},
    {28603, "ISO-8859-13", "ISO-8859-13 Latin7 L7 csISO885913"},
    {28605, "ISO-8859-15", "ISO-8859-15 ISO_8859-15 Latin-9 Latin9 csISO885915"},
    {1250, "CP1250", "windows-1250 cswindows1250"},
    {1251, "CP1251", "windows-1251 cswindows1251"},
    {1252, "CP1252", "windows-1252 cswindows1252"},
    {1253, "CP1253", "windows-1253 cswindows1253"},
    {1254, "CP1254", "windows-1254 cswindows1254"},
    {1255, "CP1255", "windows-1255 cswindows1255"},
    {1256, "CP1256", "windows-1256 cswindows1256"},
    {1257, "CP1257", "windows-1257 cswindows1257"},
    {1258, "CP1258", "windows-1258 cswindows1258"},
    {437, "IBM437", "IBM437 437 csPC8CodePage437"},
    {737, "CP737", "IBM737"},
    {775, "CP775", "IBM775 csPC775Baltic"},
    {850, "IBM850", "IBM850 850 csPC850Multilingual"},
    {852, "IBM852", "IBM852 852 csPCp852"},
    {855, "IBM855", "IBM855 855 csIBM855"},
    {857, "IBM857", "IBM857 857 csIBM857"},
    {860, "IBM860", "IBM860 860 csIBM860"},
    {861, "IBM861", "IBM861 861 CP-IS csIBM861"},
    {862, "IBM862", "IBM862 862 csPC862LatinHebrew"},
    {863, "IBM863", "IBM863 863 csIBM863"},
    {865, "IBM865", "IBM865 865 csIBM865"},
    {866, "IBM866", "IBM866 866 csIBM866"},
    {869, "IBM869", "IBM869 869 CP-GR csIBM869"},
    {936, "CP936", "GBK MS936 windows-936 csGBK"},
    {54936, "GB18030", "GB18030 csGB18030"},
    {950, "CP950", "Big5 csBig5"},
    {949, "CP949", "EUC-KR UHC ks_c_5601-1987 csEUCKR"},
    {20866, "KOI8-R", "KOI8-R csKOI8R"},
    {21866, "KOI8-U", "KOI8-U csKOI8U"},
    {10000, "MACINTOSH", "macintosh mac csMacintosh"},
    {1200, "UTF-16LE", "UTF-16LE UTF-16 UCS-2 ISO-10646-UCS-2 csUnicode", false},
    {1201, "UTF-16BE", "UTF-16BE UnicodeFFFE", false},
    {12000, "UTF-32LE", "UTF-32LE UTF-32 UCS-4 ISO-10646-UCS-4 csUCS4", false},
    {12001, "UTF-32BE", "UTF-32BE", false},
    {65000, "UTF-7", "UTF-7 UNICODE-1-1-UTF-7 csUnicode11UTF7", false},
    {37, "IBM037", "IBM037 ebcdic-cp-us ebcdic-cp-ca ebcdic-cp-wt ebcdic-cp-nl csIBM037", false},
    {500, "IBM500", "IBM500 ebcdic-cp-be ebcdic-cp-ch csIBM500", false},
    // Windows' code pages 1361 and 864 keep ASCII, but the sets do not: in Johab 0x5C is the won
    // sign, as in KS X 1003, and in IBM864 0x25 is the Arabic percent sign, as iconv has them.
    // Both builds refuse them.
    {1361, "JOHAB", "Johab", false},
    {864, "IBM864", "IBM864 csIBM864", false},
};

// Walks the row's space-separated names and reduces each one before comparing, so the table can
// keep the usual spellings. `comparable` must already be reduced: "utf-8" as it stands would match
// nothing, while "UTF8" matches. Names in a row are parted by exactly one space; a double space
// would yield an empty name, which an empty request would then match.
bool Names(const KnownCharsetRow& row, std::string_view comparable) {
  std::string_view names = row.names;
  while (!names.empty()) {
    const size_t end = names.find(' ');
    if (ComparableCharsetName(names.substr(0, end)) == comparable) return true;
    // This was the last name. Going on would add 1 to npos, which wraps to 0, so nothing would be
    // removed and the loop would not end.
    if (end == std::string_view::npos) break;
    names.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

// The span points at the constant table itself, so it stays valid for the whole run.
std::span<const KnownCharsetRow> KnownCharsetRows() { return kCharsets; }

// Reads a name of the form cpNNN as its number, whether or not the table has that code page; the
// Windows lookup relies on this for code pages outside the table. "cp-932" reduces to "CP932" and
// gives 9, 93, then 932.
std::optional<uint32_t> CodePageNumber(std::string_view name) {
  const std::string comparable = ComparableCharsetName(name);
  // Three to seven characters leave one to five digits after "CP", so the number is at most 99999
  // and cannot overflow.
  if (comparable.size() < 3 || comparable.size() > 7 || !comparable.starts_with("CP")) {
    return std::nullopt;
  }
  uint32_t code_page = 0;
  for (const char digit : std::string_view(comparable).substr(2)) {
    // Names such as "CP-IS" and "CP-GR" begin with CP but are no numbers; they are left to the
    // comparison by name.
    if (digit < '0' || digit > '9') return std::nullopt;
    code_page = code_page * 10 + static_cast<uint32_t>(digit - '0');
  }
  return code_page;
}

std::optional<KnownCharset> FindKnownCharset(std::string_view name) {
  const std::string comparable = ComparableCharsetName(name);
  const std::optional<uint32_t> number = CodePageNumber(name);
  for (const KnownCharsetRow& row : kCharsets) {
    // Both tests are needed. "cp1252" is found by its number, as its row lists only the
    // windows-1252 names. "CP819" reads as 819, which is no row's code page, and is found as a
    // listed name of ISO-8859-1, giving 28591.
    if ((number && *number == row.code_page) || Names(row, comparable)) {
      return KnownCharset{row.code_page, row.iconv_name, row.ascii_one_byte};
    }
  }
  return std::nullopt;
}

// Compares the code page found rather than the spelling, so "SJIS", "Windows-31J" and "cp932" all
// give true. A name the table lacks gives false.
bool IsShiftJisFamily(std::string_view name) {
  const std::optional<KnownCharset> known = FindKnownCharset(name);
  return known && known->code_page == kCodePage932;
}

}  // namespace charset
