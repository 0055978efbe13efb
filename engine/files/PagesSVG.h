// A range of pages of a document as one SVG document in memory: each page recorded as a
// picture and placed to the right of the previous one.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// The SVG writer, installed by the export layer: begins a document in a handle, places a
// recorded picture at a rectangle, ends it at the total extent. Default: none (no export).
struct EcrivainSVG {
  void (*commence)(Handle result);
  void (*place)(Handle result, Handle picture, const Rect* where);
  void (*termine)(Handle result, const Rect* extent);
  void (*chargePolices)();
};
void InstalleEcrivainSVG(const EcrivainSVG& writer);

// Pages first..last (from 1; 0 or less: the first / the last page, past the count: the
// last); the bytes in a handle ('hand'), null when memory runs out or the user cancels.
// `rect` gets the total extent: width 1000 a page, height 1000 x page height / width.
Handle ExportePagesSVG(DocumentPartition* doc, int16_t first, int16_t last, Rect* rect);
