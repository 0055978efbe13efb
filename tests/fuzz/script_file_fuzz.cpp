// Fuzz entry point of the script engine: the input as a script file run as the Scripts menu
// runs one (a state of its own, the dialect pre-pass and the loader), stopped after a fixed
// number of instructions, its memory limited, its alerts to the capture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "script/engine/ScriptEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzsupport::HomeFile("Fuzz.vos");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  SetScriptInstructionLimit(200000);
  SetScriptMemoryLimit(64 << 20);
  RunScriptInNewState(path.c_str(), 0);
  FUZZ_CHECK(RunningScriptState() == nullptr);
  SetScriptInstructionLimit(0);
  SetScriptMemoryLimit(0);
  return 0;
}
