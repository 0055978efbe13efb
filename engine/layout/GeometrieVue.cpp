#include "engine/layout/GeometrieVue.h"

#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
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

bool PointToStaffTime(DocumentPartition* doc, int32_t x, int32_t y, PositionPortee* out, void*) {
  PositionPortee r{-1, 0, -1, -1};
  PointPartition p{};
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score != nullptr && PointToScorePosition32(doc, PackePointFenetre(static_cast<int16_t>(x), static_cast<int16_t>(y)), &p, false)) {
    r.x = p.x;
    r.y = p.y;
    r.time = PixelToTime(score, p.x);
    for (int16_t i = 0; (*score)->staves != nullptr && i < (*score)->staffCount; ++i) {
      const PorteeRecord* s = *(*score)->staves[i];
      if (s->shown && p.y >= s->metriquesVue.bande.top && p.y < s->metriquesVue.bande.bottom) {
        r.staff = i;
        break;
      }
    }
  }
  if (out != nullptr) *out = r;
  return r.staff >= 0;
}

// Least form: lowers the short title by 4; the title header widths are not recomputed (nothing
//   computes a staff's `headerWidth` from its titles yet).
void ConvertitTitresPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->fichier.ShortTitleYOffset = static_cast<int16_t>((*staff)->fichier.ShortTitleYOffset - 4);
}

