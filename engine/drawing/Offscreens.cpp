#include "engine/drawing/Offscreens.h"

#include "toolkit/memory/IxelMemory.h"

// Offscreens are plain pointer blocks until the drawing core makes real ones.
void LibereOffscreen(OffscreenSlot* slot) {
  if (slot == nullptr || *slot == nullptr) return;
  IxelDisposePtr(static_cast<Ptr>(*slot));
  *slot = nullptr;
}
