#include "runtime/standard_streams.h"

#include <optional>
#include <string_view>

#include "runtime/charset_name.h"
#include "runtime/locale_charset.h"
#include "runtime/os.h"
#include "runtime/probed_terminal_source.h"
#include "runtime/terminal_identity.h"
#include "runtime/terminal_rendering.h"
#include "runtime/terminal_writer.h"
#include "runtime/width_probe.h"

namespace runtime::terminal {
namespace {

// The glyph a terminal is asked to show, whose width is the width of every ambiguous one.
constexpr std::string_view kProbeGlyph = "\x84\xA1";  // "┌"

// The converter each output is shown through: the set asked for, else a terminal's own (UTF-8
// where the locale names none, or one that cannot be used); pipes and files get the program's
// bytes. Null means those bytes unchanged. A terminal's own set is read once, when first needed.
class ShownSets {
 public:
  explicit ShownSets(const Request& request) : request_(request) {}

  std::shared_ptr<CodePageConverter> For(bool is_terminal) {
    if (!request_.charset.empty()) return request_.converter;
    if (!is_terminal) return nullptr;
    if (!terminal_read_) {
      terminal_read_ = true;
      const std::string name = TerminalCharsetName();
      if (!IsShiftJisFamily(name)) {
        terminal_ = OpenConverter(name);
        if (terminal_ == nullptr) terminal_ = OpenConverter("UTF-8");
      }
    }
    return terminal_;
  }

 private:
  const Request& request_;
  bool terminal_read_ = false;
  std::shared_ptr<CodePageConverter> terminal_;
};

// A terminal shown through its writer, at the given width or measured on its cursor.
std::unique_ptr<ByteSink> Shown(TerminalWriter writer, int ambiguous_width, bool measure) {
  if (writer.converter == nullptr) return std::move(writer.sink);
  return std::make_unique<RenderingSink>(std::move(writer.sink), std::move(writer.converter),
                                         ambiguous_width, measure ? writer.cursor : nullptr);
}

// A pipe or file: the program's bytes, or converted into the set asked for.
std::unique_ptr<ByteSink> Plain(std::unique_ptr<ByteSink> sink,
                                std::shared_ptr<CodePageConverter> converter) {
  if (sink == nullptr || converter == nullptr) return sink;
  return std::make_unique<RenderingSink>(std::move(sink), std::move(converter), 1);
}

}  // namespace

Streams OpenStreams(const Request& request) {
  Streams streams;
  streams.input = os::OpenStandardInput();
  std::unique_ptr<ByteSink> output = os::OpenOutputSink(os::OutputStream::kOutput);
  std::unique_ptr<ByteSink> error = os::OpenOutputSink(os::OutputStream::kError);
  streams.output_is_console = output != nullptr && IsCharacterDevice(StandardStream::kOutput);
  streams.error_is_console = error != nullptr && IsCharacterDevice(StandardStream::kError);
  const bool output_shown = output != nullptr && IsTerminal(StandardStream::kOutput);
  const bool error_shown = error != nullptr && IsTerminal(StandardStream::kError);
  streams.input_echoed_on_output = streams.input != nullptr && output_shown &&
                                   IsTerminal(StandardStream::kInput) &&
                                   SameTerminal(StandardStream::kInput, StandardStream::kOutput);

  ShownSets sets(request);
  int ambiguous_width = 1;
  if (output_shown) {
    TerminalWriter writer =
        WriterFor(StandardStream::kOutput, std::move(output), sets.For(/*is_terminal=*/true));
    std::string glyph;
    if (writer.converter != nullptr && request.measure &&
        writer.converter->Convert(kProbeGlyph, glyph)) {
      if (std::optional<ProbeOutcome> probe = ProbeAmbiguousWidth(glyph, request.reads_input)) {
        ambiguous_width = probe->ambiguous_width;
        if (probe->probed_input && streams.input != nullptr) {
          const bool late = !probe->all_answered;
          streams.input = std::make_unique<ProbedTerminalSource>(
              std::move(streams.input), std::move(probe->typed), late ? &probe->answers : nullptr);
        }
      }
    }
    streams.output = Shown(std::move(writer), ambiguous_width, request.measure);
  } else {
    streams.output = Plain(std::move(output), sets.For(/*is_terminal=*/false));
  }

  if (error_shown) {
    // Standard error measures nothing of its own: it shares standard output's terminal, or
    // takes one column.
    const bool shares =
        output_shown && SameTerminal(StandardStream::kOutput, StandardStream::kError);
    streams.error =
        Shown(WriterFor(StandardStream::kError, std::move(error), sets.For(/*is_terminal=*/true)),
              shares ? ambiguous_width : 1, /*measure=*/false);
  } else {
    streams.error = Plain(std::move(error), sets.For(/*is_terminal=*/false));
  }
  return streams;
}

}  // namespace runtime::terminal
