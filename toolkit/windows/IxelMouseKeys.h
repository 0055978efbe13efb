// Mouse and keyboard state, key translation through a keyboard layout table, key events
// from key presses, the pseudo-random generator and the pattern and cursor getters.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// 128 key bits: key k is bit k & 7 of byte k >> 3 (read as four big-endian words, bit
// ((k & 31) ^ 24) of word k >> 5).
typedef uint8_t KeyMap[16];

// True while a button is down and no mouse-up event waits in the queue.
Boolean Button();
// True when the button goes down again within the double-click time, the mouse staying
// within 8 pixels (horizontal plus vertical) of where it started.
Boolean WaitForDoubleClick();
// After a mouse-down: pumps events until the button is released (a click: false) or the
// mouse has moved more than kDragSlop pixels on either axis from where it was (a drag: true).
constexpr int16_t kDragSlop = 3;
Boolean WaitDragOrClick();
void GetKeys(KeyMap keys);
// GetKeys after the keys the keyboard holds now are added, for a long operation that reads no
// events between its looks at the keys.
void GetKeysNow(KeyMap keys);

// layout: version (2), 256 table numbers by modifier byte, table count n (2), n tables
// of 128 characters, dead-key record count (2), the records; big-endian. key holds the
// key code in bits 0-6 and the modifier byte in bits 8-15. state is 0 when no dead key
// is pending. Answers one character, two (the second in bits 16-31) or 0.
uint32_t KeyTranslate(const void* layout, uint16_t key, uint32_t* state);
// 0 when layout is null.
uint32_t KeyTranslateIfTable(const void* layout, uint16_t key, uint32_t* state);
// The layout PostKeyEvent translates with (a handle, null for none).
void SetKeyLayout(Handle layout);
// Key code with 0x80 set for a release: keeps the key map and posts key-down and key-up
// events; a repeated press of the last key posts nothing.
void PostKeyEvent(int16_t code, ...);

// Multiplicative generator, multiplier 16807 modulo 2^31 - 1 without a final reduction.
int32_t Random();
// The seed, set to 1 with the drawing globals.
int32_t GetRandomSeed();
void SetRandomSeed(int32_t seed);

// 'PAT ' resource or null.
Handle GetPattern(int16_t id);
// Copies pattern index (from 1) of the 'PAT#' resource id into buffer (8 bytes); null
// when the resource is missing, buffer unchanged for an index out of range.
uint8_t* GetIndPattern(uint8_t* buffer, int16_t id, int16_t index);
// Ids 0-25: the built-in cursor handle (68 bytes: 0xC0DEF0CA, then the id in the ninth
// word), made on first use; others a 'CURS' resource. Null when missing.
Handle GetCursor(int16_t id);
constexpr uint32_t kBuiltInCursorMarker = 0xC0DEF0CAu;
