#include "runtime/console.h"

#include <memory>

#include "runtime/os.h"

namespace runtime {

TextOutput& StandardOutput() {
  static os::StandardOutputHandle handle = os::OpenStandardOutput();
  static TextOutput output(handle.sink.get(),
                           handle.is_console ? Delivery::kEachStatement : Delivery::kWhenFull);
  return output;
}

TextInput& StandardInput() {
  static std::unique_ptr<ByteSource> source = os::OpenStandardInput();
  static TextInput input = [] {
    TextInput stream(source.get(), os::ConsoleLineRule());
    stream.Tie(&StandardOutput());
    return stream;
  }();
  return input;
}

}  // namespace runtime
