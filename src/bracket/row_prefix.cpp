#include "bracket/row_prefix.h"

#include "bracket/glyphs.h"
#include "runtime/statement_check.h"

namespace bracket {

using runtime::CheckIo;

void WriteRowPrefix(runtime::TextOutput& output, std::string_view path, int label_width) {
  const int length = static_cast<int>(path.size());
  runtime::WriteText(output, path, 0);
  runtime::WriteText(output, "", label_width - length);
  runtime::EndWrite(output);
  CheckIo();

  // A vertical line passes through column i - 2 when the turns at depths i - 2 and i - 1
  // differ; the leading space is never compared.
  for (size_t i = 2; i < path.size(); ++i) {
    runtime::WriteText(output, path[i - 1] == path[i] ? kGlyphNoLine : kGlyphLine, 0);
    runtime::EndWrite(output);
    CheckIo();
  }

  const char last = path.back();
  if (last == kLowerTurn || last == kUpperTurn) {
    runtime::WriteText(output, last == kLowerTurn ? kGlyphLowerCorner : kGlyphUpperCorner, 0);
    runtime::EndWrite(output);
    CheckIo();
  }
}

}  // namespace bracket
