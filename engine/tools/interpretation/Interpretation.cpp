/*
 * Shows how a staff is performed and lets the mouse change it, in one of two displays chosen by
 * the staff's outputMode: velocity bars, or the played span of each note. Drawing walks the events
 * from the first visible one, adding up durations to get each start. A drag goes the other way: it
 * finds the event under the pointer, turns the position into a velocity, offset or length, stores
 * it in the event record and redraws on each move. Both directions share the small conversion
 * functions between ticks and the stored units, so they must stay inverses of each other.
 */
#include "engine/tools/interpretation/Interpretation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/editing/Editing.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/DecalageX.h"
#include "engine/layout/EvenementsAuX.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GeometrieVue.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/tools/fit/FigeNuances.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

constexpr int32_t kNoire = 40320;
constexpr int16_t kCouleurVelocite = 11;
constexpr int16_t kCouleurAccord = 35;
constexpr int16_t kCouleurFin = 235;

// Null when the staff has no event block; both public entry points test this before the events are
// indexed.
EvenementRecord* Evs(PorteeHandle staff) {
  return (*staff)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*staff)->events) : nullptr;
}

// Drawing coordinates are 16 bits wide. Without the clamp, a point far outside the view would wrap
// round and land back inside it.
int16_t Court(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

void Ligne(int32_t x, int32_t y0, int32_t y1) {
  MoveTo(Court(x), Court(y0));
  LineTo(Court(x), Court(y1));
}

// The drawing area over the staff: its stored height below its top plus the offset; outside
// the page view its left edge clears the staff headers.
Rect ZoneInterpretation(PartitionHandle score, PorteeHandle staff, const Rect* r, int32_t decalageV) {
  Rect z = *r;
  z.top = Court(r->top + decalageV);
  z.bottom = Court(z.top + (*staff)->staffHeight);
  if (!IsVueMode1(score)) z.left = Court(z.left + MargePartition() + (*score)->widestHeader);
  return z;
}

// Draws two bars per event, rising from the bottom on a scale of 128: velocity 64 in an area 80
// high gives a bar of 40. The right bar has the staff's dynamics applied; the left one is the
// highest stored velocity from this event to the end of its chord.
void DessineVelocites(PartitionHandle score, PorteeHandle staff, const Rect& z, int32_t n, int32_t debut, int32_t x0) {
  const int32_t hauteur = z.bottom - z.top;
  const EvenementRecord* ev = Evs(staff);
  const int32_t nb = (*staff)->eventCount;
  while (n < nb) {
    const int32_t x = z.left + GetXOfTemps(score, debut) + GetDecalageXSymbole(score, staff, n) - x0;
    // Starts only grow along the staff, so drawing stops at the first event past the right edge.
    if (x > z.right) break;
    if (ev[n].pitch < 0) {
      while (n + 1 < nb && (ev[n].flags & EvtChaine)) ++n;
      // n now stands on the last event of the chain, whose duration moves the time on once for the
      // whole chain.
      debut += ev[n].duration;
      ++n;
      continue;
    }
    SetPenSizeAndColor(2, 2, 72, kCouleurVelocite);
    const int32_t jouee = AppliqueNuanceVelocite(staff, ev[n].velocity, GetPositionDansMesure(score, debut, false));
    Ligne(x + DocToScreen(2), z.bottom, z.bottom - jouee * hauteur / 128);
    int32_t haute = ev[n].velocity;
    for (int32_t k = n; k + 1 < nb && (ev[k].flags & EvtChaine); ++k)
      if (ev[k + 1].pitch >= 0) haute = std::max<int32_t>(haute, ev[k + 1].velocity);
    SetPenSizeAndColor(2, 2, 72, kCouleurAccord);
    Ligne(x, z.bottom, z.bottom - haute * hauteur / 128);
    // EvtChaine ties an event to the next one at the same start, so time advances only after the
    // last of the chord.
    if (!(ev[n].flags & EvtChaine)) debut += ev[n].duration;
    ++n;
  }
}

// Draws each note as two gradient bars at its own height: one between the written and the played
// start, one over the played length, closed by an end mark. Rests draw nothing but still advance
// the time.
void DessineJeu(DocumentPartition* doc, PartitionHandle score, PorteeHandle staff, const Rect& z, int32_t n,
                int32_t debut, int32_t x0) {
  const EvenementRecord* ev = Evs(staff);
  const int32_t nb = (*staff)->eventCount;
  const int32_t haut = MulDivRound(4, GetZoomResolution(), 72);
  const RGBColor a0{0x5700, 0xFF00, 0x8100}, a1{0x2800, 0xC900, 0x2200};
  const RGBColor b0{0x0B00, 0x0C00, 0xE300}, b1{0x8600, 0xD000, 0xCF00};
  for (; n < nb; ++n) {
    const int32_t decal = GetDecalageXSymbole(score, staff, n);
    const int32_t x = z.left + GetXOfTemps(score, debut) + decal - x0;
    if (x > z.right) break;
    if (ev[n].pitch >= 0) {
      int32_t sx = 0, sy = 0;
      GetXEtendueSymbole(staff, n, &sx, &sy);
      PositionPortee pos{};
      PointToStaffTime(doc, sx + 0, sy, &pos, nullptr);
      const int32_t jd = DebutJoue(ev[n], debut);
      // The end is placed 2 ticks early; the hit test in ClicInterpretationPortee subtracts the
      // same 2, so the mark is grabbed where it is drawn.
      const int32_t jf = jd + LongueurJouee(ev[n]) - 2;
      const int32_t xd = z.left + GetXOfTemps(score, jd) + decal - x0;
      const int32_t xf = z.left + GetXOfTemps(score, jf) + decal - x0;
      // A negative offset puts the played start left of the written one, so the edges are sorted
      // to keep the rectangle from being inverted.
      const Rect avance{Court(pos.y), Court(std::min(x, xd)), Court(pos.y + haut), Court(std::max(x, xd))};
      DegradeHorizontal(&avance, &a0, &a1);
      const Rect joue{Court(pos.y), Court(xd), Court(pos.y + haut), Court(xf)};
      DegradeHorizontal(&joue, &b0, &b1);
      SetPenSizeAndColor(2, 2, 72, kCouleurFin);
      Ligne(xf, pos.y - 2, pos.y + haut + 2);
    }
    if (!(ev[n].flags & EvtChaine)) debut += ev[n].duration;
  }
}

// The value box beside the pointer, kept inside the score area.
void DessineValeur(DocumentPartition* doc, Point souris, const char* texte) {
  // The box is 48 wide and 14 high, above and to the right of the pointer. The left and top edges
  // are corrected last, so they win when the zone is smaller than the box.
  Rect b{Court(souris.v - 24 - 14), Court(souris.h + 24), Court(souris.v - 24), Court(souris.h + 24 + 48)};
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  if (b.right > zone.right) OffsetRect(&b, Court(zone.right - b.right), 0);
  if (b.left < zone.left) OffsetRect(&b, Court(zone.left - b.left), 0);
  if (b.top < zone.top) OffsetRect(&b, 0, Court(zone.top - b.top));
  if (b.bottom > zone.bottom) OffsetRect(&b, 0, Court(zone.bottom - b.bottom));
  RGBColor fond{};
  GetPaletteColor(3, &fond);
  RGBBackColor(&fond);
  EraseRect(&b);
  PenNormal();
  ForeColor(kBlackColor);
  FrameRect(&b);
  TextFont(3);
  TextSize(9);
  MoveToDrawCString(Court((b.left + b.right - CStringWidth(texte)) / 2), Court(b.bottom - 3), texte);
  BackColor(kWhiteColor);
}

}  // namespace

// y grows downwards, so the bottom gives 0: from 100 to 180, a pointer at 140 gives 40 * 128 / 80
// = 64. The top would give 128 and is held to 127. An area without height cannot be divided by and
// gives one extreme or the other.
int32_t VelociteAuPoint(int32_t haut, int32_t bas, int32_t v) {
  if (bas <= haut) return v < haut ? 127 : 0;
  return std::clamp<int32_t>((bas - v) * 128 / (bas - haut), 0, 127);
}

// The offset's fraction is dropped; 64 units move the start by 10080 ticks, a quarter of a beat.
int32_t DebutJoue(const EvenementRecord& e, int32_t debut) {
  return debut + static_cast<int32_t>(e.startDelay) * kNoire / 256;
}

// The product is taken in 64 bits because PressionAuTemps lets the percentage reach 1000000.
int32_t LongueurJouee(const EvenementRecord& e) {
  return static_cast<int32_t>(static_cast<int64_t>(static_cast<int32_t>(e.playedLength)) * e.duration / 100);
}

// Inverse of DebutJoue, rounded to a whole unit of 157.5 ticks: 10080 ticks after the written
// start gives 64.
float DecalageAuTemps(int32_t t, int32_t debut) { return static_cast<float>(MulDivRound(t - debut, 256, kNoire)); }

// The length is measured from the played start, not the written one: for an eighth of 20160
// delayed by 64 units (10080 ticks), an end at the written end gives 50 percent. An end at or
// before the played start gives 1.
float PressionAuTemps(const EvenementRecord& e, int32_t t, int32_t debut) {
  if (e.duration <= 0) return 1.0f;  // no length to measure against
  const int32_t d = MulDivRound(static_cast<int32_t>(e.startDelay), kNoire, 256);
  const int64_t p = static_cast<int64_t>(t - debut - d) * 100 / e.duration;
  return p <= 0 ? 1.0f : static_cast<float>(std::min<int64_t>(p, 1000000));
}

void DessineInterpretationPortee(PartitionHandle score, PorteeHandle staff, const Rect* rectPortee,
                                 int32_t decalageV, int32_t premierTemps) {
  if (score == nullptr || staff == nullptr || rectPortee == nullptr) return;
  const int32_t mode = (*staff)->outputMode;
  if ((mode != InterpretationVelocites && mode != InterpretationJeu) || (*staff)->kind == TypePorteePianoRoll ||
      (*staff)->eventCount <= 0 || Evs(staff) == nullptr)
    return;
  const Rect z = ZoneInterpretation(score, staff, rectPortee, decalageV);
  // ClipRect replaces the port's clip, so the old one is saved here and restored after drawing.
  RgnHandle avant = NewRgn();
  GetClip(avant);
  ClipRect(&z);
  const int32_t n = std::max<int32_t>(GetEvenementAtTemps2(staff, premierTemps), 0);
  // Times are added up from this event's own start, while x0 places premierTemps at the left edge;
  // what falls before it is clipped.
  const int32_t debut = GetDebutEvenement(staff, n);
  const int32_t x0 = GetXOfTempsEx(score, premierTemps);
  if (mode == InterpretationVelocites)
    DessineVelocites(score, staff, z, n, debut, x0);
  else
    DessineJeu((*score)->document, score, staff, z, n, debut, x0);
  PenNormal();
  ForeColor(kBlackColor);
  SetClip(avant);
  DisposeRgn(avant);
}

bool ClicInterpretationPortee(DocumentPartition* doc, int32_t pointFenetre, PointPartition pointPartition) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return false;
  const Point clic{static_cast<int16_t>(pointFenetre >> 16), static_cast<int16_t>(pointFenetre & 0xFFFF)};
  const int16_t i = GetIndexPorteeAtPoint(doc, &clic, pointPartition.x, pointPartition.y, false);
  if (i < 0 || i >= (*score)->staffCount) return false;
  PorteeHandle staff = (*score)->staves[i];
  const int32_t mode = (*staff)->outputMode;
  if ((mode != InterpretationVelocites && mode != InterpretationJeu) || Evs(staff) == nullptr) return false;
  int32_t cible = -1, prise = 0, decalagePrise = 0;  // prise: 1 start, 2 end
  // Only this display needs a handle under the pointer; with velocities, a press anywhere on the
  // staff starts the drag.
  if (mode == InterpretationJeu) {
    const int32_t marge = PointsToViewUnits(score, 4);
    for (int32_t n = 0; n < (*staff)->eventCount && cible < 0; ++n) {
      const EvenementRecord& e = Evs(staff)[n];
      if (e.pitch < 0) continue;
      int32_t sx = 0, sy = 0;
      GetXEtendueSymbole(staff, n, &sx, &sy);
      if (std::abs(sy - pointPartition.y) > marge) continue;
      const int32_t debut = GetDebutEvenement(staff, n);
      const int32_t decal = GetDecalageXSymbole(score, staff, n);
      const int32_t xd = TimeToPixel(score, DebutJoue(e, debut)) + decal;
      const int32_t xf = TimeToPixel(score, DebutJoue(e, debut) + LongueurJouee(e) - 2) + decal;
      // The end is tested first and with a wider reach, so a short note can still be stretched;
      // elsewhere on the bar the start is taken. The gap between pointer and handle is kept so
      // that the handle does not jump on the first move.
      if (std::abs(pointPartition.x - xf) <= PointsToViewUnits(score, 8)) {
        prise = 2;
        decalagePrise = pointPartition.x - xf;
      } else if (pointPartition.x >= xd - marge && pointPartition.x <= xf) {
        prise = 1;
        decalagePrise = pointPartition.x - xd;
      }
      if (prise != 0) cible = n;
    }
    if (cible < 0) return false;
  }
  // Recorded after the hit test and before the first change, so a click that misses leaves no undo
  // step.
  EngineRememberUndoStepForPart(staff, 19);
  EngineMarkPartSungDirty(staff);
  // The impossible earlier position makes the first pass count as a move, so a click without
  // dragging already sets the value.
  Point souris{}, avant{-32768, -32768};
  while (StillDownWait(&souris)) {
    if (souris.h == avant.h && souris.v == avant.v) continue;
    avant = souris;
    const Point sp = PointPorteeFenetre(doc, staff, PackePointFenetre(souris.h, souris.v));
    DefilementAutomatique(doc, PackePointFenetre(souris.h, souris.v), 1, 1);
    char texte[32] = "";
    if (mode == InterpretationVelocites) {
      const int32_t haut = (*staff)->baseLine - (*staff)->staffHeight;
      const int32_t v = VelociteAuPoint(haut, (*staff)->baseLine, sp.v);
      int32_t n = GetEvenementProcheX(staff, PixelToBarIndex(score, sp.h), sp.h, sp.v, 1);
      // From the nearest event, the search goes back over rests and chained events to the head of
      // a chord, or on to event 1 when it ends on a rest at index 0. The whole chord then gets the
      // same velocity.
      if (n >= 0 && n < (*staff)->eventCount) {
        const EvenementRecord* ev = Evs(staff);
        while (n > 0 && ((ev[n - 1].flags & EvtChaine) || ev[n].pitch < 0)) --n;
        while (n == 0 && ev[n].pitch < 0 && n + 1 < (*staff)->eventCount) ++n;
        SetVelociteEvenement(staff, n, v);
        while (n + 1 < (*staff)->eventCount && (Evs(staff)[n].flags & EvtChaine)) SetVelociteEvenement(staff, ++n, v);
      }
      LibereTamponsPortees(score);
      std::snprintf(texte, sizeof texte, "%d", v);
    } else {
      EvenementRecord& e = Evs(staff)[cible];
      const int32_t debut = GetDebutEvenement(staff, cible);
      // Takes off the grab gap and the symbol's shift that the hit test included, so a pointer
      // that has not moved gives back the handle's time.
      const int32_t t = PixelToTime(score, sp.h - decalagePrise - GetDecalageXSymbole(score, staff, cible));
      // Moving the start leaves the percentage alone, so the played end moves with it; dragging
      // the end changes only the length.
      if (prise == 1) {
        e.startDelay = DecalageAuTemps(t, debut);
        std::snprintf(texte, sizeof texte, "D:%.0f", static_cast<double>(e.startDelay));
      } else {
        e.playedLength = PressionAuTemps(e, t, debut);
        std::snprintf(texte, sizeof texte, "P:%.0f%%", static_cast<double>(e.playedLength));
      }
    }
    // The box is drawn after the score, which would otherwise cover it; the redraw after the loop
    // removes the last box.
    RedessinePartition(doc, 0);
    DessineValeur(doc, souris, texte);
  }
  RedessinePartition(doc, 0);
  EngineActiveDocument(doc, staff);
  return true;
}
