/*
 * Runs the question-and-draw loop: prompt, read n, drop the rest of its line, draw, and ask again
 * while n is above 1.
 */
#include "dialogue/dialogue.h"

#include "bracket/draw_range.h"
#include "bracket/glyphs.h"
#include "dialogue/prompt.h"
#include "runtime/statement_check.h"

namespace dialogue {

using runtime::CheckIo;

void DrawBracket(runtime::TextOutput& output, int32_t n, bool pad_labels) {
  bracket::DrawRange(output, 1, n, bracket::kRootPath,
                     pad_labels ? bracket::PaddedLabelWidth(n) : bracket::kLabelWidth);
}

void RunDialogue(runtime::TextInput& input, runtime::TextOutput& output, bool pad_labels) {
  int32_t n = 0;
  do {
    runtime::WriteLineEnd(output);
    CheckIo();
    runtime::WriteText(output, kPrompt, 0);
    runtime::EndWrite(output);
    CheckIo();
    n = runtime::ReadInteger(input);
    runtime::SkipLine(input);
    // One check covers both reads, before n is used.
    CheckIo();
    // On a screen the drawing starts a line of its own.
    input.StartShownLine();
    CheckIo();
    // Comes before the loop's test, so the closing entry of 1 or less is passed on too.
    DrawBracket(output, n, pad_labels);
  } while (n > 1);
}

}  // namespace dialogue
