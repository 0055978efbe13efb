// Not for use outside toolkit/drawing/: the bounded reader of the picture player and
// the decoding of pixel images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;
struct PictPlayState;

// Reads a picture's bytes; every read is bounded by n. A read past the end gives 0
// and clears ok, which stays clear.
struct PictCursor {
  const uint8_t* d;
  size_t n;
  size_t pos;
  bool little;  // operands little-endian (native pictures)
  bool ok = true;
  bool Need(size_t k);
  uint8_t U8();
  int16_t I16();   // in the picture's operand order
  int16_t BE16();  // big-endian always
  int32_t I32();
  // The next k bytes, or null (ok cleared) when they are not there.
  const uint8_t* Take(size_t k);
  // A cursor over the next k bytes, which this one steps past.
  PictCursor Sub(size_t k);
};

struct PictColorEntry {
  uint16_t value, red, green, blue;
};

// A bit map or pixel map of a bits opcode.
struct PictPixMap {
  int32_t baseAddr;
  int32_t rowBytes;  // bit 15 removed
  bool pixMap;
  Rect bounds;
  int16_t version, packType;
  int32_t packSize, hRes, vRes;
  int16_t pixelType, pixelSize, cmpCount, cmpSize;
  int32_t planeBytes, table, reserved;
  int16_t ctSize;  // entries - 1; -1 when there is no table
  std::vector<PictColorEntry> colors;
};

// Reads the map after the base address: with bitsOpcode a bit map (row bytes bit 15
// clear) or a pixel map and its colour table, else the pixel map of 0x9A.
bool ReadPictPixMap(PictCursor& c, bool bitsOpcode, PictPixMap* pm);
// Decodes the pixel data at the cursor into a new 32-bit offscreen with alpha of the
// source rect's size, holding the part of the image at the source rect's place within
// the map's bounds, coloured with the state's colours; null when the sizes are
// beyond the offscreen maxima or memory is short (the cursor still steps past the
// data when it can).
PortRecord* UnpackPictPixels(PictCursor& c, const PictPixMap& pm, const Rect& src, int16_t mode,
                             const PictPlayState& state);
// Unpacks PackBits rows: for every row a packed length (a byte, or a big-endian word
// when rowBytes is above 250), then packets, into rowBytes bytes per row of out; with
// rowBytes below 8 the rows are stored raw. unitBytes 2 packs 16-bit units. Output
// beyond a row is dropped. False when the data ends early.
bool UnpackBitsRows(PictCursor& c, int32_t rowBytes, int32_t rows, int32_t unitBytes, uint8_t* out);
