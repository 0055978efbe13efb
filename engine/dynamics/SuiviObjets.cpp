/*
 * Runs the mouse drags that move or resize rectangles and objects on the score. The two handle
 * drags wait for real movement in AttendDebutSuivi, show an inverted outline while the button is
 * down and hand the final rectangle back to the caller. AppliqueRectObjets turns offsets or
 * factors into new rectangles for the selected objects, and the handle drag reuses it to draw
 * their outlines without storing anything. The two object drags change the objects while the mouse
 * moves, through callbacks in an ops table, and once the button is up they hand objects that have
 * left their staff to the staff beneath them.
 */
#include "engine/dynamics/Dynamics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/utils/EngineUtils.h"
#include "engine/drawing/CadreSelection.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RectsPortees.h"
#include "engine/layout/Zoom.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// Borders count as part of both rectangles: a right edge at 10 meets a left edge at 10. An object
// that only touches its staff therefore stays with it.
bool Rencontre(const LongRect& a, const LongRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Gives -1 for a null or emptied handle, so callers can pass the result on without testing the
// staff first.
int16_t IndexPortee(PorteeHandle staff) { return staff != nullptr && *staff != nullptr ? (*staff)->index : -1; }

// The score point under the mouse, turned back by the angle around the centre of `autour`.
PointPartition PointSouris(DocumentPartition* doc, Point souris, int16_t angle, const LongRect& autour) {
  // The raw window point is the fallback when the conversion to score coordinates fails, so the
  // caller gets a position either way.
  PointPartition p{souris.h, souris.v};
  PointPartition s{};
  if (PointToScorePosition32(doc, PackePointFenetre(souris.h, souris.v), &s, false)) p = s;
  if (angle != 0) {
    // The angle is in degrees and is negated to undo the object's rotation. With an angle of 90, a
    // mouse move of (0, 10) becomes (10, 0), so the drag is expressed in the object's own
    // unrotated axes.
    const double a = -angle * 3.14159265358979323846 / 180.0;
    const double cx = (autour.left + autour.right) / 2.0, cy = (autour.top + autour.bottom) / 2.0;
    const double x = p.x - cx, y = p.y - cy;
    p.x = static_cast<int32_t>(std::lround(cx + x * std::cos(a) - y * std::sin(a)));
    p.y = static_cast<int32_t>(std::lround(cy + x * std::sin(a) + y * std::cos(a)));
  }
  return p;
}

// Optional replacement for TickCount, read through Ticks by the wait at the start of a drag. It is
// null by default and goes back to null on a reset of the engine state layer.
uint32_t (*gHorloge)() = nullptr;
uint32_t Ticks() { return gHorloge != nullptr ? gHorloge() : TickCount(); }
void ResetHorlogeSuivi() { gHorloge = nullptr; }
[[maybe_unused]] const bool kHorlogeSuiviReset = RegisterStateReset(StateLayer::kEngine, ResetHorlogeSuivi);

// The outline drawn inverted: drawn twice it is gone.
void InverseContour(const Rect& r) {
  // FrameRect draws with the current pen, so the pen is normalised first to get a plain outline,
  // and again afterwards so that the inverting mode does not leak into later drawing.
  PenNormal();
  PenMode(kModePatXor);
  FrameRect(&r);
  PenNormal();
}

// Rect fields hold 16 bits, so a larger value is pinned to the limit instead of wrapping: 40000
// gives 32767, where a bare cast would give -25536.
int16_t Borne16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// The preview drawn at the page zoom in page view when asked, the zoom restored afterwards.
void Apercu(DocumentPartition* doc, bool pageZoom, ApercuRectSuivi preview, void* data, const Rect& r) {
  if (preview == nullptr) return;
  const bool page = pageZoom && doc != nullptr && doc->currentScore != nullptr && IsVueMode1(doc->currentScore);
  // The resolution is 72 times the document scale, rounded: a scale of 1.5 gives 108. The value
  // returned here is the one put back after the preview has drawn.
  const int16_t avant = page ? SetZoomResolution(static_cast<int16_t>(std::lround(GetEchelleDocument(doc) * 72))) : 0;
  preview(data, &r);
  if (page) SetZoomResolution(avant);
}

// Shows the cursor and waits for the drag to start: the pointer off the press point, or 30
// ticks held. False when the button went up first; else the press point, the pointer and the
// score area out.
bool AttendDebutSuivi(DocumentPartition* doc, int16_t curseur, Point* depart, Point* souris, Rect* zone) {
  SetCurseurNum(curseur);
  GetMouse(depart);
  *souris = *depart;
  const uint32_t t0 = Ticks();
  while (StillDownWait(souris)) {
    // Movement by a single pixel is enough. The tick difference is unsigned, so it stays right
    // even if the counter wraps during the wait.
    if (souris->h != depart->h || souris->v != depart->v || Ticks() - t0 >= 30) {
      ZonePartition(doc, 0, zone);
      return true;
    }
  }
  // Moved and released before the loop looked.
  if (PositionRelachement(souris) && (souris->h != depart->h || souris->v != depart->v)) {
    ZonePartition(doc, 0, zone);
    return true;
  }
  // A plain click ends here with the zone left unset, so callers must not use it after a false
  // result.
  return false;
}

struct ApercuObjets {
  const OpsRectObjets* ops;
  float fx, fy;
  int32_t edges;
};

}  // namespace

void InstalleHorlogeSuivi(uint32_t (*ticks)()) { gHorloge = ticks; }

// Moves the whole rectangle with the mouse, keeping its size. The outline is inverted on and off
// around each step, and the rectangle is written back once the button is up. The result is false
// when the drag never started or ended where it began.
bool SuitPoigneeRect(DocumentPartition* doc, Rect* rect, bool pageZoom, ApercuRectSuivi preview, void* data,
                     bool scrollHorizontal, bool scrollVertical, const Rect* clip) {
  if (doc == nullptr || rect == nullptr) return false;
  Point depart{}, souris{};
  Rect zone{};
  if (!AttendDebutSuivi(doc, 7, &depart, &souris, &zone)) return false;
  const Rect debut = *rect;
  // The pointer is free to move the rectangle inside this area. Outside it, scrolling is tried
  // first. A clip narrows the area but not the zone that is redrawn.
  Rect limite = zone;
  if (clip != nullptr) SectRect(&zone, clip, &limite);
  Rect r = debut;
  Point avant = depart;
  bool montre = false;
  // One step of the drag. The old outline must be inverted away before r changes or the area is
  // redrawn, because only a second drawing at the same place removes it.
  auto pas = [&](Point p) {
    if (montre) InverseContour(r);
    montre = false;
    // When the automatic scroll returns nonzero, neither r nor avant is updated. A pointer held
    // still outside the area then keeps differing from avant, so the loop below goes on calling
    // this step and the scroll continues.
    if (PtInRect(p, &limite) ||
        DefilementAutomatique(doc, PackePointFenetre(p.h, p.v), scrollHorizontal ? 1 : 0, scrollVertical ? 1 : 0) == 0) {
      OffsetRect(&r, static_cast<int16_t>(p.h - avant.h), static_cast<int16_t>(p.v - avant.v));
      avant = p;
    }
    if (preview != nullptr) {
      RedrawScoreArea(doc, &zone);
      Apercu(doc, pageZoom, preview, data, r);
    }
    InverseContour(r);
    montre = true;
    EngineIdleLecture();
  };
  pas(souris);
  for (bool fin = false; StillDownOuRelachement(&souris, &fin);) {
    if (souris.h == avant.h && souris.v == avant.v) continue;
    pas(souris);
  }
  if (montre) InverseContour(r);
  *rect = r;
  // OffsetRect never alters the size, so comparing the top-left corner is enough to detect a move.
  return r.left != debut.left || r.top != debut.top;
}

// Walks the selected objects of every staff, works out a new rectangle for each and passes it to
// ops.setRect. The low four bits of mode name the edges concerned; kEchelleRectObjets switches
// from offsets to factors. Returns true when at least one rectangle came out different.
bool AppliqueRectObjets(int32_t mode, DocumentPartition* doc, int32_t dx, int32_t dy, const OpsRectObjets& ops,
                        float xFactor, float yFactor) {
  if (doc == nullptr || doc->currentScore == nullptr || ops.getRect == nullptr || ops.setRect == nullptr ||
      ops.iteration == nullptr)
    return false;
  PartitionHandle score = doc->currentScore;
  const int32_t bords = mode & 0x0F;
  bool change = false;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    bool choisi = false;
    for (int32_t i = 0; ops.iteration(staff, i, &choisi); ++i) {
      if (!choisi) continue;
      LongRect r{};
      ops.getRect(staff, i, &r);
      const LongRect avant = r;
      if (bords == 0) {
        r.left -= dx;
        r.right -= dx;
        r.top -= dy;
        r.bottom -= dy;
      } else if ((mode & kEchelleRectObjets) != 0) {
        // Scaling keeps the edge opposite the dragged one fixed and ignores dx and dy. For left
        // 100 and right 200 with a factor of 1.5, dragging the right edge gives right 250, while
        // dragging the left edge gives left 50.
        const double w = static_cast<double>(r.right) - r.left, h = static_cast<double>(r.bottom) - r.top;
        if (bords & kBordDroit) r.right = r.left + static_cast<int32_t>(std::lround(w * xFactor));
        else if (bords & kBordGauche) r.left = r.right - static_cast<int32_t>(std::lround(w * xFactor));
        if (bords & kBordBas) r.bottom = r.top + static_cast<int32_t>(std::lround(h * yFactor));
        else if (bords & kBordHaut) r.top = r.bottom - static_cast<int32_t>(std::lround(h * yFactor));
      } else {
        if (bords & kBordDroit) r.right += dx;
        if (bords & kBordGauche) r.left += dx;
        if (bords & kBordBas) r.bottom += dy;
        if (bords & kBordHaut) r.top += dy;
      }
      // An unchanged rectangle causes no setRect call and does not count as a change.
      if (r.left == avant.left && r.right == avant.right && r.top == avant.top && r.bottom == avant.bottom) continue;
      const bool page = IsVueMode1(score);
      // The page zoom covers only the setRect call. The test is repeated for each object and the
      // former resolution returns before the next one is read.
      const int16_t zoom = page ? SetZoomResolution(static_cast<int16_t>(std::lround(GetEchelleDocument(doc) * 72))) : 0;
      ops.setRect(staff, i, &r);
      if (page) SetZoomResolution(zoom);
      change = true;
    }
  }
  return change;
}

namespace {

// The selected objects shown as outlines scaled as the dragged rectangle is.
void ContourObjet(PorteeHandle staff, int32_t, const LongRect* r) {
  // Stands in for setRect in the preview: it draws the computed rectangle instead of storing it.
  // The document is reached through the staff, since the callback receives no document.
  if (r == nullptr || staff == nullptr || *staff == nullptr || (*staff)->score == nullptr) return;
  Rect c{};
  if (GetSymbolRectOnStaff((*(*staff)->score)->document, staff, r, &c)) InverseContour(c);
}

}  // namespace

// Resizes a rectangle by the edges given, redrawing the score area at each step and showing either
// the caller's preview or scaled outlines of the selected objects. Only the rectangle is written
// back here; the objects' records are not changed by the built-in outlines.
bool SuitPoigneeObjets(DocumentPartition* doc, Rect* rect, int32_t edges, bool horizontal, bool vertical,
                       ApercuRectSuivi preview, void* data, const OpsRectObjets* ops) {
  if (doc == nullptr || rect == nullptr) return false;
  Point depart{}, souris{};
  Rect zone{};
  if (!AttendDebutSuivi(doc, CurseurPoignee(static_cast<int16_t>(edges)), &depart, &souris, &zone)) return false;
  const Rect debut = *rect;
  Rect r = debut;
  bool montre = false;
  // Works from the starting rectangle and the press point, so rounding and limits do not build up
  // from step to step. The dragged edge stops 3 short of the opposite one: with left 10 and right
  // 50, pulling the left edge by 60 gives 47, not 70.
  auto place = [&](Point p) {
    const int32_t dh = horizontal ? p.h - depart.h : 0, dv = vertical ? p.v - depart.v : 0;
    Rect n = debut;
    if (edges & kBordGauche) n.left = Borne16(std::min<int32_t>(debut.left + dh, debut.right - 3));
    else if (edges & kBordDroit) n.right = Borne16(std::max<int32_t>(debut.right + dh, debut.left + 3));
    if (edges & kBordHaut) n.top = Borne16(std::min<int32_t>(debut.top + dv, debut.bottom - 3));
    else if (edges & kBordBas) n.bottom = Borne16(std::max<int32_t>(debut.bottom + dv, debut.top + 3));
    return n;
  };
  auto montreObjets = [&](const Rect& n) {
    if (preview != nullptr) {
      preview(data, &n);
      return;
    }
    if (ops == nullptr || ops->getRect == nullptr || ops->iteration == nullptr) return;
    // Each selected object drawn scaled as the rectangle is, its record left alone.
    const float fx = static_cast<float>(n.right - n.left) / static_cast<float>(std::max(1, debut.right - debut.left));
    const float fy = static_cast<float>(n.bottom - n.top) / static_cast<float>(std::max(1, debut.bottom - debut.top));
    const OpsRectObjets contours{ops->getRect, ContourObjet, ops->iteration};
    AppliqueRectObjets(kEchelleRectObjets | (edges & 0x0F), doc, 0, 0, contours, fx, fy);
  };
  auto pas = [&](Point p) {
    const Rect n = place(p);
    // The first call has nothing on screen yet and must draw even if the rectangle has not
    // changed; later calls skip an identical result to avoid needless redraws.
    if (montre && n.left == r.left && n.right == r.right && n.top == r.top && n.bottom == r.bottom) return;
    if (montre) InverseContour(r);
    // The object outlines are not inverted a second time, so the next step depends on this redraw
    // to clear them before it draws new ones.
    RedrawScoreArea(doc, &zone);
    r = n;
    montreObjets(r);
    InverseContour(r);
    montre = true;
    EngineIdleLecture();
  };
  pas(souris);
  for (bool fin = false; StillDownOuRelachement(&souris, &fin);) pas(souris);
  if (montre) InverseContour(r);
  *rect = r;
  return r.left != debut.left || r.right != debut.right || r.top != debut.top || r.bottom != debut.bottom;
}

// Computes one object's rectangle from its position at the start of the drag and the total
// displacement. No edge means a plain move. Otherwise the dragged edge stays at least 1 away from
// the opposite one: left 10, right 50 and dx 60 give left 49.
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

// Hands objects lying wholly outside their staff to the staff found at their top-left corner, and
// returns how many were moved. An object with no other staff at that point stays where it is.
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
      // Moving an object can change the list being walked, so the scan stops here and starts again
      // with a fresh count. The limit of 100000 moves guarantees an end even if the callbacks
      // never settle.
      ops.deplaceObjet(staff, (*score)->staves[k], i, &r);
      ++deplaces;
      encore = deplaces < 100000;
      break;
    }
  }
  return deplaces;
}

// Selects the object at index alone, then moves or resizes the selection directly in the score as
// the mouse moves. The undo step is recorded before the selection or any rectangle is touched, so
// that it precedes every change made here.
bool SuitDeplacementObjets(DocumentPartition* doc, int32_t edges, int16_t angle, PorteeHandle staff, int32_t index,
                           int16_t undoLabel, const OpsObjetsSuivis& ops) {
  if (doc == nullptr || staff == nullptr || ops.nbObjets == nullptr || ops.getRectObjet == nullptr ||
      ops.deplaceObjet == nullptr || ops.selectionneObjet == nullptr || ops.objetSelectionne == nullptr)
    return false;
  const int32_t nb = ops.nbObjets(staff);
  if (index < 0 || index >= nb) return false;
  EngineRememberUndoStepForPart(staff, undoLabel);
  for (int32_t i = 0; i < nb; ++i) ops.selectionneObjet(staff, i, i == index);
  // Starting rectangles are kept for the whole drag, and each step applies the total displacement
  // to them. Applying it to the current rectangles would add up earlier steps.
  std::vector<LongRect> depart(static_cast<size_t>(nb));
  for (int32_t i = 0; i < nb; ++i) ops.getRectObjet(staff, i, &depart[static_cast<size_t>(i)]);
  Point souris{};
  GetMouse(&souris);
  // The press point and later points are turned around the same centre, that of the starting
  // rectangle. A centre that followed the object would distort the difference between them.
  const PointPartition debut = PointSouris(doc, souris, angle, depart[static_cast<size_t>(index)]);
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  Point avant = souris;
  bool bouge = false;
  for (bool fin = false; StillDownOuRelachement(&souris, &fin);) {
    if (souris.h == avant.h && souris.v == avant.v) continue;
    avant = souris;
    const PointPartition p = PointSouris(doc, souris, angle, depart[static_cast<size_t>(index)]);
    const int32_t dx = p.x - debut.x, dy = p.y - debut.y;
    // The count is read again at each step and capped at nb, because depart has no entry for
    // objects added since the drag began.
    for (int32_t i = std::min(nb, ops.nbObjets(staff)) - 1; i >= 0; --i) {
      bool choisi = false;
      if (!ops.objetSelectionne(staff, i, &choisi) || !choisi) continue;
      const LongRect r = RectObjetSuivi(depart[static_cast<size_t>(i)], edges, dx, dy);
      // Source and destination are the same staff during the drag, so only the rectangle is meant
      // to change. The move to another staff waits until the button is up, which keeps the indexes
      // in step with depart.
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

namespace {

// The object at `index` of `staff` moved to the staff under its rectangle's top-left corner
// when its rectangle no longer meets its own staff's; where it is out.
void RangeObjetGlisse(DocumentPartition* doc, PorteeHandle staff, int16_t index, void* data, OpsGlisseObjet* ops) {
  // The results start out as the original staff and index, so each early return below reports an
  // object that stayed in place.
  ops->staffFinal = staff;
  ops->indexFinal = index;
  PartitionHandle score = doc->currentScore;
  if (ops->getRect == nullptr || ops->changePortee == nullptr || score == nullptr) return;
  LongRect r{}, portee{};
  ops->getRect(doc, staff, index, &r);
  GetRectPorteeOuVoisine(doc, IndexPortee(staff), &portee);
  if (Rencontre(r, portee)) return;
  const int16_t k = GetIndexPorteeAtPoint(doc, nullptr, r.left, r.top, false);
  if (k < 0 || k >= (*score)->staffCount || (*score)->staves[k] == staff) return;
  // A negative result from changePortee means that no transfer took place, and the original staff
  // and index then stand. Otherwise it is the object's index in its new staff, which may differ
  // from the old one.
  const int16_t n = ops->changePortee(data, staff, (*score)->staves[k], index);
  if (n < 0) return;
  ops->staffFinal = (*score)->staves[k];
  ops->indexFinal = n;
}

}  // namespace

// Leaves the actual move to the callback, which receives the press point and the current point,
// hence the total displacement and not the last step. The final staff and index come back in ops,
// set even when the drag is refused.
bool SuitGlisseObjet(DocumentPartition* doc, Point start, PorteeHandle staff, int16_t index, int16_t angle,
                     int16_t cursor, RappelGlisseObjet move, void* data, OpsGlisseObjet* ops) {
  if (ops != nullptr) {
    ops->staffFinal = staff;
    ops->indexFinal = index;
  }
  if (doc == nullptr || staff == nullptr) return false;
  SetCurseurNum(cursor != 0 ? cursor : 7);
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  auto cadre = [&](PorteeHandle s, int16_t i) {
    if (ops == nullptr || ops->getRect == nullptr) return;
    LongRect r{};
    ops->getRect(doc, s, i, &r);
    AfficheCadreObjet(doc, &r, nullptr, nullptr, 0, angle);
  };
  Point last = start, p{};
  bool moved = false;
  for (bool fin = false; StillDownOuRelachement(&p, &fin);) {
    if (p.h == last.h && p.v == last.v) continue;
    last = p;
    // Stays true even if the pointer returns to its starting point, because the callback has
    // already run.
    moved = true;
    if (move != nullptr) move(data, staff, start, p);
    const bool miroir = SetDessinMiroir(false);
    RedrawScoreArea(doc, &zone);
    SetDessinMiroir(miroir);
    cadre(staff, index);
    EngineIdleLecture();
  }
  if (moved && ops != nullptr) {
    RangeObjetGlisse(doc, staff, index, data, ops);
    // The frame on screen was drawn for the old staff and index, so a change of staff needs one
    // more redraw and a frame at the new place.
    if (ops->staffFinal != staff) {
      RedrawScoreArea(doc, &zone);
      cadre(ops->staffFinal, ops->indexFinal);
    }
  }
  return moved;
}
