// Stored bit-map and pixel-map records (big-endian picture form) to the in-memory
// PixMap layout of the pixel copier.
#pragma once

#include <cstdint>

struct PixMap;

// kind 0: a 14-byte bit map (base address, row bytes with the pixel-map flag in bit 15,
// bounds); kind 1: a 50-byte pixel map. Each field is byte-swapped when swap is set; the
// colour-table field keeps the stored reference. Returns the stored size (14 or 50), 0
// for another kind. The caller makes sure the stored bytes are there.
int32_t UnpackQDRecord(const void* stored, int32_t kind, uint8_t swap, PixMap* out);
