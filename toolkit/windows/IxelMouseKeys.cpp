/*
 * Polls and waits on the mouse button, turns raw key codes into key events, and serves random
 * numbers, patterns and cursors. PostKeyEvent updates the key map first, derives the modifier byte
 * from it, and passes both with the pending dead key to KeyTranslate, whose characters, if any,
 * become events. SetKeyLayout must have supplied a layout before a press can post anything. A
 * state reset restores the seed, last key and dead key, but keeps the layout and cursors.
 */
#include "toolkit/windows/IxelMouseKeys.h"

#include "toolkit/core/StateResets.h"
#include "toolkit/windows/IxelEmbedded.h"

#include <cstdlib>
#include <cstring>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

struct KeyboardState {
  int32_t seed = 1;
  uint8_t lastKey = 255;
  uint8_t lastChar = 0;
  uint32_t deadState = 0;
};
KeyboardState gKeyboard;
void ResetKeyboardState() { gKeyboard = KeyboardState{}; }
[[maybe_unused]] const bool kKeyboardStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetKeyboardState);

// Stays across resets: the keyboard layout and the cursors, loaded once.
Handle gLayout = nullptr;
Handle gCursors[26];

constexpr uint16_t kMouseUpMask = 1u << mouseUp;

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Modifier byte of the key map: shift, caps lock, option and control from word 1 in
// bits 1-4, command in bit 0.
uint8_t KeyMapModifiers() {
  KeyMap keys;
  GetKeys(keys);
  // Key 56 is bit 0 of this word and gives 2; key 55 is bit 15 and gives 1.
  uint32_t word = static_cast<uint32_t>(keys[4]) << 24 | keys[5] << 16 | keys[6] << 8 | keys[7];
  return static_cast<uint8_t>(((word << 1) & 0x3E) | ((word >> 15) & 1));
}
}  // namespace

Boolean Button() {
  if (IsEmbeddedMode()) SetEmbeddedClickPending(false);
  if (QueryMouseButtons() == 0) return false;
  EventRecord event;
  // EventAvail leaves the event queued; a waiting mouse-up means the tracked press has ended, even
  // if the button is down again.
  return !EventAvail(kMouseUpMask, &event);
}

Boolean WaitForDoubleClick() {
  uint32_t start = TickCount();
  uint32_t interval = GetDblTime();
  Point origin;
  GetMousePosition(&origin);
  // States: 0 button down at the start, 1 that press seen or the button already up, 2 up, 3 down
  // again.
  int state = QueryMouseButtons() != 0 ? 0 : 1;
  bool moved = false;
  while (TickCount() - start < interval && state <= 2) {
    PlatformPumpEvents();
    // A second press already queued was counted by its own time and place, however late it
    // is read.
    EventRecord next;
    if (EventAvail(1u << mouseDown, &next)) {
      FlushEvents((1u << mouseDown) | kMouseUpMask, 0);
      return next.clickCount >= 2;
    }
    bool down = QueryMouseButtons() != 0;
    if (state == 0 && down) state = 1;
    else if (state == 1 && !down) state = 2;
    else if (state == 2 && down) state = 3;
    Point now;
    GetMousePosition(&now);
    // Offsets of 5 and 3 pixels pass; 5 and 4 end the wait.
    if (std::abs(now.h - origin.h) + std::abs(now.v - origin.v) > 8) {
      moved = true;
      break;
    }
    if (state <= 2) Delay(1, nullptr);
  }
  // Both kinds are flushed so the clicks judged here do not come back as events.
  FlushEvents((1u << mouseDown) | kMouseUpMask, 0);
  return !moved && state == 3;
}

Boolean WaitDragOrClick() {
  Point origin;
  GetMousePosition(&origin);
  for (;;) {
    Point now;
    GetMousePosition(&now);
    // Movement is tested before the button, so a mouse already moved and released counts as a
    // drag.
    if (std::abs(now.h - origin.h) > kDragSlop || std::abs(now.v - origin.v) > kDragSlop) return true;
    if (!Button()) return false;
    PlatformPumpEvents();
    Delay(1, nullptr);
  }
}

void GetKeys(KeyMap keys) {
  if (!keys) return;
  for (int16_t k = 0; k < 128; ++k) {
    uint8_t bit = static_cast<uint8_t>(1u << (k & 7));
    if (IsKeyCodeDown(k)) keys[k >> 3] |= bit;
    else keys[k >> 3] &= static_cast<uint8_t>(~bit);
  }
}

void GetKeysNow(KeyMap keys) {
  RefreshHeldKeys();
  GetKeys(keys);
}

// A table character of 0 means the key is dead or has none. A dead key stores the offset of its
// pairs in state, which therefore fits just the layout that set it. A key with neither character
// nor record returns 0 and leaves a pending dead key waiting.
uint32_t KeyTranslate(const void* layout, uint16_t key, uint32_t* state) {
  if (!layout || !state) return 0;
  const uint8_t* t = static_cast<const uint8_t*>(layout);
  uint8_t table = t[2 + (key >> 8)];
  uint16_t tables = Be16(t + 258);
  if (table >= tables) return 0;
  uint8_t code = key & 0x7F;
  uint8_t c = t[260 + 128 * table + code];
  const uint8_t* records = t + 260 + 128 * tables + 2;
  uint16_t recordCount = Be16(records - 2);
  uint8_t pendingClose = 0;
  if (*state != 0) {
    const uint8_t* pairs = records + *state;
    uint16_t count = Be16(pairs - 2);
    // The entry after the pairs holds the dead key's own character, used when nothing combines.
    pendingClose = pairs[2 * count + 1];
    for (uint16_t i = 0; i < count; ++i) {
      if (pairs[2 * i] != 0 && pairs[2 * i] == c) {
        *state = 0;
        return pairs[2 * i + 1];
      }
    }
    if (c != 0) {
      *state = 0;
      return pendingClose | static_cast<uint32_t>(c) << 16;
    }
  } else if (c != 0) {
    return c;
  }
  uint32_t offset = 0;
  for (uint16_t r = 0; r < recordCount; ++r) {
    const uint8_t* rec = records + offset;
    uint16_t count = Be16(rec + 2);
    // The first record gives state 4, so a pending state is not 0; a second dead key returns the
    // first one's character.
    if (rec[0] == table && rec[1] == code) {
      *state = offset + 4;
      return pendingClose;
    }
    // Header, pairs and closing entry: 3 pairs take 4 + 6 + 2 = 12 bytes.
    offset += 4 + 2 * count + 2;
  }
  return 0;
}

uint32_t KeyTranslateIfTable(const void* layout, uint16_t key, uint32_t* state) {
  return layout ? KeyTranslate(layout, key, state) : 0;
}

void SetKeyLayout(Handle layout) {
  gLayout = layout;
  // A pending offset belongs to the previous layout's records.
  gKeyboard.deadState = 0;
}

void PostKeyEvent(int16_t code, ...) {
  uint8_t key = code & 0x7F;
  if (code & 0x80) {
    SetKeyCodeDown(key, false);
    PostEvent(keyUp, static_cast<uint64_t>(gKeyboard.lastKey) << 8 | gKeyboard.lastChar);
    gKeyboard.lastKey = 255;
    return;
  }
  SetKeyCodeDown(key, true);
  if (key == gKeyboard.lastKey) return;
  gKeyboard.lastKey = key;
  gKeyboard.lastChar = 0;
  if (!gLayout || !*gLayout) return;
  uint16_t k = static_cast<uint16_t>(KeyMapModifiers() << 8 | key);
  uint32_t chars = KeyTranslate(*gLayout, k, &gKeyboard.deadState);
  uint8_t first = chars & 0xFF, second = (chars >> 16) & 0xFF;
  // A dead key posts nothing yet; deadState carries it to the next press.
  if (first == 0 && second == 0) return;
  if (second != 0) {
    // A dead key that did not combine: its own character, then the key's.
    PostEvent(keyDown, static_cast<uint64_t>(key) << 8 | first);
    PostEvent(keyUp, static_cast<uint64_t>(key) << 8 | first);
    first = second;
  }
  gKeyboard.lastChar = first;
  PostEvent(keyDown, static_cast<uint64_t>(key) << 8 | first);
}

int32_t Random() {
  uint32_t s = static_cast<uint32_t>(gKeyboard.seed);
  // Working in 16-bit halves keeps the products within 32 bits; bits from 2^31 up are added back
  // at the bottom. Seed 1 gives 16807, then 282475249; seed 0 stays 0.
  int32_t lo = static_cast<int32_t>(s & 0xFFFF) * 16807;
  int32_t hi = (gKeyboard.seed >> 16) * 16807;
  int32_t mid = (lo >> 16) + hi;
  uint32_t next = (static_cast<uint32_t>(mid & 0x7FFF) << 16) + (static_cast<uint32_t>(mid) >> 15) +
                  static_cast<uint32_t>(lo & 0xFFFF);
  gKeyboard.seed = static_cast<int32_t>(next);
  return gKeyboard.seed;
}

int32_t GetRandomSeed() { return gKeyboard.seed; }
void SetRandomSeed(int32_t seed) { gKeyboard.seed = seed; }

Handle GetPattern(int16_t id) { return GetResource(0x00504154, id); }

uint8_t* GetIndPattern(uint8_t* buffer, int16_t id, int16_t index) {
  Handle h = GetResource(FourCC("PAT#"), id);
  if (!h || !*h) return nullptr;
  int32_t size = IxelGetHandleSize(h);
  if (size < 2 || !buffer) return buffer;
  const uint8_t* d = reinterpret_cast<const uint8_t*>(*h);
  int32_t count = Be16(d);
  int32_t at = 2 + 8 * (index - 1);
  // Index 3 lies at bytes 18 to 25, so the resource must hold 26, whatever its count says.
  if (index >= 1 && index <= count && at + 8 <= size) std::memcpy(buffer, d + at, 8);
  return buffer;
}

Handle GetCursor(int16_t id) {
  // A negative id turns large here and goes to the resources: -1 becomes 65535.
  uint16_t n = static_cast<uint16_t>(id);
  if (n > 25) return GetResource(FourCC("CURS"), id);
  if (!gCursors[n]) {
    Handle h = IxelNewHandleClear(68, FourCC("AtB1"));
    if (!h) return nullptr;
    uint32_t words[2] = {kBuiltInCursorMarker, n};
    std::memcpy(*h, &words[0], 4);
    std::memcpy(*h + 32, &words[1], 4);
    // The same handle is returned from now on, so a caller must not dispose it.
    gCursors[n] = h;
  }
  return gCursors[n];
}
