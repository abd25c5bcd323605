#pragma once

#include <cstddef>
#include <cstdint>

namespace runtime {

// What a sink did with a write: either every byte was taken (error 0), or `written` bytes were
// taken before the failure with the operating system's code `error`.
struct WriteOutcome {
  size_t written;
  int32_t error;
};

// What a source gave: `count` bytes; count 0 with error 0 is the end of input, and `error` is
// the operating system's code of a failed read. A terminal's source may mark bytes typed while
// it echoed nothing: `unseen`, whole lines nobody has seen there; `open_line`, a line not
// finished yet, which the keys typed after it continue. Or bytes it showed itself, as the
// terminal's echo would have, where the cursor stood when the read began: `shown`.
struct ReadOutcome {
  size_t count;
  int32_t error;
  bool unseen = false;
  bool open_line = false;
  bool shown = false;
};

// Where output bytes go: a file descriptor or handle, or memory in tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual WriteOutcome Write(const char* data, size_t size) = 0;
  // Gives the sink up after its last write; returns 0, or the system's code of a failure that
  // only shows when the sink is closed (some file systems report a lost write only then).
  virtual int32_t Close() { return 0; }
};

// Where input bytes come from. Read blocks until at least one byte, the end or a failure.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual ReadOutcome Read(char* data, size_t capacity) = 0;
  // Whether a read would give a byte, the end or a failure without waiting. A source that
  // cannot tell says yes.
  virtual bool Ready() { return true; }
};

}  // namespace runtime
