// Float text: a run of 8-bit or UTF-16 text drawn at the float pen of the current port, or
// recorded into an open float picture, with the tab-stop model of styled text editing.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// One tab stop: kind 0 plain, -1 right-aligned (the text before it ends 2 units left of the
// position), other kinds measure the text and move nothing.
struct __attribute__((packed)) TabStopEntry {
  int16_t kind;
  float position;
};
static_assert(sizeof(TabStopEntry) == 6, "tab entries are 6 bytes");

// Draws or records length characters from offset: UTF-16 units with wide, else bytes in the
// port's 8-bit encoding. Characters of 31 or less end runs and are not drawn.
void IxelDrawTextF(const void* text, int32_t offset, int32_t length, uint8_t wide);
// Stores the default tab interval (16.0 at start) and returns the previous one.
float IxelSetTabInterval(float interval);
// Installs the tab table (the caller keeps the entries); (0, null) removes it.
void IxelSetTabTable(int16_t count, const TabStopEntry* entries);
