#include "bracket/glyphs.h"
#include "charset/code_page_converter.h"
#include "charset/known_charsets.h"
#include "dialogue/command_line.h"
#include "dialogue/program.h"
#include "runtime/os.h"
#include "runtime/pending_io_result.h"
#include "runtime/statement_check.h"
#include "runtime/text_output.h"
#include "terminal/console.h"
#include "terminal/locale_charset.h"
#include "terminal/standard_streams.h"

namespace {

using dialogue::Invocation;

// Writes a text that is not part of the dialogue as one statement.
int WriteAnswer(runtime::TextOutput& output, const std::string& text, int exit_code) {
  runtime::WriteText(output, text, 0);
  runtime::EndWrite(output);
  runtime::CheckIo();
  return exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  terminal::Request request;
  // A set asked for is opened once, when its name is checked.
  const Invocation invocation = dialogue::ParseCommandLine(
      argc, argv,
      [&request](std::string_view name) {
        if (charset::IsShiftJisFamily(name)) {
          request.converter.reset();
          return charset::SetSupport::kSupported;
        }
        charset::SetSupport support = charset::SetSupport::kUnknown;
        request.converter = charset::OpenConverter(name, &support);
        return support;
      },
      terminal::LocaleCharsetName);
  // Only the dialogue and a usage error tell of a reader that has gone; every other run ends as
  // a filter does.
  const bool reports_gone_reader = invocation.action == Invocation::Action::kDialogue ||
                                   invocation.action == Invocation::Action::kUsageError;
  const runtime::GoneReader gone_reader =
      reports_gone_reader ? runtime::GoneReader::kReported : runtime::GoneReader::kQuiet;
  runtime::PrepareProcess(gone_reader);
  request.charset = invocation.charset;
  request.ambiguous_width = invocation.ambiguous_width;
  request.lf_line_ends = invocation.lf_line_ends;
  request.line_art = bracket::kLineArt;
  request.reads_input = invocation.action == Invocation::Action::kDialogue;
  request.measure = invocation.action == Invocation::Action::kDialogue ||
                    invocation.action == Invocation::Action::kDrawNumbers;
  terminal::Console console(terminal::OpenStreams(request));
  dialogue::ProgramStreams streams{console.Input(), console.Output(), &console.Error()};
  streams.pad_labels = console.PadsLabels();
  const std::string_view line_end = runtime::NativeLineEnd();
  switch (invocation.action) {
    case Invocation::Action::kDialogue:
      return dialogue::RunProgram(streams);
    case Invocation::Action::kDrawNumbers:
      return dialogue::DrawBrackets(streams, invocation.numbers);
    case Invocation::Action::kHelp:
      return dialogue::RunToEnd(streams, gone_reader, [&] {
        return WriteAnswer(console.Output(), dialogue::HelpText(line_end), 0);
      });
    case Invocation::Action::kVersion:
      return dialogue::RunToEnd(streams, gone_reader, [&] {
        return WriteAnswer(console.Output(), dialogue::VersionText(line_end), 0);
      });
    case Invocation::Action::kUsageError:
      return dialogue::RunToEnd(streams, gone_reader, [&] {
        // Standard error is the only place left to tell of its own failure; the exit code is 2.
        runtime::WriteText(console.Error(), dialogue::UsageErrorText(invocation, line_end), 0);
        runtime::EndWrite(console.Error());
        runtime::TakeIoResult();
        return 2;
      });
  }
  return 1;
}
