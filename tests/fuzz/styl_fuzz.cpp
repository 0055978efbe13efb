// 'styl' data: any bytes as a classic style table loaded with a 'TEXT' resource, and as a
// style scrap inserted and pasted into a styled UTF-8 record.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

// Checks the run table after each edit. It holds one entry more than nRuns, a closing run, so
// reading runs[i + 1] is valid for the last counted run too.
void CheckRuns(TEHandle te) {
  auto st = reinterpret_cast<TEStyleRecordHandle>((*te)->hStyle);
  FUZZ_CHECK(st != nullptr);
  const TEStyleRun* runs = TEStyleRuns(st);
  for (int32_t i = 0; i < (*st)->nRuns; ++i) {
    FUZZ_CHECK(runs[i].style >= 0 && runs[i].style < (*st)->nStyles);
    FUZZ_CHECK(runs[i].start < runs[i + 1].start);
  }
  // The closing run starts one past the text length: for 12 bytes of text, at 13.
  FUZZ_CHECK(runs[(*st)->nRuns].start == (*te)->length + 1);
  const int32_t* starts = TELineStarts(*te);
  // Equal neighbours pass here, unlike the run starts, which must strictly rise.
  for (int32_t i = 0; i < (*te)->nLines; ++i) FUZZ_CHECK(starts[i] <= starts[i + 1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    PortRecord* p = NewOffscreenPort(120, 60, 32, 1);
    SetPort(p);
    return p;
  }();
  // The port is built once per process but made current again for each input.
  SetPort(port);
  static const char kText[] = "Caf\x8E au lait\rsecond line of text";
  Handle text = fuzzsupport::HandleOf(reinterpret_cast<const uint8_t*>(kText), sizeof kText - 1);
  Handle styl = fuzzsupport::HandleOf(data, size);
  Rect r{0, 0, 60, 120};
  TEHandle te = TENewFromTextResources(text, styl, &r, &r);
  if (te) {
    CheckRuns(te);
    TESetSelectionQuiet(te, 3, 12);
    TEDelete(te);
    CheckRuns(te);
    TEDispose(te);
  }

  te = TEStyleNew(&r, &r);
  if (te) {
    TESetText("h\xC3\xA9llo world", 12, te);
    // Byte offsets: the accented letter takes two, so 6 is the caret just before the space.
    TESetSelectionQuiet(te, 6, 6);
    TEStyleInsert("abc", 3, styl, te);
    CheckRuns(te);
    ZeroScrap();
    // Three 16-bit units, low byte first; the length is given because the text contains zero
    // bytes.
    PutScrap(6, FourCC("utxt"), "a\0b\0c\0");
    PutScrap(static_cast<int32_t>(size), FourCC("styl"), data);
    TEStylePaste(te, true);
    CheckRuns(te);
    TEDispose(te);
  }
  // Both handles are still owned here, after the records are disposed.
  IxelDisposeHandle(styl);
  IxelDisposeHandle(text);
  return 0;
}
