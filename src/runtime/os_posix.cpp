// The POSIX backend: file descriptors 0 and 1, errno codes, /proc/self/exe, and a terminal of
// a UTF-8 locale, which gets the program's text converted with iconv.
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/os.h"

// Set by the linker at the start of the image; the name is the linker's.
extern "C" char
    __executable_start;  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace runtime::os {
namespace {

constexpr int32_t kDiskFullCode = 101;

int32_t CodeForErrno(int error) { return error == ENOSPC ? kDiskFullCode : error; }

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

// Waits until a descriptor handed over non-blocking is ready again.
void AwaitReady(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
}

class DescriptorSource : public ByteSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}
  ReadOutcome Read(char* data, size_t capacity) override {
    for (;;) {
      const ssize_t count = read(fd_, data, capacity);
      if (count >= 0) return {static_cast<size_t>(count), 0};
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        AwaitReady(fd_, POLLIN);
        continue;
      }
      return {0, CodeForErrno(errno)};
    }
  }

 private:
  int fd_;
};

class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  WriteOutcome Write(const char* data, size_t size) override {
    size_t done = 0;
    while (done < size) {
      const ssize_t count = write(fd_, data + done, size - done);
      if (count > 0) {
        done += static_cast<size_t>(count);
        continue;
      }
      if (count == 0) return {done, EIO};
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        AwaitReady(fd_, POLLOUT);
        continue;
      }
      return {done, CodeForErrno(errno)};
    }
    return {done, 0};
  }
  // Not retried on EINTR: the descriptor is gone either way.
  int32_t Close() override { return close(fd_) == 0 ? 0 : CodeForErrno(errno); }

 private:
  int fd_;
};

bool NamesUtf8(std::string_view name) {
  return name.find("UTF-8") != std::string_view::npos ||
         name.find("utf8") != std::string_view::npos ||
         name.find("utf-8") != std::string_view::npos ||
         name.find("UTF8") != std::string_view::npos;
}

// Whether the locale's character set is UTF-8. Where the named locale is not installed, the
// first of LC_ALL, LC_CTYPE and LANG that is set says so by its name.
bool DetectUtf8Locale() {
  if (std::setlocale(LC_CTYPE, "") != nullptr) return NamesUtf8(nl_langinfo(CODESET));
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      if (!NamesUtf8(value)) return false;
      // For wcwidth; without it the widths come from the program's own rule.
      static_cast<void>(std::setlocale(LC_CTYPE, "C.UTF-8"));
      return true;
    }
  }
  return false;
}

bool& Utf8Locale() {
  static bool utf8 = false;
  return utf8;
}

// iconv_open's failure is the value -1 as a handle.
bool IsIconvFailure(iconv_t cd) {
  return cd == reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

// Converts whole text with iconv, or gives nothing when any of it does not convert.
std::optional<std::string> ConvertWhole(const char* to, const char* from, std::string_view text) {
  const iconv_t cd = iconv_open(to, from);
  if (IsIconvFailure(cd)) return std::nullopt;
  std::string result(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* out = result.data();
  size_t out_left = result.size();
  const size_t converted = iconv(cd, &in, &in_left, &out, &out_left);
  iconv_close(cd);
  if (converted == static_cast<size_t>(-1) || in_left != 0) return std::nullopt;
  result.resize(result.size() - out_left);
  return result;
}

// The code point of the UTF-8 sequence at the start of `bytes`.
char32_t FirstCodePoint(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length && i < bytes.size(); ++i) {
    code_point = code_point << 6 | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return code_point;
}

class Utf8Charset : public TerminalCharset {
 public:
  explicit Utf8Charset(iconv_t cd) : cd_(cd) {}
  ~Utf8Charset() override { iconv_close(cd_); }
  Utf8Charset(const Utf8Charset&) = delete;
  Utf8Charset& operator=(const Utf8Charset&) = delete;

  std::optional<char32_t> Convert(std::string_view character, std::string& out) override {
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
      out += character;
      return static_cast<char32_t>(character[0]);
    }
    char converted[16];
    char* in = const_cast<char*>(character.data());
    size_t in_left = character.size();
    char* next = converted;
    size_t out_left = sizeof converted;
    if (iconv(cd_, &in, &in_left, &next, &out_left) == static_cast<size_t>(-1) || in_left != 0 ||
        next == converted) {
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      return std::nullopt;
    }
    const std::string_view text(converted, static_cast<size_t>(next - converted));
    out += text;
    return FirstCodePoint(text);
  }

  int Width(char32_t code_point) override {
    const int width = wcwidth(static_cast<wchar_t>(code_point));
    return width >= 0 ? width : EastAsianWidth(code_point);
  }

 private:
  iconv_t cd_;
};

}  // namespace

// A reader that has gone then shows as a failed write (EPIPE) rather than ending the process.
// The locale decides only how a terminal is shown the program's text.
void PrepareProcess() {
  static_cast<void>(signal(SIGPIPE, SIG_IGN));
  Utf8Locale() = DetectUtf8Locale();
}

std::unique_ptr<TerminalCharset> ConsoleRenderingCharset() {
  const iconv_t cd = iconv_open("UTF-8", "CP932");
  if (IsIconvFailure(cd)) return nullptr;
  return std::make_unique<Utf8Charset>(cd);
}

std::unique_ptr<ByteSource> OpenStandardInput() {
  if (!IsOpen(STDIN_FILENO)) return nullptr;
  return std::make_unique<DescriptorSource>(STDIN_FILENO);
}

StandardOutputHandle OpenStandardOutput() {
  if (!IsOpen(STDOUT_FILENO)) return {nullptr, false};
  WidenPipe(STDOUT_FILENO);
  auto sink = std::make_unique<DescriptorSink>(STDOUT_FILENO);
  const bool is_terminal = isatty(STDOUT_FILENO) == 1;
  if (is_terminal && Utf8Locale()) {
    if (std::unique_ptr<TerminalCharset> charset = ConsoleRenderingCharset()) {
      return {std::make_unique<RenderingSink>(std::move(sink), std::move(charset)), true};
    }
  }
  return {std::move(sink), is_terminal};
}

LineRule ConsoleLineRule() { return LineRule::kCrOrLf; }

std::string_view NativeLineEnd() { return "\n"; }

std::string ExecutableFileName() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0) return "bracket";
  std::string full(path, static_cast<size_t>(length));
  // The link of a file deleted while it runs names it with this suffix; a file that really is
  // called so is still there.
  constexpr std::string_view kDeleted = " (deleted)";
  struct stat status {};
  if (full.ends_with(kDeleted) && stat(full.c_str(), &status) != 0) {
    full.resize(full.size() - kDeleted.size());
  }
  std::string name = full.substr(full.find_last_of('/') + 1);
  if (Utf8Locale()) {
    if (std::optional<std::string> converted = ConvertWhole("CP932", "UTF-8", name)) {
      name = *std::move(converted);
    }
  }
  return name;
}

uint32_t ImageOffset(const void* code_address) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(code_address) -
                               reinterpret_cast<uintptr_t>(&__executable_start));
}

FileErrorCodes PlatformFileErrorCodes() { return {ENOENT, ENAMETOOLONG, EMFILE, EACCES}; }

}  // namespace runtime::os
