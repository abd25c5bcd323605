// Starts a program with its standard input or output handle missing, as a parent process can
// on Windows: launch_without_handle in|out COMMAND-LINE. With "pipe" instead, the program's
// standard input is a Windows pipe that passes on this process's own input as it comes, and
// closes when that ends, as a Windows shell's pipe does (under Wine a pipe from the host cannot
// tell what it holds). Exits with the program's exit code.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kStartAttempts = 5;

HANDLE relay_from = nullptr;
HANDLE relay_to = nullptr;

DWORD WINAPI Relay(void*) {
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(relay_from, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    for (DWORD at = 0; at < got;) {
      DWORD put = 0;
      if (!WriteFile(relay_to, buffer + at, got - at, &put, nullptr)) return 1;
      at += put;
    }
  }
  CloseHandle(relay_to);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE pipe_read = nullptr;
  if (std::strcmp(argv[1], "in") == 0) {
    startup.hStdInput = nullptr;
  } else if (std::strcmp(argv[1], "pipe") == 0) {
    // Only the reading end is inherited, so that the pipe breaks when the relay closes it.
    if (!CreatePipe(&pipe_read, &relay_to, nullptr, 0) ||
        !SetHandleInformation(pipe_read, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
      return 4;
    }
    relay_from = startup.hStdInput;
    startup.hStdInput = pipe_read;
  } else {
    startup.hStdOutput = nullptr;
  }
  // Under Wine on a busy machine CreateProcess now and then fails for no fault of the program
  // started; it is tried a few times, and a failure that stays is told as what it is.
  PROCESS_INFORMATION process{};
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessA(nullptr, argv[2], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process)) {
      break;
    }
    const DWORD error = GetLastError();
    if (attempt == kStartAttempts) {
      std::fprintf(stderr, "launch_without_handle: CreateProcess failed %d times, last error %lu\n",
                   attempt, static_cast<unsigned long>(error));
      return 3;
    }
    Sleep(static_cast<DWORD>(100 * attempt));
  }
  if (pipe_read != nullptr) {
    CloseHandle(pipe_read);
    if (CreateThread(nullptr, 0, Relay, nullptr, 0, nullptr) == nullptr) return 5;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}
