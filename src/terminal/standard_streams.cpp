#include "terminal/standard_streams.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/lf_line_end_sink.h"
#include "runtime/os.h"
#include "terminal/locale_charset.h"
#include "terminal/probed_terminal_sink.h"
#include "terminal/probed_terminal_source.h"
#include "terminal/stream_policy.h"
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

// The converters of the sets a stream may be shown in, each opened once while the facts are
// gathered: the streams shown in one set share its converter, which the probe knows them by.
struct Converters {
  std::shared_ptr<charset::CodePageConverter> requested;
  std::shared_ptr<charset::CodePageConverter> locale;
  std::shared_ptr<charset::CodePageConverter> ascii;
  std::shared_ptr<charset::CodePageConverter> utf8;

  std::shared_ptr<charset::CodePageConverter> For(ShownSet set) const {
    switch (set) {
      case ShownSet::kRequested:
        return requested;
      case ShownSet::kLocale:
        return locale;
      case ShownSet::kAscii:
        return ascii;
      case ShownSet::kUtf8:
        return utf8;
      case ShownSet::kProgram:
        break;
    }
    return nullptr;
  }
};

SetFacts FactsOf(charset::CodePageConverter* converter) {
  SetFacts facts;
  std::string glyph;
  facts.converts = converter != nullptr;
  if (facts.converts && converter->Convert(kProbeGlyph, glyph)) {
    facts.glyph_bytes = static_cast<int>(glyph.size());
  }
  return facts;
}

StreamKind KindOf(bool open, StandardStream stream) {
  if (!open) return StreamKind::kClosed;
  return IsTerminal(stream) ? StreamKind::kTerminal : StreamKind::kFile;
}

// What is known of the terminal standard output shows, read only where it is one.
void ReadTerminal(StreamFacts& facts, bool input_open) {
  facts.input_shares_output = input_open && IsTerminal(StandardStream::kInput) &&
                              SameTerminal(StandardStream::kInput, StandardStream::kOutput);
  facts.error_shares_output = facts.error == StreamKind::kTerminal &&
                              SameTerminal(StandardStream::kOutput, StandardStream::kError);
  facts.answers = TerminalAnswers();
  facts.output_controls_session = IsControllingTerminal(StandardStream::kOutput);
  facts.gives_back = GivesKeysBack(StandardStream::kOutput);
}

// The set a terminal's locale names, and what its converter and those of ASCII and UTF-8, which
// stand in for a set it does not name or the program cannot use, tell.
void ReadLocale(StreamFacts& facts, Converters& converters) {
  facts.locale_charset = TerminalCharsetName();
  if (!facts.locale_charset.empty()) {
    converters.locale = charset::OpenConverter(facts.locale_charset);
  }
  converters.ascii = charset::OpenConverter("ASCII");
  converters.utf8 = charset::OpenConverter("UTF-8");
  facts.locale = FactsOf(converters.locale.get());
  facts.ascii = FactsOf(converters.ascii.get());
  facts.utf8 = FactsOf(converters.utf8.get());
}

// The facts of the run, the request and the streams; those of a terminal only where a stream is
// one, and its locale's set only where no set is asked for.
StreamFacts GatherFacts(const Request& request, bool input_open, bool output_open, bool error_open,
                        Converters& converters) {
  StreamFacts facts;
  facts.reads_input = request.reads_input;
  facts.draws = request.measure;
  facts.charset = request.charset;
  facts.requested = FactsOf(request.converter.get());
  converters.requested = request.converter;
  facts.ambiguous_width = request.ambiguous_width;
  facts.lf_line_ends = request.lf_line_ends;
  facts.output = KindOf(output_open, StandardStream::kOutput);
  facts.error = KindOf(error_open, StandardStream::kError);
  facts.output_is_console = output_open && IsCharacterDevice(StandardStream::kOutput);
  if (facts.output == StreamKind::kTerminal) ReadTerminal(facts, input_open);
  const bool any_terminal =
      facts.output == StreamKind::kTerminal || facts.error == StreamKind::kTerminal;
  if (any_terminal && request.charset.empty()) ReadLocale(facts, converters);
  return facts;
}

// A standard stream that is a terminal, through its writer, rendered where that converts.
// `rendering` is set to the sink that takes what the probe measures, when there is one.
std::unique_ptr<runtime::ByteSink> OnTerminal(StandardStream stream,
                                              std::unique_ptr<runtime::ByteSink> raw,
                                              const ShownOutput& shown,
                                              std::shared_ptr<charset::CodePageConverter> converter,
                                              const Request& request, RenderingSink** rendering) {
  TerminalWriter writer = WriterFor(stream, std::move(raw), std::move(converter));
  if (writer.converter == nullptr) return std::move(writer.sink);
  auto rendered = std::make_unique<RenderingSink>(
      std::move(writer.sink), std::move(writer.converter), shown.ambiguous_width,
      shown.measured ? writer.cursor : nullptr, request.line_art);
  if (shown.takes_probe) *rendering = rendered.get();
  return rendered;
}

// A pipe or file, with the line ends changed last, on the bytes as they go out.
std::unique_ptr<runtime::ByteSink> Plain(std::unique_ptr<runtime::ByteSink> sink,
                                         const ShownOutput& shown,
                                         std::shared_ptr<charset::CodePageConverter> converter,
                                         const Request& request) {
  if (shown.lf_line_ends) sink = std::make_unique<runtime::LfLineEndSink>(std::move(sink));
  if (converter == nullptr) return sink;
  return std::make_unique<RenderingSink>(std::move(sink), std::move(converter),
                                         shown.ambiguous_width, nullptr, request.line_art);
}

std::unique_ptr<runtime::ByteSink> Open(StandardStream stream,
                                        std::unique_ptr<runtime::ByteSink> raw,
                                        const ShownOutput& shown, const Converters& converters,
                                        const Request& request, RenderingSink** rendering) {
  if (raw == nullptr) return raw;
  std::shared_ptr<charset::CodePageConverter> converter = converters.For(shown.set);
  if (shown.on_terminal) {
    return OnTerminal(stream, std::move(raw), shown, std::move(converter), request, rendering);
  }
  return Plain(std::move(raw), shown, std::move(converter), request);
}

// The probe the choice asks for, writing its characters in their set; null where there is none
// or the terminal cannot be opened to be asked.
std::shared_ptr<TerminalProbe> OpenProbe(const ProbeChoice& choice, const StreamFacts& facts,
                                         const Converters& converters,
                                         std::vector<RenderingSink*> sinks) {
  if (!choice.route) return nullptr;
  std::unique_ptr<WidthProbe> asker =
      OpenWidthProbe(*choice.route, facts.reads_input, facts.gives_back);
  if (asker == nullptr) return nullptr;
  const std::shared_ptr<charset::CodePageConverter> asked_in = converters.For(choice.characters_in);
  ProbeCharacters characters;
  asked_in->Convert(kProbeGlyph, characters.glyph);
  if (choice.asks_wide) asked_in->Convert(kWideProbe, characters.wide);
  std::optional<SetQuestion> set;
  if (const std::optional<SetQuestionSets>& sets = choice.set_question) {
    set = SetQuestion{sets->locale_names_utf8, converters.For(sets->utf8),
                      converters.For(sets->ascii)};
  }
  std::erase(sinks, nullptr);
  return std::make_shared<TerminalProbe>(std::move(asker), std::move(characters), std::move(sinks),
                                         std::move(set), choice.decodes_utf8);
}

// What the screen of standard output shows of the input typed on it.
runtime::InputEcho EchoOn(const StreamPolicy& policy) {
  runtime::InputEcho echo;
  echo.output_is_screen = policy.output.on_terminal;
  echo.same_terminal = policy.input_typed_on_output;
  if (echo.same_terminal) {
    const TypedEcho typed = EchoOf(StandardStream::kInput);
    echo.echoes_keys = typed.keys;
    echo.echoes_line_end = typed.line_end;
    echo.echoes_when_read = typed.when_read;
  }
  return echo;
}

// A run that reads its input goes on while answers are owed: its reads pass through the probe,
// and its writes let a signal held meanwhile act.
void PassThroughProbe(Streams& streams, std::unique_ptr<runtime::ByteSource>& input) {
  if (input != nullptr)
    input = std::make_unique<ProbedTerminalSource>(std::move(input), streams.probe);
  if (streams.error != nullptr) {
    streams.error = std::make_unique<ProbedTerminalSink>(std::move(streams.error), streams.probe,
                                                         /*writes_probe=*/false);
  }
}

}  // namespace

Streams OpenStreams(const Request& request) {
  std::unique_ptr<runtime::ByteSource> input = runtime::OpenStandardInput();
  std::unique_ptr<runtime::ByteSink> output =
      runtime::OpenOutputSink(runtime::OutputStream::kOutput);
  std::unique_ptr<runtime::ByteSink> error = runtime::OpenOutputSink(runtime::OutputStream::kError);
  Converters converters;
  const StreamFacts facts =
      GatherFacts(request, input != nullptr, output != nullptr, error != nullptr, converters);
  const StreamPolicy policy = DecideStreams(facts);

  Streams streams;
  streams.output_is_console = facts.output_is_console;
  streams.pads_labels = policy.pads_labels;
  streams.echo = EchoOn(policy);
  // The sinks that take what the probe measures.
  RenderingSink* output_rendering = nullptr;
  RenderingSink* error_rendering = nullptr;
  streams.output = Open(StandardStream::kOutput, std::move(output), policy.output, converters,
                        request, &output_rendering);
  streams.error = Open(StandardStream::kError, std::move(error), policy.error, converters, request,
                       &error_rendering);
  streams.probe = OpenProbe(policy.probe, facts, converters, {output_rendering, error_rendering});
  if (streams.probe != nullptr) {
    // Asked now unless something typed waits; a dialogue that reads the terminal asks again
    // when it first waits for more.
    if (streams.probe->Ask())
      streams.output_starts_inside_a_line = streams.probe->CursorInsideALine();
    // Standard output, which the probe writes to as well, reports a failed write of the probe's.
    if (streams.output != nullptr) {
      streams.output = std::make_unique<ProbedTerminalSink>(std::move(streams.output),
                                                            streams.probe, /*writes_probe=*/true);
    }
    if (policy.probe.passes_streams) PassThroughProbe(streams, input);
  }
  streams.input_on_terminal = input != nullptr && IsTerminal(StandardStream::kInput);
  streams.input = std::move(input);
  return streams;
}

}  // namespace terminal
