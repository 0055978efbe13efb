/*
 * Computes where each note mark sits: GetPositionMarque turns a mark's origin, offsets and stem
 * rule into an anchor, and the placement routines choose a YOffset that makes this anchor clear
 * the staff lines, the note and its stem. Placement measures by calling the anchor code first,
 * then writes the correction back to the mark, so the two must agree on the sign of YOffset.
 * Results depend on the current zoom, which the score-wide pass and the line spacing helper set
 * and then restore. A drawing pass may bracket its calls with DebutMarquesEvenement and
 * FinMarquesEvenement, which share one stem length memo.
 */
#include "engine/markdrawing/DessinMarques.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Microtons.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"

namespace {

bool PorteeValidePos(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

PartitionHandle ScorePos(PorteeHandle staff) { return PorteeValidePos(staff) ? (*staff)->score : nullptr; }

EvenementRecord* EvtsPos(PorteeHandle staff) {
  return PorteeValidePos(staff) && (*staff)->events && *(*staff)->events ? reinterpret_cast<EvenementRecord*>(*(*staff)->events)
                                                                 : nullptr;
}

// Gives 0 when the event block is absent, whatever eventCount says, so the range tests on n also
// rule out reading a null block.
int32_t NbEvtsPos(PorteeHandle staff) { return EvtsPos(staff) != nullptr ? (*staff)->eventCount : 0; }

// A null event counts as stem up, which lets the anchor code run for a mark without an event.
bool HampeBasPos(const EvenementRecord* ev) { return ev != nullptr && (ev->flags & EvtHampeBas) != 0; }

// std::trunc and std::floor through an integer conversion within the int range (a call each
// on the baseline instruction set).
float TronqueF(float v) {
  // The cast drops the fraction toward zero, so -2.7 gives -2; values too large for int32_t, and
  // NaN, go to std::trunc.
  return std::fabs(v) < 2.0e9f ? static_cast<float>(static_cast<int32_t>(v)) : std::trunc(v);
}
long PlancherF(float v) {
  // Written as a negated comparison so that NaN also takes this branch instead of reaching the
  // integer cast.
  if (!(std::fabs(v) < 2.0e9f)) return static_cast<long>(std::floor(v));
  const long i = static_cast<long>(v);
  // The cast rounds toward zero, so a negative fraction needs one step down: -2.5 becomes -2,
  // which is greater than -2.5, hence -3.
  return static_cast<float>(i) > v ? i - 1 : i;
}

// Tenths of a point in the chosen units.
float DixiemesMarque(int32_t units, PartitionHandle score, int32_t v) {
  // View units are whole: the 5 added and the floored division by 10 round to the nearest unit, on
  // both sides of zero. A converted 24 gives 29, then 2; a converted -26 gives -21, then -((21 +
  // 9) / 10) = -3. Drawing units keep their fraction.
  if (units == kUnitesVue) {
    if (v == 0) return 0.0f;
    const int32_t u = PointsToViewUnits(score, v) + 5;
    return static_cast<float>(u >= 0 ? u / 10 : -((-u + 9) / 10));
  }
  return (DocToScreenF(static_cast<float>(v)) + 5.0f) * 0.1f;
}

// The stem length of the event whose marks a drawing pass places, found once for all of them.
struct MemoHampeMarques {
  // Values are accepted while actif is set and staff, event address, index and zoom all match. The
  // event is compared by pointer, so a copy of the same event misses the memo.
  bool actif = false;
  PorteeHandle staff = nullptr;
  const EvenementRecord* ev = nullptr;
  int32_t n = -1;
  int16_t zoom = 0;
  // Index 0 is for view units and 1 for drawing units; each is filled at its first request.
  bool connu[2] = {false, false};
  float valeur[2] = {0, 0};
};
MemoHampeMarques gMemoHampe;
// The variable exists for its initialiser, which registers the reset; the reset drops the staff
// and event pointers held by the memo.
[[maybe_unused]] const bool kPositionMarquesMemoHampeReset =
    RegisterStateReset(StateLayer::kEngine, [] { gMemoHampe = MemoHampeMarques{}; });

// Outside a Debut/Fin bracket, or for another event or zoom, the length is computed afresh and not
// stored. A null event has no stem: 0.
float LongueurHampeMarque(int32_t units, PorteeHandle staff, const EvenementRecord* ev, int32_t n) {
  if (ev == nullptr) return 0.0f;
  MemoHampeMarques& m = gMemoHampe;
  const int k = units == kUnitesVue ? 0 : 1;
  const bool memo = m.actif && m.staff == staff && m.ev == ev && m.n == n && m.zoom == GetZoomResolution();
  if (memo && m.connu[k]) return m.valeur[k];
  const float v = static_cast<float>(units == kUnitesVue ? GetLongueurHampeVue(staff, ev, n)
                                                         : GetLongueurHampeVue2Dessin(staff, ev, n));
  if (memo) {
    m.connu[k] = true;
    m.valeur[k] = v;
  }
  return v;
}

// The staff's line spacing in points at 100 % (6 on a normal staff).
float InterlignePointsPortee(PorteeHandle staff) {
  PartitionHandle score = ScorePos(staff);
  if (score == nullptr) return 6.0f;
  // The spacing is measured at the view's zoom and converted back to points. The caller's zoom is
  // put back before returning, since a drawing in progress relies on it.
  const int16_t avant = GetZoomResolution();
  SetZoomFromView(score);
  const float s = ScreenToDocF(InterligneEcranPortee(staff));
  SetZoomResolution(avant);
  return s > 0.0f ? s : 6.0f;
}

// The pointer returned points inside the handle's block, so it must be fetched again after
// anything that may move that block. Free slots and slots without marks give null.
MarqueRecord* MarquesDuSlot(const ObjetPortee* o) {
  return o != nullptr && !o->libre && o->marques != nullptr && *o->marques != nullptr
             ? reinterpret_cast<MarqueRecord*>(*o->marques)
             : nullptr;
}

// The tablature's anchor of the mark; the anchor unchanged without a tablature record.
void PlaceMarqueTablatureSlot(int32_t units, PorteeHandle staff, const EvenementRecord* ev, const MarqueRecord* m,
                          float* x, float* y) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || *part == nullptr || (*part)->ops.slots[OpTabPlaceMarque] == nullptr) return;
  // The tablature operation works on integers in place, so the fractions of x and y are dropped
  // here; with no operation the early return leaves them intact.
  int32_t ix = static_cast<int32_t>(*x), iy = static_cast<int32_t>(*y);
  (*part)->ops.slots[OpTabPlaceMarque](units, reinterpret_cast<intptr_t>(staff), reinterpret_cast<intptr_t>(ev),
                                       reinterpret_cast<intptr_t>(m), reinterpret_cast<intptr_t>(&ix),
                                       reinterpret_cast<intptr_t>(&iy), 0);
  *x = static_cast<float>(ix);
  *y = static_cast<float>(iy);
}

float YNoteVueMarque(PorteeHandle staff, int32_t n) { return static_cast<float>(GetYSymboleEcran(staff, n)); }

// The anchor's y from (0, yN) in view units, through the tablature on a tablature staff.
float YAncreMarque(PorteeHandle staff, const EvenementRecord* ev, int32_t n, const MarqueRecord* m, float yN) {
  float x = 0.0f, y = yN;
  GetPositionMarque(kUnitesVue, staff, ev, n, m, &x, &y);
  return y;
}

// The mark's top and bottom relative to its anchor, in the chosen units.
void EtendueVerticaleMarque(int32_t units, PorteeHandle staff, const MarqueRecord* mark, float* haut, float* bas) {
  // Measured with the anchor at (0, 0), so the edges are already offsets from it: the part above
  // the anchor is negative. Drawing units are reached through points.
  LongRect r{};
  GetRectMarque(staff, mark, 0, 0, &r, nullptr);
  *haut = static_cast<float>(r.top);
  *bas = static_cast<float>(r.bottom);
  if (units == kUnitesVue) return;
  PartitionHandle score = ScorePos(staff);
  *haut = DocToScreenF(static_cast<float>(ViewUnitsToPoints(score, r.top)));
  *bas = DocToScreenF(static_cast<float>(ViewUnitsToPoints(score, r.bottom)));
}

// The anchor y lies within a quarter spacing of a drawn line (positions -5 to 10), or of a
// ledger position beyond the drawn lines on the note's side of it: below the lowest for a mark
// above its note, above the highest for one below. Only the nearest position can be that close.
bool AncreSurLigne(PorteeHandle staff, float y, float yN, float R, float S) {
  // q counts line positions upward from the base line R. With R = 100 and S = 8, y = 83 gives q =
  // 2.125, so position 2 at y = 84; the distance 1 is under S / 4 = 2 and the anchor is on it. y =
  // 80 gives position 3 at 76, a distance of 4, which is rejected.
  const float q = (R - y) / S;
  // A zero spacing yields an infinity or NaN; it must be stopped before the conversion to an
  // integer index.
  if (!std::isfinite(q) || std::fabs(q) > 1e6f) return false;
  // A half-way anchor lies a half spacing from both positions: either rounding rejects it.
  const long i = PlancherF(q + 0.5f);
  // This range keeps i + 5 within the 16 entries of lineVisible that are read below.
  if (i < -5 || i > 10 || !(std::fabs(y - (R - static_cast<float>(i) * S)) < S / 4)) return false;
  const uint8_t* lignes = (*staff)->lineVisible;
  if (lignes[i + 5] != 0) return true;
  int32_t basse = 99, haute = -99;
  for (int32_t k = -5; k <= 10; ++k)
    if (lignes[k + 5] != 0) {
      basse = std::min(basse, k);
      haute = std::max(haute, k);
    }
  // With no line drawn at all the bounds keep their starting values 99 and -99, and no ledger
  // position can be deduced.
  if (basse > haute) return false;
  if (y < yN) return i < basse;
  if (y > yN) return i > haute;
  return false;
}

}  // namespace

void InitDecalagesMarque(PorteeHandle staff, const EvenementRecord* event, MarqueRecord* mark) {
  if (mark == nullptr) return;
  DecalagesDefautMarque(mark, HampeBasPos(event));
  // Offsets are scaled from a normal staff's 6-point spacing: 4 on a 9-point spacing becomes 6.
  // The cast drops any fraction toward zero.
  mark->YOffset = BorneDecalageMarque(static_cast<int32_t>(mark->YOffset * InterlignePointsPortee(staff) / 6.0f));
}

void InitMarque(PorteeHandle staff, const EvenementRecord* event, int32_t n, MarqueRecord* mark) {
  if (mark == nullptr) return;
  // The stem-dependent defaults are the fallback when the palette call returns false.
  if (!AppliqueDecalagesPalettesMarques(mark)) DecalagesDefautMarque(mark, HampeBasPos(event));
  mark->YOffset = BorneDecalageMarque(static_cast<int32_t>(mark->YOffset * InterlignePointsPortee(staff) / 6.0f));
  // Tested after scaling, so an offset of 1 on a 4-point spacing truncates to 0 and the mark is
  // still placed automatically.
  if (mark->YOffset != 0) {
    mark->LockedPosition = 1;
    return;
  }
  // Must be cleared before the call: PlaceMarqueAuto returns at once for a locked mark.
  mark->LockedPosition = 0;
  PlaceMarqueAuto(staff, event, n, mark);
}

void GetPositionMarque(int32_t units, PorteeHandle staff, const EvenementRecord* ev, int32_t n,
                       const MarqueRecord* mark, float* x, float* y) {
  if (!PorteeValidePos(staff) || mark == nullptr || x == nullptr || y == nullptr) return;
  PartitionHandle score = ScorePos(staff);
  const float S = InterligneEcranPortee(staff);
  const float W = LargeurTeteEcranPortee(staff);
  const float R = static_cast<float>(YBasePortee(staff));
  const bool bas = HampeBasPos(ev);
  // Kept because y is overwritten below, while the final clearance from the head still needs the
  // note's own height.
  const float yNote = *y;
  // From here g, h and l are tenths of a point, with a positive h meaning upward; DixiemesMarque
  // converts them at the end.
  int32_t g = 10 * mark->XOffset;
  int32_t h;
  // A local copy: turning the mark with the stem changes the origin used here and leaves the
  // record as stored.
  uint8_t o = mark->Origin;
  const bool relativePortee = (o & 0x80) != 0;
  // A mark without a twin keeps its shape when it changes side with the stem: a staff-relative
  // one stays on its side of the staff, a note-relative one is turned about its anchor.
  const bool jumeau = bas && mark->AlongStemDirection && EstMarqueAvecJumeau(mark->Type);
  bool retourneSansJumeau = false;
  if (!bas) {
    h = 10 * mark->YOffset + 1;
  } else if (!mark->AlongStemDirection || (relativePortee && !jumeau)) {
    h = 10 * mark->YOffset - 5;
  } else {
    // Turning mirrors the offsets as well as the side. With YOffset 3, a mark above an upward stem
    // has h = 31 and l = -91, about 9 points above the stem's end; turned below a downward stem it
    // has h = -25 and l = 85, about 8.5 points below it.
    h = 5 - 10 * mark->YOffset;
    g = -g;
    o = static_cast<uint8_t>(o ^ 0x40);
    retourneSansJumeau = !jumeau;
  }
  int32_t l = 0;
  switch (o) {
    case kOrigineDessusNote:
      *x += W / 2;
      // The stem length counts when the stem points to the mark's side; otherwise the distance
      // starts from the note's centre.
      if (!bas) *y -= LongueurHampeMarque(units, staff, ev, n);
      l = -60 - h;
      break;
    case kOrigineDessousNote:
      *x += W / 2;
      if (bas) {
        *y += LongueurHampeMarque(units, staff, ev, n);
        l = (mark->AlongStemDirection ? 60 : 40) - h;
      } else {
        *y += S;
        l = -h;
      }
      break;
    case kOrigineGauche:
      g -= 80;
      // The head's width is added for a displaced head here, and for one that is not displaced in
      // the right-hand case.
      if (ev != nullptr && (ev->flags & EvtTeteDecalee)) *x += W;
      l = -h;
      break;
    case kOrigineDroite:
      g += 60;
      if (ev == nullptr || !(ev->flags & EvtTeteDecalee)) *x += W;
      l = -h;
      break;
    // Staff origins replace y instead of adding to it, so the note's height plays no part. The
    // anchor starts five spacings above the base line, or one below it for the other staff origin.
    case kOrigineDessusPortee:
      *x += W / 2;
      *y = R - 5 * S - DixiemesMarque(units, score, h);
      break;
    case kOrigineDessousPortee:
      *x += W / 2;
      *y = R + S - DixiemesMarque(units, score, h);
      break;
    default: break;
  }
  *x += DixiemesMarque(units, score, g);
  *y += DixiemesMarque(units, score, l);
  if (relativePortee || (retourneSansJumeau && (o == kOrigineDessusNote || o == kOrigineDessousNote))) {
    float haut = 0.0f, basMarque = 0.0f;
    EtendueVerticaleMarque(units, staff, mark, &haut, &basMarque);
    // Adding the opposite of both edges turns the mark's extent about its anchor: edges at -10 and
    // 2 move y by 8, so the mark then covers -2 to 10 around the former anchor.
    if (retourneSansJumeau && !relativePortee) {
      *y -= haut + basMarque;
      // Turned above a stem-down note: clear of its head.
      if (o == kOrigineDessusNote) *y = std::min(*y, yNote - S / 2 - basMarque);
    }
    // Never beyond its own staff's band, whatever its offset.
    const float bandeHaut = (*staff)->frame.top, bandeBas = (*staff)->frame.bottom;
    // Skipped when the mark is taller than the band, because std::clamp requires its lower bound
    // not to exceed the upper one.
    if (relativePortee && bandeBas - bandeHaut >= basMarque - haut)
      *y = std::clamp(*y, bandeHaut - haut, bandeBas - basMarque);
  }
  // View coordinates are whole units, truncated toward zero; drawing coordinates keep their
  // fraction for the port.
  if (units == kUnitesVue) {
    *x = TronqueF(*x);
    *y = TronqueF(*y);
  }
}

void GetPointsLigneMarque(PartitionHandle score, int32_t x, int32_t y, const MarqueRecord* mark, int32_t out[6]) {
  out[0] = x;
  out[1] = y;
  // paire holds the control point's offset and valeurs the end's, both in points from the start. A
  // null mark makes the three points coincide.
  out[2] = x + PointsToViewUnits(score, mark != nullptr ? mark->zone.p.paire[0] : 0);
  out[3] = y + PointsToViewUnits(score, mark != nullptr ? mark->zone.p.paire[1] : 0);
  out[4] = x + PointsToViewUnits(score, mark != nullptr ? mark->zone.p.valeurs[0] : 0);
  out[5] = y + PointsToViewUnits(score, mark != nullptr ? mark->zone.p.valeurs[1] : 0);
}

bool GetPointsLigneMarquePage(PorteeHandle staff, const MarqueRecord* mark, int32_t ax, int32_t ay, int16_t zoom,
                              int32_t out[6]) {
  PartitionHandle score = ScorePos(staff);
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  if (doc == nullptr || mark == nullptr || !IsVueMode1(score)) return false;
  PointPartition debut{};
  // The window point is packed as two 16-bit values, so the anchor is held to that range first.
  WindowPointToStaffPoint(doc, staff, PackePointFenetre(static_cast<int16_t>(std::clamp(ax, -32768, 32767)),
                                                        static_cast<int16_t>(std::clamp(ay, -32768, 32767))),
                          &debut, 2);
  if (debut.x == -1 && debut.y == -1) return false;
  // Points to score units at the given zoom: 10 points at zoom 144 give 20.
  auto vue = [zoom](int32_t points) { return static_cast<int32_t>(std::lround(points * static_cast<double>(zoom) / 72.0)); };
  const PointPartition score3[3] = {debut,
                                    {debut.x + vue(mark->zone.p.paire[0]), debut.y + vue(mark->zone.p.paire[1])},
                                    {debut.x + vue(mark->zone.p.valeurs[0]), debut.y + vue(mark->zone.p.valeurs[1])}};
  Point w[3]{};
  for (int i = 0; i < 3; ++i)
    if (!StaffPointToWindow(doc, staff, score3[i], &w[i], nullptr)) return false;
  // The conversion to the score and back may not return exactly to the anchor, so the whole shape
  // is shifted by the start's difference. out is written from here on, which leaves it untouched
  // on each false return.
  const int32_t dx = ax - w[0].h, dy = ay - w[0].v;
  for (int i = 0; i < 3; ++i) {
    out[2 * i] = w[i].h + dx;
    out[2 * i + 1] = w[i].v + dy;
  }
  return true;
}

void RectPointsLigneMarque(const int32_t p[6], int32_t margin, LongRect* out) {
  // The two boxes share the control point, so their union is simply the extremes of the three
  // points.
  out->left = std::min({p[0], p[2], p[4]}) - margin;
  out->right = std::max({p[0], p[2], p[4]}) + margin;
  out->top = std::min({p[1], p[3], p[5]}) - margin;
  out->bottom = std::max({p[1], p[3], p[5]}) + margin;
}

void DebutMarquesEvenement(PorteeHandle staff, const EvenementRecord* event, int32_t n) {
  // Starts with both lengths unknown. The zoom is recorded too: after a zoom change the lengths
  // are computed without the memo.
  gMemoHampe = MemoHampeMarques{true, staff, event, n, GetZoomResolution(), {false, false}, {0, 0}};
}

void FinMarquesEvenement() { gMemoHampe = MemoHampeMarques{}; }

bool PositionMarqueEvenement(int32_t units, PorteeHandle staff, const EvenementRecord* event, int32_t n,
                             int32_t m, float x, float y, bool onTablature, float* outX, float* outY,
                             int16_t slot) {
  // A negative slot succeeds without writing outX or outY, so the caller must have set them
  // beforehand.
  if (slot < 0) return true;
  const ObjetPortee* o = GetSlotPortee(staff, slot);
  MarqueRecord* marques = MarquesDuSlot(o);
  if (marques == nullptr || m < 0 || m >= NbMarques(o->marques)) return false;
  const MarqueRecord& mk = marques[m];
  if (mk.Type == 11 || (mk.Type == 6 && onTablature)) return false;
  if (EstMarqueLiaisonCoulee(mk.Type) && PorteLiaisonCoulee(o)) return false;
  float ax = x, ay = y;
  if (onTablature) {
    PlaceMarqueTablatureSlot(units, staff, event, &mk, &ax, &ay);
  } else {
    GetPositionMarque(units, staff, event, n, &mk, &ax, &ay);
  }
  if (outX != nullptr) *outX = ax;
  if (outY != nullptr) *outY = ay;
  return true;
}

void PlaceMarqueAuto(PorteeHandle staff, const EvenementRecord* ev, int32_t n, MarqueRecord* mark) {
  if (!PorteeValidePos(staff) || mark == nullptr || mark->LockedPosition) return;
  PartitionHandle score = ScorePos(staff);
  const float S = InterligneEcranPortee(staff);
  const float R = static_cast<float>(YBasePortee(staff));
  const bool bas = HampeBasPos(ev);
  // On a turned mark GetPositionMarque negates YOffset, so each step computed below as an upward
  // distance is negated too.
  const bool retourne = mark->AlongStemDirection && bas;
  const float yN = YNoteVueMarque(staff, n);
  // An accidental beside its note keeps the note's height: off a line it would name another
  // pitch.
  const bool alterationACote = IsIdMicrotonal(mark->Type) && (mark->Origin & 0x20) != 0;
  // Origins from 128 up are relative to the staff and take the second half of the function. Marks
  // handled here are nudged by half a spacing, enough to leave a line for the space beside it.
  if (EstMarqueEviteLignes(mark->Type) && mark->Origin < 128 && !alterationACote) {
    // Half a line spacing in points, asked only when a mark moves.
    auto demiInterligne = [&] { return std::max(1, ViewUnitsToPoints(score, static_cast<int32_t>(S)) / 2); };
    const float y1 = YAncreMarque(staff, ev, n, mark, yN);
    if (mark->Type == 94) {
      const int32_t h = demiInterligne();
      int32_t w = 0;
      bool applique = true;
      // Type 94 needs at least half a spacing away from its note: up when it lies above, down when
      // below. With h = 3 an offset of 1 becomes 3 in size, while 5 is kept.
      if (yN < y1) w = -h;
      else if (y1 < yN) w = h;
      else if (retourne) w = 0;
      else applique = false;
      if (applique) {
        if (retourne) w = -w;
        if (std::abs(mark->YOffset) < std::abs(w)) mark->YOffset = BorneDecalageMarque(w);
      }
    }
    // Only the accent's step moves the anchor between the two.
    const float y2 = mark->Type == 94 ? YAncreMarque(staff, ev, n, mark, yN) : y1;
    if (!AncreSurLigne(staff, y2, yN, R, S)) return;
    const int32_t h = demiInterligne();
    // The step goes away from the note, so leaving the line does not bring the mark closer to the
    // head.
    int32_t decale = yN >= y1 ? h : -h;
    if (retourne) decale = -decale;
    mark->YOffset = BorneDecalageMarque(mark->YOffset + decale);
    return;
  }
  if ((mark->Origin != kOrigineDessusPortee && mark->Origin != kOrigineDessousPortee) ||
      (*staff)->kind == TypePorteeTablature)
    return;
  // Placement restarts from offset 0, so placing the same mark again does not add to the earlier
  // result.
  mark->YOffset = 0;
  // Done before measuring, since the anchor and rectangle below must be those of the mark as
  // adapted to the stem.
  RetourneMarqueSelonTige(bas ? 1 : 0, mark);
  float x0 = 0.0f, y0 = yN;
  GetPositionMarque(kUnitesVue, staff, ev, n, mark, &x0, &y0);
  LongRect r{};
  GetRectMarque(staff, mark, static_cast<int32_t>(x0), static_cast<int32_t>(y0), &r, GetObjetDeSymbole(staff, ev));
  // d1 and d2 are the mark's reach below and above its anchor, used to bring its near edge, not
  // its anchor, to the wanted distance.
  const float d1 = static_cast<float>(r.bottom) - y0;
  const float d2 = y0 - static_cast<float>(r.top);
  const float L = LongueurHampeMarque(kUnitesVue, staff, ev, n);
  float v = 0.0f;
  int32_t signe = 1;
  // The side is judged from the rectangle drawn, against the position two spacings above the base
  // line, because a turned mark may lie opposite its stored origin. In that case signe is -1, to
  // match the negation in GetPositionMarque.
  if (static_cast<float>(r.top) < R - 2 * S) {
    if (mark->AlongStemDirection) signe = mark->Origin == kOrigineDessusPortee ? 1 : -1;
    if (!bas) {
      if (static_cast<float>(r.bottom) < yN - S - L) return;
      // Leaves one spacing between the mark's bottom and the stem's end. With R = 100, S = 8, yN =
      // 60, L = 28 and d1 = 2, v = 2 + 8 + 0 + 28 = 38: the anchor rises from about 60 to 22, the
      // bottom is at 24 and the stem ends at 32.
      v = d1 + S + (R - 5 * S - yN) + L;
    } else {
      if (static_cast<float>(r.bottom) < yN - S) return;
      v = d1 + S + (R - 5 * S - yN);
    }
  } else {
    if (mark->AlongStemDirection) signe = mark->Origin != kOrigineDessusPortee ? 1 : -1;
    if (!bas) {
      if (yN + S < static_cast<float>(r.top)) return;
      // Here v is negative and moves the mark down until its top is one spacing under the note's
      // centre. With R = 100, S = 8, yN = 110 and d2 = 5, v = -15: the anchor goes from about 108
      // to 123 and the top to 118.
      v = (R - yN) - d2;
    } else {
      if (yN + S + L < static_cast<float>(r.top)) return;
      v = (R - yN) - L - d2;
    }
  }
  // v is in view units and YOffset in points, hence the conversion after rounding. The returns
  // above leave the offset at 0, as the mark already clears the note.
  mark->YOffset = BorneDecalageMarque(signe * ScreenToDoc(static_cast<int32_t>(std::lround(v))));
}

void PlaceMarquesEvenement(PorteeHandle staff, int32_t n) {
  EvenementRecord* ev = EvtsPos(staff);
  if (ev == nullptr || n < 0 || n >= NbEvtsPos(staff)) return;
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (MarquesDuSlot(o) == nullptr) return;
  // A copy, so that the event passed on stays valid even if the event block moves during
  // placement.
  const EvenementRecord e = ev[n];
  for (int32_t i = 0; i < NbMarques(o->marques); ++i) {
    o = GetObjetSymbole(staff, n);
    MarqueRecord* m = o != nullptr ? GetMarqueListe(o->marques, i) : nullptr;
    if (m != nullptr && !m->LockedPosition) PlaceMarqueAuto(staff, &e, n, m);
  }
}

void PlaceMarquesPartition(PartitionHandle score) {
  if (score == nullptr || *score == nullptr || (*score)->staves == nullptr) return;
  // The zoom is set once for all staves, since the spacings and note heights used in placement
  // depend on it, and is restored at the end.
  const int16_t avant = GetZoomResolution();
  SetZoomFromView(score);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (!PorteeValidePos(staff) || (*staff)->objectSlots == nullptr) continue;
    for (int32_t n = 0; n < NbEvtsPos(staff); ++n) PlaceMarquesEvenement(staff, n);
  }
  SetZoomResolution(avant);
}

void AjusteMarquesEvenementSelonTige(PorteeHandle staff, int32_t n) {
  if (!ReglagesGeneraux().AjusteOrnementsSelonSensTige) return;
  EvenementRecord* ev = EvtsPos(staff);
  if (ev == nullptr || n < 0 || n >= NbEvtsPos(staff)) return;
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (MarquesDuSlot(o) == nullptr) return;
  const EvenementRecord e = ev[n];
  const int32_t nb = NbMarques(o->marques);
  for (int32_t i = 0; i < nb; ++i) {
    // Placing a mark may reach code that moves the slots: the slot is asked again after it.
    if (i > 0) o = GetObjetSymbole(staff, n);
    MarqueRecord* m = i == 0 ? MarquesDuSlot(o) : o != nullptr ? GetMarqueListe(o->marques, i) : nullptr;
    if (m == nullptr) break;
    // Locked marks are adapted to the stem as well; the lock spares them the automatic placement
    // alone.
    RetourneMarqueSelonTige(HampeBasPos(&e) ? 1 : 0, m);
    if (!m->LockedPosition) PlaceMarqueAuto(staff, &e, n, m);
  }
}

void AjusteMarquesPlageSelonTige(PorteeHandle staff, int32_t a, int32_t b) {
  const int32_t debut = std::min(a, b);
  const int32_t fin = std::min(b, NbEvtsPos(staff));
  // An empty or reversed range ends here: a = 5 and b = 3 give 3 up to 3.
  if (debut < 0 || debut >= fin) return;
  // Placing marks changes no measure or key: each measure's key is looked up once.
  const LotArmures lot;
  for (int32_t n = debut; n < fin; ++n) AjusteMarquesEvenementSelonTige(staff, n);
}

void AjusteMarquesDansAccord(PorteeHandle staff, int32_t n) {
  if (!ReglagesGeneraux().AjusteEffetsDansAccord || !PorteeValidePos(staff) || (*staff)->kind == TypePorteeTablature ||
      (*staff)->objectSlots == nullptr)
    return;
  EvenementRecord* ev = EvtsPos(staff);
  const int32_t count = NbEvtsPos(staff);
  if (ev == nullptr || n < 0 || n >= count) return;
  // EvtChaine on an event links it to the next one. With the flag on events 4 and 5, any n from 4
  // to 6 finds the chord 4 to 6.
  int32_t debut = n;
  while (debut > 0 && (ev[debut - 1].flags & EvtChaine)) debut--;
  int32_t fin = n;
  while (fin < count - 1 && (ev[fin].flags & EvtChaine)) fin++;
  if (fin == debut) return;
  for (int32_t k = debut; k <= fin; ++k) {
    ObjetPortee* o = GetObjetSymbole(staff, k);
    if (MarquesDuSlot(o) == nullptr) continue;
    for (int32_t i = 0; i < NbMarques(o->marques); ++i) {
      const MarqueRecord* m = GetMarqueListe(o->marques, i);
      if (m == nullptr || (m->Origin & 0x20)) continue;
      const int16_t kind = m->Type;
      // The search below covers the whole chord, including m itself, so this starting value is
      // replaced before it is used.
      int32_t plusPetit = INT32_MAX;
      for (int32_t j = debut; j <= fin; ++j) {
        const ObjetPortee* oj = GetObjetSymbole(staff, j);
        if (MarquesDuSlot(oj) == nullptr) continue;
        for (int32_t q = 0; q < NbMarques(oj->marques); ++q) {
          const MarqueRecord* mq = GetMarqueListe(oj->marques, q);
          if (mq != nullptr && mq->Type == kind) plusPetit = std::min<int32_t>(plusPetit, mq->YOffset);
        }
      }
      for (int32_t j = debut; j <= fin; ++j) {
        ObjetPortee* oj = GetObjetSymbole(staff, j);
        if (MarquesDuSlot(oj) == nullptr) continue;
        const bool basJ = HampeBasPos(&ev[k]);
        for (int32_t q = 0; q < NbMarques(oj->marques); ++q) {
          MarqueRecord* mq = GetMarqueListe(oj->marques, q);
          if (mq == nullptr || mq->Type != kind) continue;
          // One end of the chord shows the mark: its first event for a downward stem, its last for
          // an upward one. Offsets 4, 2 and 7 leave the shown mark at 2 and hide the others.
          const bool montre = (j == debut && basJ) || (j == fin && !basJ);
          mq->IsInvisible = montre ? 0 : 1;
          if (montre) mq->YOffset = BorneDecalageMarque(plusPetit);
        }
      }
    }
  }
}

namespace {

// Extent of event n's marks relative to the event, in view units; false when it has none.
bool EtendueMarquesVue(PorteeHandle staff, int32_t n, int32_t* top, int32_t* bottom) {
  // bas starts at 0, so marks wholly above the note report a bottom of 0. With the note at 200 and
  // a mark from 170 to 180, top is -30 and bottom 0. The 999 is a starting value, meaningless
  // unless the function returns true.
  int32_t haut = 999, bas = 0;
  bool vu = false;
  EvenementRecord* ev = EvtsPos(staff);
  const ObjetPortee* o = ev != nullptr && n >= 0 && n < NbEvtsPos(staff) ? GetObjetSymbole(staff, n) : nullptr;
  if (MarquesDuSlot(o) != nullptr) {
    const EvenementRecord e = ev[n];
    const float yE = YNoteVueMarque(staff, n);
    const int32_t nb = NbMarques(o->marques);
    for (int32_t i = 0; i < nb; ++i) {
      o = GetObjetSymbole(staff, n);
      const MarqueRecord* m = o != nullptr ? GetMarqueListe(o->marques, i) : nullptr;
      if (m == nullptr) break;
      // Marks that are skipped must not reserve room; the slur technique test below is the same
      // one PositionMarqueEvenement applies.
      if (m->IsInvisible || m->Type == 110 || m->Type == 11) continue;
      if (EstMarqueLiaisonCoulee(m->Type) && PorteLiaisonCoulee(o)) continue;
      float x = 0.0f, y = yE;
      GetPositionMarque(kUnitesVue, staff, &e, n, m, &x, &y);
      LongRect r{};
      GetRectMarque(staff, m, static_cast<int32_t>(x), static_cast<int32_t>(y), &r, o);
      haut = std::min<int32_t>(haut, r.top - static_cast<int32_t>(yE));
      bas = std::max<int32_t>(bas, r.bottom - static_cast<int32_t>(yE));
      vu = true;
    }
  }
  *top = haut;
  *bottom = bas;
  return vu;
}

}  // namespace

void GetEtendueMarquesEvenement(PorteeHandle staff, int32_t n, int32_t* top, int32_t* bottom) {
  int32_t haut = 999, bas = 0;
  const bool vu = EtendueMarquesVue(staff, n, &haut, &bas);
  PartitionHandle score = ScorePos(staff);
  // Without marks the 999 is replaced by 0 before it can reach the caller as a height.
  if (top != nullptr) *top = vu ? ViewUnitsToPoints(score, haut) : 0;
  if (bottom != nullptr) *bottom = ViewUnitsToPoints(score, bas);
}

bool HautMarquesEcran(PorteeHandle staff, int32_t n, int32_t* top) {
  int32_t haut = 0, bas = 0;
  // top is left untouched on failure. On success the relative extent is brought back to view
  // coordinates: -30 for a note at 200 gives 170.
  if (top == nullptr || !EtendueMarquesVue(staff, n, &haut, &bas)) return false;
  *top = static_cast<int32_t>(YNoteVueMarque(staff, n)) + haut;
  return true;
}
