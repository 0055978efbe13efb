// Fuzz entry point of the interface composer's item clipboard: the input put on the scrap as
// 'ITIC' data and pasted into a design by the Edit menu's paste; what was pasted is copied
// again and must paste back the same items.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "script/tools/Composer.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/text/IxelTextEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    PortRecord* p = NewOffscreenPort(64, 64, 32, 1);
    return p;
  }();
  SetPort(port);
  ScriptWindowRecord* w = new ScriptWindowRecord();
  FUZZ_CHECK(AttachScriptTextRecord(w, kScriptWindowInterface) && AttachDialogRecord(w));
  ZeroScrap();
  PutScrap(static_cast<int32_t>(size), FourCC("ITIC"), data);
  PasteItems(w);
  ScriptDialog* d = w->composer;
  const int32_t count = NbControlesScript(d);
  for (int32_t i = 1; i < count; ++i) {
    const ScriptDialogItem* item = ScriptDialogItemAt(d, i);
    FUZZ_CHECK(item->kind > kScriptItemDialog && item->kind <= kScriptItemTabView);
    FUZZ_CHECK(item->selected == 1);
    FUZZ_CHECK(strnlen(item->name, sizeof item->name) < sizeof item->name);
    FUZZ_CHECK(strnlen(item->caption, sizeof item->caption) < sizeof item->caption);
  }
  const std::string again = EncodeSelectedItems(d);
  FUZZ_CHECK(again.empty() == (count <= 1));
  if (!again.empty()) {
    ScriptWindowRecord* copy = new ScriptWindowRecord();
    FUZZ_CHECK(AttachScriptTextRecord(copy, kScriptWindowInterface) && AttachDialogRecord(copy));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(again.data());
    FUZZ_CHECK(PasteItemBytes(copy->composer, bytes, again.size()) == count - 1);
    FUZZ_CHECK(EncodeSelectedItems(copy->composer) == again);
    DisposeDialogRecord(copy);
    TEDispose(copy->te);
    delete copy;
  }
  DisposeDialogRecord(w);
  ClearUndoRing(w);
  TEDispose(w->te);
  delete w;
  ZeroScrap();
  return 0;
}
