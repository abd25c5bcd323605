#include "runtime/text_input.h"

#include <optional>
#include <string>
#include <string_view>

#include "runtime/number_syntax.h"
#include "runtime/pending_io_result.h"
#include "runtime/text_output.h"

namespace runtime {
namespace {

// What the screen of the tied output is to the input.
enum class Screen {
  kNone,       // the output is no screen
  kElsewhere,  // the input is not typed there (a pipe, a file, another terminal)
  kWhenRead,   // a console, which shows each line when the program reads it
  kEchoing,    // a terminal that shows the keys as they are typed
  kSilent,     // a terminal that shows no key; perhaps a line end (ECHONL)
};

// When the bytes of a read were typed, as far as the program can tell: after the prompt stood
// on the screen; before it (they were there before it was delivered, or typed while the
// terminal echoed nothing); or the line still open when the probe's wait ended.
enum class Typed { kAfterThePrompt, kBeforeThePrompt, kOpenLine };

// What the screen shows of a read, and so what the program adds.
enum class Shown {
  kAtTheCursor,  // what the terminal shows of it stands where the cursor was: nothing is added
  kNowhere,      // it is not shown after its prompt, and nothing is added
  kTokenAdded,   // it is not shown after its prompt: the token taken from it is written there
  kWrittenNow,   // it is written after the prompt at once, where the keys that follow continue it
};

Screen ScreenOf(const InputEcho& echo) {
  if (!echo.output_is_screen) return Screen::kNone;
  if (!echo.same_terminal) return Screen::kElsewhere;
  if (echo.echoes_when_read) return Screen::kWhenRead;
  return echo.echoes_keys ? Screen::kEchoing : Screen::kSilent;
}

// By screen (rows, in the order of Screen) and by when it was typed (columns, in the order of
// Typed).
constexpr Shown kShown[5][3] = {
    {Shown::kNowhere, Shown::kNowhere, Shown::kNowhere},
    {Shown::kTokenAdded, Shown::kTokenAdded, Shown::kTokenAdded},
    {Shown::kAtTheCursor, Shown::kAtTheCursor, Shown::kAtTheCursor},
    {Shown::kAtTheCursor, Shown::kTokenAdded, Shown::kWrittenNow},
    {Shown::kAtTheCursor, Shown::kNowhere, Shown::kNowhere},
};

Shown ShownOf(const InputEcho& echo, Typed typed) {
  return kShown[static_cast<int>(ScreenOf(echo))][static_cast<int>(typed)];
}

}  // namespace

TextInput::TextInput(ByteSource* source) : source_(source), buffer_(new char[kBufferSize]) {}

bool TextInput::Fill() {
  if (at_end_) return false;
  // What is there before the prompt reaches the screen was typed before it; a line that comes
  // after this question stood before the prompt or after it, echoed either way.
  const bool typed_ahead =
      source_ != nullptr && echo_.output_is_screen && echo_.same_terminal && source_->Ready();
  // Output that cannot be delivered fails this statement anyway; waiting for input first could
  // wait for ever at a prompt nobody sees. That holds until the statement's check has taken the
  // failure. Any other pending result (a bad token) still lets the rest of the line be read.
  if (tied_ != nullptr) {
    if (!tied_->Flush()) {
      tied_failed_ = true;
    } else if (PendingIoResult() == 0) {
      tied_failed_ = false;
    }
    if (tied_failed_) return false;
  }
  if (source_ == nullptr) {
    RecordIoResult(kInputNotOpenCode);
    at_end_ = true;
    return false;
  }
  const ReadOutcome outcome = source_->Read(buffer_.get(), kBufferSize);
  position_ = 0;
  size_ = outcome.count;
  if (outcome.error != 0) RecordSystemError(outcome.error);
  if (outcome.error != 0 || outcome.count == 0) {
    size_ = 0;
    at_end_ = true;
    return false;
  }
  const std::string_view bytes(buffer_.get(), size_);
  Typed typed = Typed::kAfterThePrompt;
  if (outcome.open_line) {
    typed = Typed::kOpenLine;
  } else if ((typed_ahead || outcome.unseen) && !outcome.shown) {
    typed = Typed::kBeforeThePrompt;
  }
  const Shown shown = ShownOf(echo_, typed);
  if (shown == Shown::kWrittenNow && tied_ != nullptr) {
    Show(bytes);
    tied_->Flush();
  }
  chunk_unseen_ = shown == Shown::kTokenAdded;
  read_echoed_ = shown == Shown::kAtTheCursor;
  // An echoed CR only goes back to the line's start; an LF goes on to a new line.
  read_ended_line_ = echo_.echoes_line_end && bytes.back() == '\n';
  read_mark_ = tied_ != nullptr ? tied_->BytesPut() : 0;
  return true;
}

void TextInput::ReachEndMarker() {
  at_end_ = true;
  size_ = position_;
}

std::string_view TextInput::Unread() const {
  return at_end_ ? std::string_view()
                 : std::string_view(buffer_.get() + position_, size_ - position_);
}

bool TextInput::Ready() {
  return position_ < size_ || at_end_ || source_ == nullptr || source_->Ready();
}

void TextInput::Show(std::string_view bytes) {
  std::string shown(bytes);
  for (char& byte : shown) {
    if (byte < 0x20 || byte > 0x7E) byte = '?';
  }
  tied_->Put(shown);
}

void TextInput::TokenTaken(std::string_view token) {
  if (!token_unseen_ || tied_ == nullptr) return;
  token_unseen_ = false;
  Show(token);
  WriteLineEnd(*tied_);
}

bool TextInput::CursorAtLineStart() const {
  if (read_echoed_ && read_mark_ == tied_->BytesPut()) return read_ended_line_;
  return tied_->AtLineStart();
}

void TextInput::StartShownLine() {
  if (!echo_.output_is_screen || tied_ == nullptr || CursorAtLineStart()) return;
  WriteLineEnd(*tied_);
}

int32_t ReadInteger(TextInput& input) {
  int byte = input.Peek();
  while (byte >= 0 && byte <= 0x20) {
    input.Advance();
    byte = input.Peek();
  }
  if (byte < 0) return 0;

  input.TokenStarts();
  char token[kMaxTokenLength];
  size_t length = 0;
  while (byte > 0x20 && length < kMaxTokenLength) {
    token[length++] = static_cast<char>(byte);
    input.Advance();
    if (length < kMaxTokenLength) byte = input.Peek();
  }
  input.TokenTaken(std::string_view(token, length));
  const std::optional<int32_t> value = ParseIntegerToken(std::string_view(token, length));
  if (!value) {
    RecordIoResult(kInvalidNumberCode);
    return 0;
  }
  return *value;
}

void SkipLine(TextInput& input) {
  for (int byte = input.Peek(); byte >= 0; byte = input.Peek()) {
    input.Advance();
    if (byte == '\r') {
      if (input.Ready() && input.Peek() == '\n') input.Advance();
      return;
    }
    if (byte == '\n') return;
  }
}

}  // namespace runtime
