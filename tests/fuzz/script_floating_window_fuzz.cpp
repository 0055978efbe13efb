// Fuzz entry point of the interface files the Scripts menu opens: the input written as a .vof
// file and opened as the menu opens it (OpenScriptByName: the file read, the window built and
// started, its item methods run), then every floating window closed after its Exit. Every
// modal dialog on the way (an alert of a failing method, a window built modal for its edit
// field) is answered as a person would: Escape, then Return, then its close box.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzScriptShell.h"
#include "fuzz/FuzzSupport.h"
#include "script/EtatScript.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptDialog.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"

namespace {

struct FloatingAnswers {
  int turn = 0;
};
FloatingAnswers gFloatingAnswers;

void AnswerModalDialog(DialogPtr dialog, void*) {
  const int turn = gFloatingAnswers.turn++ % 3;
  if (turn == 0) {
    PostEventFull(keyDown, 0x351B, activeFlag, TickCount(), nullptr);
  } else if (turn == 1) {
    PostEventFull(keyDown, 0x240D, activeFlag, TickCount(), nullptr);
  } else if (ScriptDialog* d = dialog != nullptr ? GetWindowDialog(&dialog->window) : nullptr) {
    d->closeRequest = 1;
  } else {
    PostEventFull(keyDown, 0x351B, activeFlag, TickCount(), nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool kShell = fuzzsupport::ScriptFuzzShell() && setenv("IXEL_BOXES_TO_STDERR", "1", 1) == 0;
  if (!kShell) return 0;
  static const std::string path = fuzzsupport::HomeFile("Fuzz.vof");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  gFloatingAnswers = FloatingAnswers{};
  SetModalEventSource(AnswerModalDialog, nullptr);
  SetScriptInstructionLimit(200000);
  OpenScriptByName(path.c_str(), 0, 0);
  CloseAllScriptFloatingWindows();
  SetScriptInstructionLimit(0);
  SetModalEventSource(nullptr, nullptr);
  FUZZ_CHECK(!IsScriptFloatingWindow(FrontWindow()));
  return 0;
}
