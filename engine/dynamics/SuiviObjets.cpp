#include "engine/dynamics/Dynamics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/drawing/Drawing.h"
#include "engine/hooks/Hooks.h"
#include "engine/layout/Layout.h"
#include "engine/score/Score.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {

bool Rencontre(const LongRect& a, const LongRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

int16_t IndexPortee(PorteeHandle staff) { return staff != nullptr && *staff != nullptr ? (*staff)->index : -1; }

// The score point under the mouse, turned back by the angle around the centre of `autour`.
PointPartition PointSouris(DocumentPartition* doc, Point souris, int16_t angle, const LongRect& autour) {
  PointPartition p{souris.h, souris.v};
  PointPartition s{};
  if (PointToScorePosition32(doc, PackePointFenetre(souris.h, souris.v), &s, false)) p = s;
  if (angle != 0) {
    const double a = -angle * 3.14159265358979323846 / 180.0;
    const double cx = (autour.left + autour.right) / 2.0, cy = (autour.top + autour.bottom) / 2.0;
    const double x = p.x - cx, y = p.y - cy;
    p.x = static_cast<int32_t>(std::lround(cx + x * std::cos(a) - y * std::sin(a)));
    p.y = static_cast<int32_t>(std::lround(cy + x * std::sin(a) + y * std::cos(a)));
  }
  return p;
}

}  // namespace

LongRect RectObjetSuivi(const LongRect& start, int32_t edges, int32_t dx, int32_t dy) {
  LongRect r = start;
  if (edges == 0) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
  }
  if (edges & kBordGauche) r.left = std::min(start.left + dx, start.right - 1);
  else if (edges & kBordDroit) r.right = std::max(start.right + dx, start.left + 1);
  if (edges & kBordHaut) r.top = std::min(start.top + dy, start.bottom - 1);
  else if (edges & kBordBas) r.bottom = std::max(start.bottom + dy, start.top + 1);
  return r;
}

int32_t RangeObjetsSousPortees(DocumentPartition* doc, PorteeHandle staff, const OpsObjetsSuivis& ops) {
  if (doc == nullptr || staff == nullptr || ops.nbObjets == nullptr || ops.getRectObjet == nullptr ||
      ops.deplaceObjet == nullptr)
    return 0;
  PartitionHandle score = doc->currentScore;
  int32_t deplaces = 0;
  for (bool encore = true; encore;) {
    encore = false;
    LongRect portee{};
    GetRectPorteeOuVoisine(doc, IndexPortee(staff), &portee);
    for (int32_t i = ops.nbObjets(staff) - 1; i >= 0; --i) {
      LongRect r{};
      ops.getRectObjet(staff, i, &r);
      if (Rencontre(r, portee)) continue;
      const int16_t k = GetIndexPorteeAtPoint(doc, nullptr, r.left, r.top, false);
      if (score == nullptr || k < 0 || k >= (*score)->staffCount || (*score)->staves[k] == staff) continue;
      ops.deplaceObjet(staff, (*score)->staves[k], i, &r);
      ++deplaces;
      encore = deplaces < 100000;
      break;
    }
  }
  return deplaces;
}

bool SuitDeplacementObjets(DocumentPartition* doc, int32_t edges, int16_t angle, PorteeHandle staff, int32_t index,
                           int16_t undoLabel, const OpsObjetsSuivis& ops) {
  if (doc == nullptr || staff == nullptr || ops.nbObjets == nullptr || ops.getRectObjet == nullptr ||
      ops.deplaceObjet == nullptr || ops.selectionneObjet == nullptr || ops.objetSelectionne == nullptr)
    return false;
  const int32_t nb = ops.nbObjets(staff);
  if (index < 0 || index >= nb) return false;
  EngineRememberUndoStepForPart(staff, undoLabel);
  for (int32_t i = 0; i < nb; ++i) ops.selectionneObjet(staff, i, i == index);
  std::vector<LongRect> depart(static_cast<size_t>(nb));
  for (int32_t i = 0; i < nb; ++i) ops.getRectObjet(staff, i, &depart[static_cast<size_t>(i)]);
  Point souris{};
  GetMouse(&souris);
  const PointPartition debut = PointSouris(doc, souris, angle, depart[static_cast<size_t>(index)]);
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  Point avant = souris;
  bool bouge = false;
  while (StillDownWait(&souris)) {
    if (souris.h == avant.h && souris.v == avant.v) continue;
    avant = souris;
    const PointPartition p = PointSouris(doc, souris, angle, depart[static_cast<size_t>(index)]);
    const int32_t dx = p.x - debut.x, dy = p.y - debut.y;
    for (int32_t i = std::min(nb, ops.nbObjets(staff)) - 1; i >= 0; --i) {
      bool choisi = false;
      if (!ops.objetSelectionne(staff, i, &choisi) || !choisi) continue;
      const LongRect r = RectObjetSuivi(depart[static_cast<size_t>(i)], edges, dx, dy);
      ops.deplaceObjet(staff, staff, i, &r);
      bouge = bouge || dx != 0 || dy != 0;
      if (ops.dessineObjetSuivi != nullptr) ops.dessineObjetSuivi(&r, angle);
    }
    const bool miroir = SetDessinMiroir(false);
    RedrawScoreArea(doc, &zone);
    SetDessinMiroir(miroir);
  }
  if (bouge) RangeObjetsSousPortees(doc, staff, ops);
  EngineActiveDocument(doc, nullptr);
  return bouge;
}
