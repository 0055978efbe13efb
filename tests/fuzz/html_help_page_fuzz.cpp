// Fuzz entry point of the HTML help import: arbitrary bytes imported as a help page into a
// manual window's text.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/manual/HtmlImport.h"
#include "script/tools/manual/ManualWriter.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/text/IxelTextEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    IxelAppHooks hooks = IxelHooks();
    hooks.collapse = [](const char*) {};
    InstallIxelHooks(hooks);
    return NewOffscreenPort(64, 64, 32, 1);
  }();
  SetPort(port);
  ScriptWindowRecord w;
  if (!AttachScriptTextRecord(&w, kScriptWindowHelp)) return 0;
  ManualContext c;
  c.output = &w;
  ImportHtmlText("page.htm", reinterpret_cast<const char*>(data), size, &c);
  TEDispose(w.te);
  return 0;
}
