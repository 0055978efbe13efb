// Resource files: opened, then every resource of every type read through every
// lookup; string lists, icons and pictures into offscreens and dialog items too.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/StringLists.h"

namespace {

// The caller also passes 0 and count + 1, so both lookups run just outside the valid range; a null
// handle ends the call there.
void ReadResource(ResType type, int16_t index) {
  Handle h = Get1IndResource(type, index);
  int16_t id = 0;
  char name[256];
  GetIndResInfo(type, index, &id, name);
  if (h == nullptr) return;
  ResType typeBack = 0;
  GetResInfo(h, &id, &typeBack, name);
  FUZZ_CHECK(typeBack == type);
  GetResourceSizeOnDisk(h);
  if (name[0]) GetNamedResource(type, name);
  GetResource(type, id);
  if (type == FourCC("STR#")) {
    char s[766];
    for (int16_t n = 0; n < 8; ++n) GetIndStringUTF8(s, id, n);
    GetIndString(s, id, 32767);
  } else if (type == FourCC("cicn")) {
    DisposePort(GetCIconOffscreen(id, nullptr));
    Rect r{0, 0, 16, 16};
    DisposePort(GetCIconOffscreen(id, &r));
  } else if (type == FourCC("PICT")) {
    DisposePort(GetPictureOffscreen(id));
  } else if (type == FourCC("DITL")) {
    Handle ditl = GetResource(type, id);
    const Rect bounds{0, 0, 200, 200};
    // The dialog gets a duplicate of the item list, so disposing it leaves the resource's own
    // handle alone.
    DialogPtr dialog = ditl != nullptr ? NewDialog(nullptr, &bounds, "", false, 0, kInFront, false, nullptr,
                                                   IxelHandToHand(ditl, FourCC("fuzz")))
                                       : nullptr;
    if (dialog != nullptr) {
      // Items count from 1: with 3 items, i runs from 0 to 4, and item stays null unless the
      // lookup fills it.
      for (int16_t i = 0; i <= CountDialogItems(dialog) + 1; ++i) {
        char text[256];
        Handle item = nullptr;
        GetDialogItem(dialog, i, nullptr, &item, nullptr);
        GetDialogItemTextUTF8(item, text);
        FUZZ_CHECK(strlen(text) <= 254);
      }
      DisposeDialog(dialog);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzzsupport::HomeFile("in.rsr");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  int16_t ref = OpenResFile(path.c_str());
  if (ref > 0) {
    int16_t types = Count1Types();
    // Types count from 1 too; type is zeroed before each lookup, so a zero afterwards means
    // nothing was found at t.
    for (int16_t t = 0; t <= types + 1; ++t) {
      ResType type = 0;
      Get1IndType(&type, t);
      if (type == 0) continue;
      int16_t count = Count1Resources(type);
      FUZZ_CHECK(count >= 0);
      for (int16_t i = 0; i <= count + 1; ++i) ReadResource(type, i);
      CountResources(type);
    }
    CountTypes();
    // The load switch outlives this call, so it is set back to 1 before the next input runs in the
    // same process.
    SetResLoad(0);
    Get1IndResource(FourCC("TEXT"), 1);
    SetResLoad(1);
    CloseResFile(ref);
  }
  // Reached whether or not the file opened: a refused file must leave no entry in the list of open
  // files either.
  FUZZ_CHECK(TopResFile() == -1);
  return 0;
}
