// Stored QuickDraw records (the 32-bit big-endian form of resources and pictures) to
// and from the in-memory records of the toolkit, whose pointer and handle fields are
// 64-bit.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelCopyBits.h"

// Stored kinds and sizes.
enum : int32_t {
  QDBitMap = 0,      // 14 bytes
  QDPixMap = 1,      // 50 bytes
  QDColorIcon = 2,   // 84 bytes
  QDRecord3 = 3,     // 14 bytes
  QDPalette = 4,     // 16 + 16 n bytes
};

// In-memory colour icon (kind 2).
struct QDColorIconMem {
  PixMap iconPMap;
  BitMap iconMask;
  BitMap iconBMap;
  Handle iconData;
  int16_t iconMaskData;
};

// In-memory kind 3.
struct QDRecord3Mem {
  int32_t value;
  Rect rect;
  uint8_t a, b;
};

#pragma pack(push, 1)
struct QDPaletteEntry {
  RGBColor rgb;
  int16_t fields[5];
};
// In-memory palette header ('plt6'), followed by the count entries.
struct QDPaletteMem {
  int16_t count;
  int64_t field2;
  int16_t field6;
  int32_t field8;
  int32_t field12;
};
#pragma pack(pop)
static_assert(sizeof(QDPaletteEntry) == 16);
static_assert(sizeof(QDPaletteMem) == 20);

// Reads stored record of kind into out (a PixMap for 0 and 1, QDColorIconMem for 2,
// QDRecord3Mem for 3, a QDPaletteMem followed by room for its entries for 4). With swap
// the 16-bit and 32-bit fields are read big-endian (kind 4 ignores it). Returns the
// stored size, 0 for another kind. The caller makes sure the stored bytes are there.
int32_t UnpackQDRecord(const void* stored, int32_t kind, uint8_t swap, void* out);
// A new 'plt6' handle holding the in-memory form of a stored palette handle; null when
// the handle is shorter than its count says.
Handle UnpackPalette(Handle stored, uint8_t swap);
// The stored form of a bit map (kind 0) or pixel map (kind 1) in a new 'cns1' block of
// *size bytes, big-endian with swap; null for other kinds. The caller frees it.
Ptr PackQDRecord(const PixMap* in, int32_t kind, uint8_t swap, int32_t* size);
