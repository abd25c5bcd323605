#include "runtime/error_messages.h"

#include <array>

#include "runtime/os.h"

namespace runtime {
namespace {

// "ファイルが見つかりません"
constexpr std::string_view kFileNotFound =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82"
    "\xF1";
// "不正なファイル名です"
constexpr std::string_view kInvalidFileName =
    "\x95\x73\x90\xB3\x82\xC8\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x82\xC5\x82\xB7";
// "オープンしたファイルが多すぎます"
constexpr std::string_view kTooManyOpenFiles =
    "\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xB5\x82\xBD\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x91"
    "\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7";
// "ファイルへのアクセスが拒否されました"
constexpr std::string_view kAccessDenied =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xD6\x82\xCC\x83\x41\x83\x4E\x83\x5A\x83\x58\x82\xAA\x8B"
    "\x91\x94\xDB\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD";
// "ファイルの末尾以降を読み込みました"
constexpr std::string_view kReadBeyondEnd =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x96\x96\x94\xF6\x88\xC8\x8D\x7E\x82\xF0\x93\xC7\x82"
    "\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD";
// "ディスクがいっぱいです"
constexpr std::string_view kDiskFull =
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5\x82\xB7";
// "入力値が数値ではありません"
constexpr std::string_view kInvalidNumber =
    "\x93\xFC\x97\xCD\x92\x6C\x82\xAA\x90\x94\x92\x6C\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82"
    "\xB9\x82\xF1";
// "I/O エラー (" and ")", around the code in decimal
constexpr std::string_view kOtherErrorBefore = "I/O \x83\x47\x83\x89\x81\x5B (";
constexpr std::string_view kOtherErrorAfter = ")";

std::array<TErrorRec, 7> BuildTable() {
  const FileErrorCodes files = PlatformFileErrorCodes();
  constexpr CodeOrigin kSystem = CodeOrigin::kSystem;
  constexpr CodeOrigin kRuntime = CodeOrigin::kRuntime;
  return {{{files.file_not_found, kSystem, kFileNotFound},
           {files.invalid_file_name, kSystem, kInvalidFileName},
           {files.too_many_open_files, kSystem, kTooManyOpenFiles},
           {files.access_denied, kSystem, kAccessDenied},
           {kReadBeyondEndCode, kRuntime, kReadBeyondEnd},
           {kDiskFullCode, kRuntime, kDiskFull},
           {kInvalidNumberCode, kRuntime, kInvalidNumber}}};
}

}  // namespace

std::span<const TErrorRec> ErrorTable() {
  // Built once, at the first call; being static, it keeps the returned span valid after the
  // function ends.
  static const std::array<TErrorRec, 7> table = BuildTable();
  return table;
}

std::string MessageForCode(IoResult result) {
  for (const TErrorRec& row : ErrorTable()) {
    if (row.code == result.code && row.origin == result.origin) return std::string(row.message);
  }
  std::string message(kOtherErrorBefore);
  message += std::to_string(result.code);
  message += kOtherErrorAfter;
  return message;
}

}  // namespace runtime
