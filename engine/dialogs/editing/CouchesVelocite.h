// The velocity layers editor (dialog 1167): the layers of a sampled instrument as segments
// on a square plot, velocity 0 to 127 across and level 0 to 127 upwards, with handles on
// their ends.
#pragma once

#include <cstdint>

#include "engine/score/InstrumentRecord.h"
#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kDialogueCouchesVelocite = 1167;

// The values of the editor: per layer its low and high velocity and the levels there.
struct CouchesVelocite {
  int16_t bas[4], niveauBas[4], haut[4], niveauHaut[4];
  int16_t nb;           // layers shown, 0..4
  Rect trace;           // the plot
  float echelleX, echelleY;  // pixels per unit across and upwards
};

// Reads layers 0..nb-1 of the instrument and sets the plot inside item (inset by 8).
void PrepareCouchesVelocite(CouchesVelocite* c, const InstrumentRecord* instrument, const Rect* item);
// Handle k (2j the start of layer j, 2j + 1 its end) where it is drawn.
Point PointPoigneeCouche(const CouchesVelocite* c, int16_t k);
// The handle a click at p takes, -1 when none lies within 7 pixels both ways.
int16_t ChoisitPoigneeCouche(const CouchesVelocite* c, Point p);
// Handle k dragged to the mouse at p: it stops at its neighbours and the two outer ends keep
// their velocity.
void DeplacePoigneeCouche(CouchesVelocite* c, int16_t k, Point p);

// The plot's drawing procedure (item 3) while the editor runs.
void DessineCouchesVelocite(DialogPtr dialog, int16_t item);
// Draws handle icon 6102 (movable) or 6101 (fixed) centred on (x, y).
void DessinePoigneeCouche(int16_t x, int16_t y, bool movable);
// The editor on the instrument; true when closed with OK, the values then written back.
bool EditeCouchesVelocite(InstrumentRecord* instrument);
