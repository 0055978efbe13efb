// The rewrite of resource files: an opened file changed (a resource changed, one
// added, one removed) and written on closing must open again with what was kept.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  uint8_t what = in.Byte();
  std::string path = fuzzsupport::HomeFile("rewrite.rsr");
  if (!fuzzsupport::WriteFile(path, in.data, in.size)) return 0;
  int16_t ref = OpenResFile(path.c_str());
  if (ref <= 0) return 0;
  ResType first = 0;
  Get1IndType(&first, 1);
  if (first != 0 && (what & 1)) {
    Handle h = Get1IndResource(first, 1 + (what >> 4));
    if (h != nullptr && *h != nullptr) {
      IxelSetHandleSize(h, IxelGetHandleSize(h) + 3);
      ChangedResource(h);
    }
  }
  if (what & 2) {
    Handle added = IxelNewHandle(5, FourCC("fuzz"));
    if (added != nullptr) {
      memcpy(*added, "added", 5);
      AddResource(added, FourCC("fzAd"), static_cast<int16_t>(-what), (what & 4) ? "added" : "");
    }
  }
  if (first != 0 && (what & 8)) {
    // A removed resource's data is the caller's to free.
    if (Handle h = Get1IndResource(first, Count1Resources(first))) {
      RemoveResource(h);
      IxelDisposeHandle(h);
    }
  }
  if (ResourceMap* map = GetResFileMap(ref)) map->changed = 1;
  int16_t types = Count1Types();
  OSErr written = CloseResFile(ref);
  FUZZ_CHECK(TopResFile() == -1);
  if (written != noErr) return 0;
  int16_t again = OpenResFile(path.c_str());
  FUZZ_CHECK(again > 0);
  // Types emptied by the removal go; the added type comes.
  int16_t typesAgain = Count1Types();
  FUZZ_CHECK(typesAgain >= types - 1 && typesAgain <= types + 1);
  if (what & 2) FUZZ_CHECK(Get1Resource(FourCC("fzAd"), static_cast<int16_t>(-what)) != nullptr);
  CloseResFile(again);
  FUZZ_CHECK(TopResFile() == -1);
  return 0;
}
