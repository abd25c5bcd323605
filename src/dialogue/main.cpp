#include "dialogue/program.h"
#include "runtime/console.h"
#include "runtime/os.h"

int main() {
  runtime::os::PrepareProcess();
  return dialogue::RunProgram(runtime::StandardInput(), runtime::StandardOutput());
}
