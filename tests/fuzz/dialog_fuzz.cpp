// 'DLOG' and 'DITL' resources: the first byte gives the length of the 'DLOG' bytes that
// follow, the rest is a 'DITL'. A dialog is built from them (or refused), its items are
// read, clicked, typed into, tabbed through and removed, and it is disposed. The same
// bytes are also read as an 'ALRT' and a 'dctb'.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/dialogs/DialogsInternal.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Builds one dialog per input on a port shared by all runs and drives it with events through
// DialogSelect. The input is split in two: the DLOG part sets bounds, title and procID when it
// parses, otherwise the defaults stand, and the DITL part becomes the item handle. The count from
// CheckDitl must match the items of the built dialog, and the focus item must stay within the item
// count both before and after items are removed.
void Key(uint8_t character, uint16_t modifiers) {
  EventRecord e{};
  e.what = keyDown;
  e.message = character;
  e.modifiers = static_cast<uint16_t>(activeFlag | modifiers);
  DialogSelect(&e, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The lambda runs on the first input only, so the toolkit is initialised and the port allocated
  // once per process.
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    InitDialogs();
    PortRecord* p = NewOffscreenPort(64, 64, 32, 1);
    SetPort(p);
    return p;
  }();
  SetPort(port);
  fuzzsupport::Input in{data, size};
  size_t dlogSize = in.Byte();
  // A length byte of 200 with 50 bytes left gives 50, which leaves the DITL part empty.
  if (dlogSize > in.size) dlogSize = in.size;
  const uint8_t* dlogBytes = in.data;
  const uint8_t* ditlBytes = in.data + dlogSize;
  const int32_t ditlSize = static_cast<int32_t>(in.size - dlogSize);

  DlogTemplate t;
  Rect bounds{40, 40, 240, 340};
  const char* title = "";
  int16_t procID = 5;
  if (ParseDlog(dlogBytes, static_cast<int32_t>(dlogSize), &t)) {
    FUZZ_CHECK(std::strlen(t.title) < sizeof t.title);
    // The window's size stays small here: a huge one only costs memory.
    bounds.left = t.bounds.left;
    bounds.top = t.bounds.top;
    // The unsigned cast keeps the width in 0 to 399 even for a reversed rectangle: left 100 and
    // right 90 give -10, read as 65526, so a width of 326.
    bounds.right = static_cast<int16_t>(bounds.left + (static_cast<uint16_t>(t.bounds.right - t.bounds.left) % 400));
    bounds.bottom = static_cast<int16_t>(bounds.top + (static_cast<uint16_t>(t.bounds.bottom - t.bounds.top) % 300));
    title = t.title;
    procID = static_cast<int16_t>(t.procID & 0x0F);
    if (t.hasPosition) PlaceDialogRect(1, &bounds, t.position);
  } else {
    // A refusal is accepted only if the 21 fixed bytes or the title, whose length is byte 20, do
    // not fit. The size test comes first so that byte 20 exists when it is read.
    FUZZ_CHECK(dlogSize < 21 || 21 + dlogBytes[20] > static_cast<int>(dlogSize));
  }
  AlrtTemplate alert;
  // 12 or 13 bytes must parse without a position, 14 or more with one.
  if (ParseAlrt(dlogBytes, static_cast<int32_t>(dlogSize), &alert)) FUZZ_CHECK((dlogSize >= 14) == (alert.hasPosition != 0));
  else FUZZ_CHECK(dlogSize < 12);
  RGBColor colour;
  FUZZ_CHECK(ReadDctbColour(ditlBytes, ditlSize, &colour) == (ditlSize >= 16));
  const int32_t checked = CheckDitl(ditlBytes, ditlSize);
  Handle items = fuzzsupport::HandleOf(ditlBytes, static_cast<size_t>(ditlSize));
  DialogPtr d = NewDialog(nullptr, &bounds, title, true, procID, kInFront, true, nullptr, items);
  if (d == nullptr) return 0;
  IxelSelectWindow(&d->window);
  const int16_t count = CountDialogItems(d);
  FUZZ_CHECK(count == (checked > 0 ? checked : 0));
  for (int16_t i = 1; i <= count; i++) {
    Rect r;
    GetDialogItemRect(d, i, &r);
    Handle h = nullptr;
    GetDialogItem(d, i, nullptr, &h, nullptr);
    char text[256];
    GetDialogItemTextUTF8(h, text);
    FUZZ_CHECK(std::strlen(text) <= 254);
    EventRecord click{};
    click.what = mouseDown;
    click.modifiers = activeFlag;
    // The centre of the item is moved by the port's origin into global coordinates: top 10 and
    // bottom 30 with an origin of 40 give 60.
    click.where = Point{static_cast<int16_t>((r.top + r.bottom) / 2 + d->window.port.globalOrigin.v),
                        static_cast<int16_t>((r.left + r.right) / 2 + d->window.port.globalOrigin.h)};
    int16_t item = 0;
    if (DialogSelect(&click, nullptr, &item)) FUZZ_CHECK(item >= 1 && item <= count);
  }
  Key('x', 0);
  Key(9, 0);
  Key(9, shiftKey);
  Key('a', cmdKey);
  SetDialogTabToButtons(d, 1);
  Key(9, 0);
  Key(32, 0);
  FUZZ_CHECK(d->focusItem >= 0 && d->focusItem <= count);
  // Removal starts at item 2, so item 1 stays; of 5 items, 2 and 3 go and 3 remain.
  if (count > 1) RemoveDialogItems(d, 2, static_cast<int16_t>(count / 2));
  FUZZ_CHECK(d->focusItem >= 0 && d->focusItem <= CountDialogItems(d));
  FUZZ_CHECK(d->defaultItem >= 0 && d->defaultItem <= CountDialogItems(d));
  DisposeDialog(d);
  return 0;
}
