// 32-bit offscreen ports stored in relocatable blocks tagged 'poff' and loaded back.
//
// A block is a 32-byte little-endian header (logical bounds, scale, pixel bounds, alpha
// flag, plane size, data length, packed length) followed either by the pixel store as it
// lies in memory (raw form) or by the red, green, blue and (with alpha) alpha planes
// compressed as one PackBits stream (packed form).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

constexpr int32_t kOffscreenBlockHeaderSize = 32;

// A new 'poff' handle owned by the caller, packed when pack is 1; null for a null port
// or when memory is short.
Handle SaveOffscreenToHandle(const PortRecord* port, uint8_t pack);
// A new 32-bit offscreen port owned by the caller, or null when the block is damaged
// (lengths that disagree with its size or with the port it describes) or memory is short.
PortRecord* LoadOffscreenFromHandle(Handle block);
