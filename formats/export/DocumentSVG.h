// SVG documents in a handle: the pages of a score placed side by side.
#pragma once

#include "toolkit/core/IxelTypes.h"

// The writer of the engine's page export (engine/files/PagesSVG.h).
void InstalleDocumentSVG();
void CommenceDocumentSVG(Handle result);
void PlaceImageSVG(Handle result, Handle picture, const Rect* where);
// Writes the XML declaration and the svg element of the extent, then the placed pages.
void TermineDocumentSVG(Handle result, const Rect* extent);
