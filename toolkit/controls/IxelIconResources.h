// Colour icons ('cicn' resources, or the PNG images that replace them), one-bit 'ICON'
// icons and pictures read from resources.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"

struct PortRecord;

enum : int32_t { kCIconFromResource = 0, kCIconFromImage = 1 };

// A colour icon. Resource icons carry their mask, bit map and pixel data after the record,
// in this order (the mask inverted: set bits keep the destination).
struct CIconRecord {
  int32_t kind;
  Rect bounds;           // the pixel map's bounds, or the image's port rectangle
  PixMap pixMap;
  PixMap maskMap;        // one bit per pixel
  PixMap iconMap;        // one bit per pixel
  CTabHandle colourTable;
  PortRecord* image;     // image icons
  Handle sizes;          // resource icons: mask, bit map and pixel data sizes (int16 each)
};
typedef CIconRecord** CIconHandle;

// The image file "Rsrc/Cicn/<id>.png" of standard folder 1 when it holds more than 10 bytes
// and decodes, else the 'cicn' resource; null when neither gives an icon. A damaged
// resource is reported and refused.
CIconHandle GetCIcon(int16_t id);
// Frees the icon's port, or its colour table and size record, then the icon; null ignored.
void DisposeCIcon(CIconHandle icon);
// The same, keeping the icon handle.
void ReleaseCIconData(CIconHandle icon);
// Mode 0 with the colours 33 and 30, the drawing state kept.
void PlotCIcon(const Rect* r, CIconHandle icon);
void PlotCIconMode(const Rect* r, CIconHandle icon, int16_t mode);
// Draws colour icon id into r of the current port.
void PlotCIconID(const Rect* r, int16_t id, int16_t transform);

// The 'ICON' resource of id, or null; PlotIconHandle draws its 32 x 32 bits in r.
Handle GetIconResource(int16_t id);
void PlotIconHandle(const Rect* r, Handle icon);
// Draws 16 x 16 one-bit icon number index (32 bytes each) of an icon list,
// black on white, its top-left corner at point.
void PlotSmallIcon(Handle iconList, int16_t index, Point point);

// The 'PICT' resource of id, or null.
Handle GetPicture(int16_t id);
