// A dialog built from a list of items (kind, rectangle, text), and the reports of the
// item helpers caught.
#pragma once

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/hooks/EngineHooks.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"

namespace testsupport {

struct ItemDef {
  uint8_t kind;
  Rect rect;
  const char* text;
};

inline DialogPtr DialogOfItems(const std::vector<ItemDef>& items) {
  std::vector<uint8_t> ditl = {static_cast<uint8_t>((items.size() - 1) >> 8),
                               static_cast<uint8_t>(items.size() - 1)};
  for (const ItemDef& it : items) {
    ditl.insert(ditl.end(), 4, 0);
    for (int16_t v : {it.rect.top, it.rect.left, it.rect.bottom, it.rect.right}) {
      ditl.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
      ditl.push_back(static_cast<uint8_t>(v));
    }
    const size_t n = it.text ? std::strlen(it.text) : 0;
    ditl.push_back(it.kind);
    ditl.push_back(static_cast<uint8_t>(n));
    ditl.insert(ditl.end(), it.text, it.text + n);
    if (n % 2) ditl.push_back(0);
  }
  Handle h = IxelNewHandle(static_cast<int32_t>(ditl.size()), FourCC("test"));
  std::memcpy(*h, ditl.data(), ditl.size());
  const Rect bounds{40, 40, 340, 540};
  DialogPtr d = NewDialog(nullptr, &bounds, "", true, 5, kInFront, false, nullptr, h);
  IxelSelectWindow(&d->window);
  return d;
}

// A modal filter where the styled fields take their events first; what they leave goes to
// the standard filter.
inline Boolean FiltreTextesStyle(DialogPtr d, EventRecord* event, int16_t* item) {
  int16_t champ = 0;
  if (GereEvenementTexteStyle(d, &champ, event)) {
    event->what = nullEvent;
    return false;
  }
  return StandardDialogFilter(d, event, item);
}

// A modal event source pressing Escape after about ten seconds of empty turns (the user's
// moves have not come); gToursModaux counts them.
inline std::atomic<int> gToursModaux{0};
inline void EchapSiRien(DialogPtr, void*) {
  if (++gToursModaux == 2500) PostEventFull(keyDown, 0x351B, activeFlag, TickCount(), nullptr);
}

// Reports of the engine ("source code") and of Collapse, in order, while alive.
struct Reports {
  static inline std::vector<std::string>* current = nullptr;
  std::vector<std::string> seen;
  Reports() {
    current = &seen;
    EngineHooks e{};
    e.bigBadError = [](const char* source, int32_t code) {
      current->push_back(std::string(source) + " " + std::to_string(code));
    };
    InstallEngineHooks(e);
    IxelAppHooks x{};
    x.collapse = [](const char* message) { current->push_back(message); };
    InstallIxelHooks(x);
  }
  ~Reports() {
    InstallEngineHooks(EngineHooks{});
    InstallIxelHooks(IxelAppHooks{});
    current = nullptr;
  }
};

}  // namespace testsupport
