/*
 * Keeps a staff's lowest and highest pitch, sets them from the notes or widens them, and copies
 * each change to the staves of its group. One helper computes the two marker squares for both
 * drawing and hit testing, so a click matches what is drawn.
 */
#include "engine/layout/GeometrieVue.h"
#include "engine/score/Partition.h"
#include "engine/tools/AmbitusPianoRoll.h"

#include "engine/score/AccesEvenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/Portee.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

using namespace acces_evenements;

namespace {

constexpr RGBColor kRougeBornes = {0xF000, 0, 0};

// The two marker squares; false for one out of the visible part.
void Bornes(PorteeHandle staff, const GeometriePianoRoll* g, Rect r[2], bool visible[2]) {
  const int32_t low = (*staff)->pitchLow, high = (*staff)->pitchHigh;
  // The middle pitch sits on the origin. For 48 to 72 at 4 pixels per semitone, the upper marker
  // is at origine - 48 and the lower at origine + 52; the extra semitone puts it under the lowest
  // pitch's row.
  const int32_t mid = (low + high) / 2;
  const int32_t y[2] = {static_cast<int32_t>(g->origine - (high - mid) * g->echelle),
                        static_cast<int32_t>(g->origine + (mid - low + 1) * g->echelle)};
  for (int i = 0; i < 2; ++i) {
    visible[i] = g->hautVisible <= y[i] && y[i] < g->basVisible;
    r[i] = Rect{static_cast<int16_t>(y[i] - 4), static_cast<int16_t>(g->xBornes - 4),
                static_cast<int16_t>(y[i] + 4), static_cast<int16_t>(g->xBornes + 4)};
  }
}

}  // namespace

int16_t ColonneBornesAmbitus(int32_t colonne, int32_t largeurEntete, bool grandesIcones) {
  return static_cast<int16_t>(colonne + largeurEntete + 24 - (grandesIcones ? 0 : 12));
}

void CopieAmbitusGroupe(PorteeHandle staff) {
  if (staff == nullptr) return;
  const int16_t low = (*staff)->pitchLow, high = (*staff)->pitchHigh;
  for (PorteeHandle s = GetTeteGroupePortee(staff); s != nullptr; s = GetPorteeSuivanteGroupe(s)) {
    (*s)->pitchLow = low;
    (*s)->pitchHigh = high;
  }
}

int32_t AmbitusDepuisNotes(PorteeHandle staff) {
  if (staff == nullptr) return 0;
  int16_t low, high;
  GetAmbitusGroupe(staff, &low, &high);
  // With no range, or a single pitch, the staff keeps the one it had.
  if (low >= high) return 0;
  // A narrow range grows downwards only: 60 to 67 becomes 55 to 67.
  if (high - low < 12) low = static_cast<int16_t>(high - 12);
  (*staff)->pitchLow = low;
  (*staff)->pitchHigh = high;
  CopieAmbitusGroupe(staff);
  return 0;
}

void ElargitAmbitus(PorteeHandle staff, int32_t pitch) {
  if (staff == nullptr) return;
  // A pitch already inside the range changes nothing and costs no walk through the group.
  if (pitch > (*staff)->pitchHigh) {
    (*staff)->pitchHigh = static_cast<int16_t>(pitch);
    CopieAmbitusGroupe(staff);
  }
  if (pitch < (*staff)->pitchLow) {
    (*staff)->pitchLow = static_cast<int16_t>(pitch);
    CopieAmbitusGroupe(staff);
  }
}

// Least form: the caller gives the roll geometry (there is no piano-roll view to read it from).
void DessineBornesAmbitus(PorteeHandle staff, const GeometriePianoRoll* g) {
  if (staff == nullptr || g == nullptr) return;
  Rect r[2];
  bool visible[2];
  Bornes(staff, g, r, visible);
  PenNormal();
  // The squares are painted by erasing with this background colour, which stays set in the port
  // afterwards.
  RGBBackColor(&kRougeBornes);
  for (int i = 0; i < 2; ++i)
    if (visible[i]) EraseRectThemed(&r[i]);
}

// Least form: the caller gives the roll geometry (there is no piano-roll view to read it from).
int32_t ToucheBornesAmbitus(PorteeHandle staff, const GeometriePianoRoll* g, Point pt) {
  if (staff == nullptr || g == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  PositionPortee position{};
  if (!PointToStaffTime(score != nullptr ? (*score)->document : nullptr, pt.h, pt.v, &position, nullptr)) return -1;
  Rect r[2];
  bool visible[2];
  Bornes(staff, g, r, visible);
  // The upper marker is tested first and wins where the two squares overlap.
  for (int i = 0; i < 2; ++i)
    if (visible[i] && PtInRect(pt, &r[i])) return i;
  return -1;
}
