#include "engine/layout/GeometrieVue.h"

#include "engine/layout/PageLayout.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"


// No page objects are laid out yet.
// Least form: finds nothing (no page layout).
bool FindPageObjectAtPoint(DocumentPartition*, Point, int32_t, ObjetPage*, int32_t) {
  return false;
}

// Staff view only: the point is kept as it is, on no staff and at time 0.
// Least form: the point on no staff at time 0; an empty rectangle (0).
void PointToStaffTime(DocumentPartition*, int32_t x, int32_t y, PositionPortee* out, void*) {
  if (out != nullptr) *out = PositionPortee{-1, 0, x, y};
}

// Least form: lowers the short title by 4; the title header widths are not recomputed (nothing
//   computes a staff's `headerWidth` from its titles yet).
void ConvertitTitresPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->fichier.ShortTitleYOffset = static_cast<int16_t>((*staff)->fichier.ShortTitleYOffset - 4);
}

// Least form: the point on no staff at time 0; an empty rectangle (0).
int32_t GetSymbolRect(DocumentPartition*, const PositionPortee*, LongRect* out) {
  if (out != nullptr) *out = LongRect{0, -1, 0, -1};
  return 0;
}
