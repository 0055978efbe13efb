// The shared scratch port and the small operations on offscreen ports: creation, copies,
// tiling, quarter turns, pictures made into offscreens and the two-state images of
// palette buttons.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPorts.h"

typedef void* OffscreenSlot;  // an offscreen port, null when none

// The program-wide scratch port, made when missing (the current port is unchanged).
void CreeOffscreenPartage();
// Makes the scratch port current; the port current before.
GrafPtr GetOffscreenPartage();
void LibereOffscreenPartage();

// A new offscreen; depth 24 or a negative depth gives 32. Null on failure.
PortRecord* NouvelOffscreen(int16_t width, int16_t height, int16_t depth);
// Disposes the port the slot holds and clears the slot.
void LibereOffscreen(OffscreenSlot* slot);
void BornesOffscreen(const PortRecord* port, Rect* out);
// The port's pixels into the current port (mode 0); with alpha clear, as plain pixels.
void CopieImage(PortRecord* port, const Rect* source, const Rect* destination, bool alpha);
// The whole image scaled into r; a crossed box for a missing port.
void CopieOffscreenDansRect(PortRecord* port, const Rect* r);
// Covers r with the image, each tile its size at the current zoom.
void PaveOffscreen(PortRecord* port, const Rect* r);
// Covers r with tiles of the image, one tile's top-left corner on (x, y).
void PaveImageOrigine(const Rect* r, int32_t x, int32_t y, PortRecord* port);
// A picture as an offscreen (kinds 2 to 5: BMP, PNG, JPEG or GIF data, else a picture),
// turned by minus the angle. Null when none.
PortRecord* OffscreenDePicture(int16_t kind, Handle data, int16_t angle);
// The image turned: 1 a quarter turn counter-clockwise, 2 a half turn, 3 a quarter turn
// clockwise. Null for another kind or depth.
PortRecord* TourneOffscreenQuart(PortRecord* port, int16_t kind);
// The dimmed shadow of a 32-bit image (opacity in percent; 0 or less means 35).
PortRecord* OmbreImage(PortRecord* port, int16_t opacity);

struct ImagesEtat {
  Rect bounds;
  PortRecord* portNormal;
  PortRecord* portAutre;
};
// 1 when both images exist (the shadow of a when b equals a).
int16_t ChargeImagesEtat(int16_t pictA, int16_t pictB, ImagesEtat* images, bool deep, int16_t opacity);
void DessineImageEtat(const ImagesEtat* images, const Rect* destination);
int16_t LibereImagesEtat(ImagesEtat* images);
