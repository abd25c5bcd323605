// The POSIX backend: file descriptors 0, 1 and 2, errno codes and /proc/self/exe.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/iconv_conversion_posix.h"
#include "runtime/byte_stream.h"
#include "runtime/descriptor_stream_posix.h"
#include "runtime/os.h"

// Set by the linker at the start of the image; the name is the linker's.
extern "C" char __executable_start;  // NOLINT(bugprone-reserved-identifier)

namespace runtime {
namespace {

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// A pipe holds 64 KiB by default, so that writer and reader take turns at it; with room for
// more they run side by side. Only ever grows a pipe, and a refusal changes nothing.
void WidenPipe(int fd) {
#ifdef F_SETPIPE_SZ
  constexpr int kPipeSize = 1 << 20;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  const int size = fcntl(fd, F_GETPIPE_SZ);
  if (size >= 0 && size < kPipeSize) fcntl(fd, F_SETPIPE_SZ, kPipeSize);
#else
  (void)fd;
#endif
}

// The characters of a name that is valid UTF-8, each as its bytes; nothing when it is not.
std::optional<std::vector<std::string_view>> Utf8Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code_point = code_point << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are not UTF-8.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < kSmallest[length] || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
      return std::nullopt;
    }
    characters.push_back(text.substr(i, length));
    i += length;
  }
  return characters;
}

// A UTF-8 name in code page 932, "?" for each character that code page 932 cannot hold; a name
// that is not UTF-8 (or a system without the converter) keeps its bytes.
std::string NameInCodePage932(const std::string& name) {
  const std::optional<std::vector<std::string_view>> characters = Utf8Characters(name);
  if (!characters) return name;
  std::optional<charset::IconvConversion> to_code_page_932 =
      charset::IconvConversion::Open("CP932", "UTF-8");
  if (!to_code_page_932) return name;
  std::string converted;
  for (const std::string_view character : *characters) {
    if (!to_code_page_932->ConvertCharacter(character, converted)) converted += '?';
  }
  return converted;
}

// The target of a symbolic link, however long.
std::optional<std::string> LinkTarget(const char* link) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = readlink(link, target.data(), target.size());
    if (length <= 0) return std::nullopt;
    // A target that fills the buffer may have been cut short.
    if (static_cast<size_t>(length) < target.size()) {
      target.resize(static_cast<size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace

void PrepareProcess(GoneReader gone_reader) {
  if (gone_reader == GoneReader::kReported) static_cast<void>(signal(SIGPIPE, SIG_IGN));
}

bool IsGoneReaderCode(int32_t system_code) { return system_code == EPIPE; }

bool IsDiskFullCode(int32_t system_code) { return system_code == ENOSPC; }

std::unique_ptr<ByteSource> OpenStandardInput() {
  if (!IsOpen(STDIN_FILENO)) return nullptr;
  return std::make_unique<DescriptorSource>(STDIN_FILENO);
}

std::unique_ptr<ByteSink> OpenOutputSink(OutputStream which) {
  const int fd = which == OutputStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  if (!IsOpen(fd)) return nullptr;
  if (which == OutputStream::kOutput) WidenPipe(fd);
  return std::make_unique<DescriptorSink>(fd);
}

std::string_view NativeLineEnd() { return "\n"; }

std::string ExecutableFileName() {
  std::optional<std::string> full = LinkTarget("/proc/self/exe");
  if (!full) return "bracket";
  // The link of a file deleted while it runs names it with this suffix; a file that really is
  // called so is still there.
  constexpr std::string_view kDeleted = " (deleted)";
  struct stat status {};
  if (full->ends_with(kDeleted) && stat(full->c_str(), &status) != 0) {
    full->resize(full->size() - kDeleted.size());
  }
  return NameInCodePage932(full->substr(full->find_last_of('/') + 1));
}

uint32_t ImageOffset(const void* code_address) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(code_address) -
                               reinterpret_cast<uintptr_t>(&__executable_start));
}

FileErrorCodes PlatformFileErrorCodes() { return {ENOENT, ENAMETOOLONG, EMFILE, EACCES}; }

}  // namespace runtime
