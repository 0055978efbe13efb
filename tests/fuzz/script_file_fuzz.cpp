// Fuzz entry point of the script engine: the input as a script file run as the Scripts menu
// runs one (a state of its own, the dialect pre-pass and the loader), stopped after a fixed
// number of instructions, its memory limited, its alerts to the capture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ReglagesGeneraux.h"
#include "fuzz/FuzzSupport.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/Application.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/files/IxelPrograms.h"

namespace {
// The scripts' clock: a wait passes at once, and Application.Exit returns.
uint32_t gFuzzTicks = 0;
uint32_t FuzzTicks() { return gFuzzTicks; }
void FuzzSleep(int32_t) { gFuzzTicks += 1u << 24; }
// A fuzzed script reaches no file outside the allowed folders, no program and no browser.
bool FuzzRefuseStart(const char* const*) { return false; }
bool FuzzRefuseUrl(const char*) { return false; }
int FuzzRefuseRun(const char* const*, int, bool) { return -1; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzsupport::HomeFile("Fuzz.vos");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  SetScriptInstructionLimit(200000);
  SetScriptMemoryLimit(64 << 20);
  SetScriptClockForTests(FuzzTicks, FuzzSleep);
  SetApplicationEmbeddedMode(true);
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
  SetReponseConfirmeTexte(0);
  SetProgramStarter(FuzzRefuseStart);
  SetProgramRunner(FuzzRefuseRun);
  SetOpenURLHandler(FuzzRefuseUrl);
  RunScriptInNewState(path.c_str(), 0);
  FUZZ_CHECK(RunningScriptState() == nullptr);
  SetScriptInstructionLimit(0);
  SetScriptMemoryLimit(0);
  return 0;
}
