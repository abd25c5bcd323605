#include "terminal/standard_streams.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "charset/known_charsets.h"
#include "runtime/lf_line_end_sink.h"
#include "runtime/os.h"
#include "terminal/locale_charset.h"
#include "terminal/probed_terminal_sink.h"
#include "terminal/probed_terminal_source.h"
#include "terminal/terminal_identity.h"
#include "terminal/terminal_probe.h"
#include "terminal/terminal_rendering.h"
#include "terminal/terminal_writer.h"
#include "terminal/width_probe.h"

namespace terminal {
namespace {

// The glyph a terminal is asked to show, whose width is the width of every ambiguous one, and
// the wide character whose width tells a terminal that shows every character one column wide:
// its UTF-8 (EF BC A1) has no byte that an 8-bit terminal reads as a control.
constexpr std::string_view kProbeGlyph = "\x84\xA1";  // "┌"
constexpr std::string_view kWideProbe = "\x82\x60";   // "Ａ"

constexpr uint32_t kUtf8CodePage = 65001;

bool NamesUtf8(std::string_view name) {
  const std::optional<charset::KnownCharset> known = charset::FindKnownCharset(name);
  return known && known->code_page == kUtf8CodePage;
}

// The converter each output is shown through: the set asked for, else a terminal's own (UTF-8
// for one the program cannot use); pipes and files get the program's bytes. Null means those
// bytes unchanged. A terminal's own set is read once, when first needed. A terminal shown UTF-8
// by its locale may not decode it, and where the locale names no set it is shown ASCII until it
// is known to decode UTF-8: until then, no byte it could read as a control reaches it.
class ShownSets {
 public:
  explicit ShownSets(const Request& request) : request_(request) {}

  std::shared_ptr<charset::CodePageConverter> For(bool is_terminal) {
    if (!request_.charset.empty()) return request_.converter;
    if (!is_terminal) return nullptr;
    if (!terminal_read_) {
      terminal_read_ = true;
      const std::string name = TerminalCharsetName();
      if (name.empty()) {
        terminal_ = charset::OpenConverter("ASCII");
        utf8_ = charset::OpenConverter("UTF-8");
        if (terminal_ == nullptr) terminal_ = std::exchange(utf8_, nullptr);
      } else if (!charset::IsShiftJisFamily(name)) {
        terminal_ = charset::OpenConverter(name);
        locale_utf8_ = terminal_ == nullptr || NamesUtf8(name);
        if (terminal_ == nullptr) terminal_ = charset::OpenConverter("UTF-8");
      }
    }
    return terminal_;
  }
  // The set a terminal takes once it is known to decode UTF-8, once For has read the terminal's
  // own; null where the locale names a set.
  std::shared_ptr<charset::CodePageConverter> Utf8ToLearn() const { return utf8_; }
  // Once For has read the terminal's own set: whether the terminal is asked if it decodes UTF-8,
  // and the sets it then takes; nothing where its set is known.
  std::optional<SetQuestion> SetToLearn() const {
    if (utf8_ != nullptr) return SetQuestion{false, utf8_, terminal_};
    if (locale_utf8_ && terminal_ != nullptr) {
      return SetQuestion{true, terminal_, charset::OpenConverter("ASCII")};
    }
    return std::nullopt;
  }
  // Whether a terminal is shown UTF-8, or is to be once it is known to decode it.
  bool Utf8() const {
    return request_.charset.empty() ? utf8_ != nullptr || locale_utf8_
                                    : NamesUtf8(request_.charset);
  }
  // Whether a terminal is taken to decode UTF-8 from the start, once For has read its set: the
  // set asked for, else its locale's, is UTF-8.
  bool DecodesUtf8() const {
    return request_.charset.empty() ? locale_utf8_ : NamesUtf8(request_.charset);
  }

 private:
  const Request& request_;
  bool terminal_read_ = false;
  std::shared_ptr<charset::CodePageConverter> terminal_;
  std::shared_ptr<charset::CodePageConverter> utf8_;  // where the locale names no set
  bool locale_utf8_ = false;  // whether the locale names UTF-8, or a set the program cannot use
};

// The columns ambiguous characters take where nothing measures them: as given on the command
// line; else two in a set whose box-drawing glyphs take two bytes, as its terminals show every
// two-byte character (EUC-JP, GBK, Big5, ...), and one in any other.
int DefaultWidth(const Request& request, charset::CodePageConverter* converter) {
  if (request.ambiguous_width != 0) return request.ambiguous_width;
  std::string glyph;
  return converter != nullptr && converter->Convert(kProbeGlyph, glyph) && glyph.size() == 2 ? 2
                                                                                             : 1;
}

// A standard stream that is a terminal, shown in the set `converter` converts into (null: the
// program's bytes), measured on its cursor when asked to and it has one. `rendering` is set to
// the sink whose width a probe may set later, when there is one.
std::unique_ptr<runtime::ByteSink> OnTerminal(StandardStream stream,
                                              std::unique_ptr<runtime::ByteSink> raw,
                                              const Request& request,
                                              std::shared_ptr<charset::CodePageConverter> converter,
                                              bool measure, RenderingSink** rendering) {
  const int width = DefaultWidth(request, converter.get());
  TerminalWriter writer = WriterFor(stream, std::move(raw), std::move(converter));
  if (writer.converter == nullptr) return std::move(writer.sink);
  auto rendered =
      std::make_unique<RenderingSink>(std::move(writer.sink), std::move(writer.converter), width,
                                      measure ? writer.cursor : nullptr, request.line_art);
  if (rendering != nullptr) *rendering = rendered.get();
  return rendered;
}

// A pipe or file: the program's bytes, or converted into the set asked for; with LF line ends
// when asked for, the line ends changed last, on the bytes as they go out.
std::unique_ptr<runtime::ByteSink> Plain(std::unique_ptr<runtime::ByteSink> sink,
                                         const Request& request,
                                         std::shared_ptr<charset::CodePageConverter> converter) {
  if (sink == nullptr) return sink;
  if (request.lf_line_ends) sink = std::make_unique<runtime::LfLineEndSink>(std::move(sink));
  if (converter == nullptr) return sink;
  const int width = DefaultWidth(request, converter.get());
  return std::make_unique<RenderingSink>(std::move(sink), std::move(converter), width, nullptr,
                                         request.line_art);
}

}  // namespace

Streams OpenStreams(const Request& request) {
  Streams streams;
  std::unique_ptr<runtime::ByteSource> input = runtime::OpenStandardInput();
  std::unique_ptr<runtime::ByteSink> output =
      runtime::OpenOutputSink(runtime::OutputStream::kOutput);
  std::unique_ptr<runtime::ByteSink> error = runtime::OpenOutputSink(runtime::OutputStream::kError);
  streams.output_is_console = output != nullptr && IsCharacterDevice(StandardStream::kOutput);
  const bool output_shown = output != nullptr && IsTerminal(StandardStream::kOutput);
  const bool error_shown = error != nullptr && IsTerminal(StandardStream::kError);
  streams.echo.output_is_screen = output_shown;
  streams.echo.same_terminal = input != nullptr && output_shown &&
                               IsTerminal(StandardStream::kInput) &&
                               SameTerminal(StandardStream::kInput, StandardStream::kOutput);
  if (streams.echo.same_terminal) {
    const TypedEcho echo = EchoOf(StandardStream::kInput);
    streams.echo.echoes_keys = echo.keys;
    streams.echo.echoes_line_end = echo.line_end;
    streams.echo.echoes_when_read = echo.when_read;
  }

  ShownSets sets(request);
  // The sinks that take the width the probe measures.
  RenderingSink* output_rendering = nullptr;
  RenderingSink* error_rendering = nullptr;
  std::unique_ptr<WidthProbe> asker;
  ProbeCharacters characters;
  std::optional<SetQuestion> set;
  // A width given on the command line takes the place of every measurement.
  const bool measure = request.measure && request.ambiguous_width == 0;
  if (output_shown) {
    std::shared_ptr<charset::CodePageConverter> converter = sets.For(/*is_terminal=*/true);
    // The characters asked are in the terminal's set, or in UTF-8 where that is learnt.
    charset::CodePageConverter* asked_in =
        sets.Utf8ToLearn() != nullptr ? sets.Utf8ToLearn().get() : converter.get();
    if (measure && asked_in != nullptr && asked_in->Convert(kProbeGlyph, characters.glyph)) {
      asker = OpenWidthProbe(request.reads_input);
    }
    if (asker != nullptr) {
      if (sets.Utf8()) asked_in->Convert(kWideProbe, characters.wide);
      set = sets.SetToLearn();
    }
    streams.output = OnTerminal(StandardStream::kOutput, std::move(output), request,
                                std::move(converter), measure, &output_rendering);
  } else {
    streams.output = Plain(std::move(output), request, sets.For(/*is_terminal=*/false));
  }

  if (error_shown) {
    // Standard error measures nothing of its own: it shares what standard output's terminal
    // measures.
    const bool shares =
        output_shown && SameTerminal(StandardStream::kOutput, StandardStream::kError);
    streams.error = OnTerminal(StandardStream::kError, std::move(error), request,
                               sets.For(/*is_terminal=*/true), /*measure=*/false,
                               shares ? &error_rendering : nullptr);
  } else {
    streams.error = Plain(std::move(error), request, sets.For(/*is_terminal=*/false));
  }

  if (asker != nullptr) {
    std::vector<RenderingSink*> sinks;
    for (RenderingSink* sink : {output_rendering, error_rendering}) {
      if (sink != nullptr) sinks.push_back(sink);
    }
    auto probe =
        std::make_shared<TerminalProbe>(std::move(asker), std::move(characters), std::move(sinks),
                                        std::move(set), sets.DecodesUtf8());
    // Asked now unless something typed waits; a dialogue that reads the terminal asks again
    // when it first waits for more.
    if (probe->Ask()) streams.output_starts_inside_a_line = probe->CursorInsideALine();
    // A run that reads its input goes on while answers are owed: its reads pass through the
    // probe, and its writes let a signal held meanwhile act.
    if (request.reads_input) {
      if (input != nullptr) input = std::make_unique<ProbedTerminalSource>(std::move(input), probe);
      for (std::unique_ptr<runtime::ByteSink>* sink : {&streams.output, &streams.error}) {
        if (*sink != nullptr) *sink = std::make_unique<ProbedTerminalSink>(std::move(*sink), probe);
      }
    }
    streams.probe = std::move(probe);
  }
  streams.input = std::move(input);
  streams.pads_labels = streams.output_is_console || request.converter != nullptr;
  return streams;
}

}  // namespace terminal
