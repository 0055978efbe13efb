/*
 * Keeps one bit per key code in sixteen atomic bytes, so changing one key cannot lose a
 * neighbour's change made on another thread.
 */
#include "toolkit/windows/IxelKeyMap.h"

#include <atomic>

#include "toolkit/core/StateResets.h"

namespace {
std::atomic<uint8_t> gKeyMap[16];
void ResetKeyMap() {
  for (std::atomic<uint8_t>& byte : gKeyMap) byte.store(0);
}
[[maybe_unused]] const bool kKeyMapReset = RegisterStateReset(StateLayer::kToolkit, ResetKeyMap);
}  // namespace

Boolean IsKeyCodeDown(int16_t keyCode) {
  // Codes outside 0-127 read as up; code 56 is bit 0 of byte 7.
  if (keyCode < 0 || keyCode >= 128) return false;
  return (gKeyMap[keyCode >> 3].load() >> (keyCode & 7)) & 1;
}

void SetKeyCodeDown(int16_t keyCode, Boolean down) {
  if (keyCode < 0 || keyCode >= 128) return;
  uint8_t bit = static_cast<uint8_t>(1u << (keyCode & 7));
  if (down)
    gKeyMap[keyCode >> 3].fetch_or(bit);
  else
    gKeyMap[keyCode >> 3].fetch_and(static_cast<uint8_t>(~bit));
}
