/*
 * Holds the latest input state in atomics: UpdatePlatformInputState and SetEventTimeMs store it,
 * and the query functions read it without pumping events. Each field is atomic on its own;
 * together they are not one snapshot.
 */
#include "toolkit/platform/PlatformInput.h"

#include <atomic>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/platform/IxelEventPump.h"

namespace {
std::atomic<uint16_t> gKeyModifiers{0};
std::atomic<int16_t> gMouseV{0};
std::atomic<int16_t> gMouseH{0};
std::atomic<int16_t> gButtons{0};
std::atomic<uint32_t> gEventTicks{0};
std::atomic<uint32_t> gButtonQueries{0};  // Stays across resets: a count that only grows.

void ResetPlatformInput() {
  gKeyModifiers.store(0);
  gMouseV.store(0);
  gMouseH.store(0);
  gButtons.store(0);
  gEventTicks.store(0);
}
// Nothing reads this constant; its initialiser registers the reset during static initialisation.
[[maybe_unused]] const bool kPlatformInputReset =
    RegisterStateReset(StateLayer::kToolkit, ResetPlatformInput);
}  // namespace

void PlatformPumpEvents() { X11PumpEvents(); }

uint16_t GetCurrentKeyModifiers() { return gKeyModifiers.load(); }

void GetMousePosition(Point* where) {
  if (where == nullptr) return;
  where->v = gMouseV.load();
  where->h = gMouseH.load();
}

int16_t QueryMouseButtons() {
  // Counting comes before the load. In the other order, a query could load old buttons, then raise
  // the count after a new state was set, and that state would wrongly pass as seen.
  gButtonQueries.fetch_add(1);
  return gButtons.load();
}

uint32_t CountMouseButtonQueries() { return gButtonQueries.load(); }

void UpdatePlatformInputState(uint16_t keyModifiers, Point where, int16_t buttons) {
  gKeyModifiers.store(keyModifiers);
  gMouseV.store(where.v);
  gMouseH.store(where.h);
  gButtons.store(buttons);
}

uint32_t GetPlatformEventTime() { return gEventTicks.load(); }

void SetEventTimeMs(uint64_t ms) {
  gEventTicks.store(ms == 0 ? 0 : TicksFromMilliseconds(ms));
}

void RefreshHeldKeys() { MergeServerHeldKeys(); }

int32_t GetAutoRepeatKey() { return -1; }
