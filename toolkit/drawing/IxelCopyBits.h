// Pixel copying between ports and pixel maps: transfer modes, masks, mask regions and
// scaling, with the changed area of a destination port reported to the back end.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRegions.h"

struct PortRecord;

// Bit-map header: the fields of a port record from pixelBase on, or the start of a
// free-standing pixel map. A base address of kPixelsInStore names a port's own store.
struct BitMap {
  Ptr baseAddr;
  int32_t rowBytes;
  int32_t flags;      // bit 0: a pixel map (PixMap), else 1 bit per pixel without table
  int16_t scale;      // device pixels per unit, 0 reads as 1
  Rect bounds;        // coordinates of the first pixel
};

// A free-standing pixel map.
struct PixMap : BitMap {
  int16_t version;
  int16_t packType;
  int32_t packSize;
  int32_t hRes;       // 16.16
  int32_t vRes;
  int16_t pixelType;
  int16_t pixelSize;  // 1, 2, 4, 8, 16, 24 or 32 bits (24 and 32: four bytes blue, green, red, x)
  int16_t cmpCount;
  int16_t cmpSize;
  int32_t planeBytes;
  CTabHandle pmTable; // table of an indexed map, or null
  int32_t pmReserved;
};

enum : int16_t {
  kCopyMode = 0,
  kCopyModeAlphaFromMask = 16,  // destination alpha from the mask's red (255 without one)
  kCopyModeBlend = 32,          // each component weighted by the port's opColor
  kCopyModeTransparent = 36,    // pixels of the background colour leave the destination
  kCopyModeRaw = 100,           // the source unchanged whatever the port colours
};

// The widest destination rectangle a copy composites (wider ones keep their left part).
constexpr int16_t kMaxCopyWidth = 10900;

// The header of a port, to pass as source or destination.
BitMap* GetPortBitMapForCopyBits(PortRecord* port);
// The port a header belongs to, null for a free-standing map.
PortRecord* PortOfBitMap(const BitMap* map);

// Copies srcRect of the source onto dstRect of the destination (rectangles in each
// map's coordinates), clipped by the drawing clip and the mask region; a source port
// with an alpha channel masks itself. While the current port records a picture the
// call is recorded instead.
void CopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect,
              int16_t mode, RgnHandle maskRgn);
// Mode 0 through a mask map (grey levels: white takes the source, black keeps the destination).
void CopyMask(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect,
              const Rect* maskRect, const Rect* dstRect);
void CopyDeepMask(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect,
                  const Rect* maskRect, const Rect* dstRect, int16_t mode, RgnHandle maskRgn);
// The copy itself; a null destination is the current port's; a null mask has no rect.
void CopyBitsCore(const BitMap* src, const BitMap* mask, const BitMap* dst, const Rect* srcRect,
                  const Rect* maskRect, const Rect* dstRect, int16_t mode, RgnHandle maskRgn);
// Composites units left..right x top..bottom (inclusive, from the working images'
// origin) of 32-bit images at the scale; mask row bytes 0 is no mask.
void TransferSpan(int32_t scale, int16_t left, int16_t top, int16_t right, int16_t bottom,
                  const uint8_t* src, int32_t srcRowBytes, const uint8_t* mask,
                  int32_t maskRowBytes, uint8_t* dst, int32_t dstRowBytes, int16_t mode);
// Records a copy into the current port's open picture: a classic picture gets the
// image as a bits opcode (1-bit sources) or a direct bits opcode (any other depth);
// a float port's picture gets the call in the drawing record.
void RecordCopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect,
                    int16_t mode, RgnHandle maskRgn);
