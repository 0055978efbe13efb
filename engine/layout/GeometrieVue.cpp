/*
 * Resolves a window point to what lies under it, either through the page layout (a staff line or
 * an item, with its bounds) or through score coordinates (a staff index and a time), keeping no
 * state between calls.
 */
#include "engine/layout/GeometrieVue.h"

#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/score/Partition.h"

// `kind` is the lookup mode of GetPositionPage (4: the staff line, moving between staves).
bool FindPageObjectAtPoint(DocumentPartition* doc, Point where, int32_t, ObjetPage* out, int32_t kind) {
  PositionMiseEnPage pos{};
  if (!GetPositionPage(doc, PackePointFenetre(where.h, where.v), &pos, kind)) return false;
  // From mode 3 up an item alone is not enough: the hit must also fall on a staff line.
  if (kind >= 3 && pos.staffLine < 0) return false;
  if (out != nullptr) {
    const ItemMiseEnPage* it = GetItemPage(doc->currentScore, pos.page, pos.item);
    const Rect& r = pos.staffLine >= 0 ? pos.ligne.displayArea : (it != nullptr ? it->displayFrame : Rect{});
    out->kind = static_cast<int16_t>(it != nullptr ? it->kind : 0);
    out->staffIndex = pos.staffLine >= 0 ? pos.ligne.staff : -1;
    out->index = pos.item;
    out->bounds = LongRect{r.left, r.right, r.top, r.bottom};
  }
  return true;
}

bool PointToStaffTime(DocumentPartition* doc, int32_t x, int32_t y, PositionPortee* out, void*) {
  // Copied to out even on failure: a point between staves keeps its time and score position with
  // staff -1.
  PositionPortee r{-1, 0, -1, -1};
  PointPartition p{};
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score != nullptr && PointToScorePosition32(doc, PackePointFenetre(static_cast<int16_t>(x), static_cast<int16_t>(y)), &p, false)) {
    r.x = p.x;
    r.y = p.y;
    r.time = PixelToTime(score, p.x);
    for (int16_t i = 0; (*score)->staves != nullptr && i < (*score)->staffCount; ++i) {
      const PorteeRecord* s = *(*score)->staves[i];
      // The bottom edge is excluded, so where two bands touch the shared edge belongs to the lower
      // one.
      if (s->shown && p.y >= s->metriquesVue.bande.top && p.y < s->metriquesVue.bande.bottom) {
        r.staff = i;
        break;
      }
    }
  }
  if (out != nullptr) *out = r;
  return r.staff >= 0;
}

