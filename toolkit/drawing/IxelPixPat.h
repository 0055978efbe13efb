// Pixel patterns: full-colour tiles for the pen and the background of a port, loaded
// from 'ppat' resources, copied and tiled over rectangles; and pictures or picture files
// made into 32-bit offscreens.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPictures.h"

struct PortRecord;

// patMap: a handle holding a PixMap (IxelCopyBits.h) whose colour table is a handle;
// patData: the pixel rows. Only patType 1 (full colour) draws.
struct PixPat {
  int16_t patType;
  Handle patMap;
  Handle patData;
  Handle patXData;
  int16_t patXValid;
  Handle patXMap;
  uint8_t pat1Data[8];
};
typedef PixPat** PixPatHandle;

// Resource 'ppat' id converted to the in-memory form; null when absent, malformed or
// memory is short.
PixPatHandle GetPixPat(int16_t id);
// A deep copy (null for null); DisposePixPat frees the record and what it holds.
PixPatHandle CopyPixPat(PixPatHandle pp);
void DisposePixPat(PixPatHandle pp);
// The current port disposes of its held pattern and holds a copy of pp (null clears).
void PenPixPat(PixPatHandle pp);
void BackPixPat(PixPatHandle pp);
// The current port takes pp itself (no copy) as its pen or back pattern, disposing the one it
// held; the caller no longer owns pp. Without a port, pp is disposed.
void AdoptPenPixPat(PixPatHandle pp);
void AdoptBackPixPat(PixPatHandle pp);
// Tiles rect of the current port with the pattern, tiles anchored at multiples of the
// pattern's size in port coordinates.
void FillRectPixPat(const Rect* rect, PixPatHandle pp);

// A new 32-bit offscreen with an alpha channel showing the picture, transparent where it
// draws nothing; null for an empty frame or when memory is short.
PortRecord* PictureToOffscreen(PicHandle picture);
// The same from a picture file, with or without the 512-byte header that
// WritePictureFile puts in front; null when the file cannot be read whole.
PortRecord* PictureFileToOffscreen(const char* path);
