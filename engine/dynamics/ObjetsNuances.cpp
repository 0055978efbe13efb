/*
 * Keeps the dynamics objects of each staff, a block of NuanceRecord with its count, and does the
 * work on it: geometry, clicks, drawing, selection, clipboard and time edits. A record holds ticks
 * across and points from the staff's base line down, plus small offsets. The rectangle functions
 * turn that into view units, or on a page into one window rectangle per system, and clicks, frames
 * and drawing start from those. Adding or removing a record resizes the block, so a pointer into
 * it must be fetched again afterwards. Batch removals run from the last index down and rebuild the
 * tempo maps once, after the loop.
 */
#include "engine/dynamics/Dynamics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/chords/Dynamiques.h"
#include "engine/drawing/FormesTournees.h"
#include "engine/drawing/Nuances.h"
#include "engine/drawing/RegionsTemps.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Vues.h"
#include "engine/playback/TableTempo.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/PressePapiersFlux.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelPathFill.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr const char* kSourceNu = "OSTDYNAMICS";
// Removing an object of this kind leaves the tempo maps stale. It also has a selection group of
// its own, and keeps its top and bottom edges draggable where its neighbours 18 to 21, 23 and 24
// do not.
constexpr int32_t kTypeTempoNu = 22;
constexpr OSType kTypeDynaNu = FourCC("DYNA");
// CopieNuances writes it just before the version and OuvreNuancesPressePapiers hands it to the
// reader, so both must use the same value.
constexpr int32_t kMarqueurNu = static_cast<int32_t>(0xCAFEDECA);
// The count and the marker take 4 bytes each and the version 2: 4 + 4 + 2 = 10.
constexpr int32_t kEnteteNu = 10;  // count, magic, version
// Least bytes of one record: staff offset, kind, empty text, style, the fixed fields, selected.
constexpr int32_t kEntreeMinNu = 2 + 2 + 1 + 13 + 2 + 16 + 6 + 4 + 2 + 2 + 1;

// Makes no check: the caller must already know that the list exists, from NbNuances or GetNuance.
// The pointer holds only until the list is next resized.
NuanceRecord* ListeNu(PorteeHandle staff) { return reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics); }

// Saturates instead of wrapping: 3000000000 becomes 2147483647. Callers widen one operand to 64
// bits first, so that the sum itself cannot overflow before it gets here.
int32_t Court32Nu(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int16_t Court16Nu(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// The bar a hairpin closes on its line: the bar whose start its end tick is, when it began in an
// earlier bar (the end then lies at that bar's line, not at its first note); -1 otherwise.
int32_t BarreFinSoufflet(PartitionHandle score, const NuanceRecord* d) {
  // With bars starting at 0, 960 and 1920, a hairpin from 480 to 1920 gives bar 2. One from 480 to
  // 1900 gives -1, since 1900 is no bar's start, and so does one that starts and ends within the
  // same bar.
  if ((d->Type != 1 && d->Type != 2) || d->AreaRight <= d->AreaLeft) return -1;
  const int32_t b = GetMesureAtTemps(score, d->AreaRight);
  if (b <= GetMesureAtTemps(score, d->AreaLeft) || GetTempsDebutMesure(score, b) != d->AreaRight) return -1;
  return b;
}

// The x where dynamic d ends, xDuTemps its x of a tick: a hairpin that runs to the end of its bar
// stops half a space before the bar line (xDeBarre: the x of a bar's line), else its end tick.
int32_t XFinNuance(PorteeHandle staff, const NuanceRecord* d, int32_t (*xDuTemps)(PartitionHandle, int32_t),
                   int32_t (*xDeBarre)(PartitionHandle, int32_t)) {
  PartitionHandle score = (*staff)->score;
  const int32_t b = BarreFinSoufflet(score, d);
  if (b < 0) return xDuTemps(score, d->AreaRight);
  // The spacing is raised to 2 before it is halved, so the gap is at least one point: a spacing of
  // 8 leaves 4, a spacing of 0 or 1 leaves 1.
  return xDeBarre(score, b) - PointsToDrawingUnits(score, std::max<int16_t>((*staff)->lineSpacing, 2) / 2);
}

// Gives XFinNuance its bar callback in the scrolled view, where a bar's line is taken at its first
// tick. The page path passes BarStartX instead.
int32_t XBarreDefilee(PartitionHandle score, int32_t b) { return GetXOfTempsEx(score, GetTempsDebutMesure(score, b)); }

// A time selection needs both a non-empty range and a first staff. The end is exclusive, which is
// why callers test against selectionEnd - 1.
bool SelectionTempsNu(PartitionHandle score) {
  return (*score)->selectionStart < (*score)->selectionEnd && (*score)->firstSelectedStaff >= 0;
}

// A last staff below the first counts as the first alone: first 3 with last -1 selects staff 3
// only.
bool PorteeSelectionneeNu(PartitionHandle score, int32_t k) {
  return k >= (*score)->firstSelectedStaff && k <= std::max((*score)->lastSelectedStaff, (*score)->firstSelectedStaff);
}

// The -1 of a staff that is not in the score matches no selected staff, as SelectionTempsNu has
// already required a first staff of 0 or more.
int32_t IndexDeNu(PartitionHandle score, PorteeHandle staff) {
  if (score == nullptr || (*score)->staves == nullptr) return -1;
  for (int32_t k = 0; k < (*score)->staffCount; ++k)
    if ((*score)->staves[k] == staff) return k;
  return -1;
}

// The groups of SelectionneNuances.
uint32_t GroupeNuanceNu(int32_t kind) {
  // Each group is one bit, so a mask may join several: 3 takes kinds 0 to 10 and 18 to 21. Kinds
  // 11 to 17 belong to no group and are reached only through the mask 0xFF.
  if (kind >= 0 && kind <= 10) return 1;
  if (kind >= 18 && kind <= 21) return 2;
  if (kind == kTypeTempoNu) return 4;
  if (kind == 23 || kind == 24) return 8;
  return 0;
}

using LecteurNu = presse_papiers_flux::LecteurEntrees;
// The one clipboard reader, shared by the functions that open, read and close it, so only one
// reading can be under way at a time. Non-null data means that it is open.
LecteurNu gLecteurNu;

}  // namespace

// The height from which AreaTop and AreaBottom are counted. RectVueNuance adds it and
// SetRectNuance subtracts it, so both must take it from here for a rectangle to survive the round
// trip.
int32_t OrigineNuances(PorteeHandle staff) { return (*staff)->frame.top + (*staff)->formesBande.ligneBaseEcran; }

// Gives null for a missing list or an index out of range, which callers rely on as their only
// bounds check. The pointer goes straight into the list's block.
NuanceRecord* GetNuance(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || *staff == nullptr || (*staff)->dynamics == nullptr) return nullptr;
  if (n < 0 || n >= NbNuances(staff)) return nullptr;
  return ListeNu(staff) + n;
}

int32_t NbNuances(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr || (*staff)->dynamics == nullptr) return 0;
  // The stored count is held to what the block can really contain, so no loop reads past its end:
  // a count of 5 over a block of 3 records gives 3, a negative count gives 0.
  const int32_t tenus = IxelGetHandleSize((*staff)->dynamics) / static_cast<int32_t>(sizeof(NuanceRecord));
  return std::clamp<int32_t>((*staff)->dynamicsCount, 0, tenus);
}

// Later objects move down one index, so a caller's indices above n are stale after this. The
// result tells whether a tempo mark went, which lets a batch caller put off the rebuild.
ResultatSuppressionNuance SupprimeNuance(PorteeHandle staff, int32_t n, bool update) {
  NuanceRecord* d = GetNuance(staff, n);
  if (d == nullptr) {
    EngineBigBadError(kSourceNu, n);
    return kIndexNuanceInvalide;
  }
  // Read before the records move, as d points at the following object afterwards.
  const bool tempo = d->Type == kTypeTempoNu;
  DemandeDoigteNuance(staff, d->Type);
  const int32_t count = NbNuances(staff);
  // With 5 records and n = 1, the 5 - 1 - 1 = 3 records behind move down. This must come before
  // the block shrinks, which cuts off the last slot.
  if (n + 1 < count) std::memmove(d, d + 1, static_cast<size_t>(count - n - 1) * sizeof(NuanceRecord));
  (*staff)->dynamicsCount = static_cast<int16_t>(count - 1);
  // The last object takes the whole block with it, so an empty list keeps no memory.
  if (count == 1) (*staff)->dynamics = IxelDisposeHandle((*staff)->dynamics);
  else IxelSetHandleSize((*staff)->dynamics, (count - 1) * static_cast<int32_t>(sizeof(NuanceRecord)));
  if (tempo && update && (*staff)->score != nullptr) MajCartesTempo((*staff)->score);
  return tempo ? kTempoSupprime : kNuanceSupprimee;
}

// The output is emptied before the lookup, so a bad index yields a zero rectangle and not the
// caller's old values.
void GetRectNuance(DocumentPartition*, PorteeHandle staff, int32_t n, LongRect* out) {
  if (out == nullptr) return;
  *out = LongRect{0, 0, 0, 0};
  const NuanceRecord* d = GetNuance(staff, n);
  if (d != nullptr) RectVueNuance(staff, d, out);
}

// Ticks give the left and right, and the pixel offsets then shift them. The heights are points
// below or above the base line. The document is not needed, as all comes from the staff and its
// score.
void RectVueNuance(PorteeHandle staff, const NuanceRecord* d, LongRect* out) {
  PartitionHandle score = (*staff)->score;
  const int32_t haut = OrigineNuances(staff);
  out->left = Court32Nu(int64_t{GetXOfTemps(score, d->AreaLeft)} + PointsToDrawingUnits(score, d->LeftPixelOffset));
  out->right = Court32Nu(int64_t{XFinNuance(staff, d, GetXOfTemps, XBarreDefilee)} + PointsToDrawingUnits(score, d->RightPixelOffset));
  out->top = Court32Nu(int64_t{haut} + PointsToDrawingUnits(score, d->AreaTop));
  out->bottom = Court32Nu(int64_t{haut} + PointsToDrawingUnits(score, d->AreaBottom));
  const int64_t h = int64_t{out->bottom} - out->top;
  // An object is at least as wide as it is high, so a short one can still be seen and clicked:
  // left 100, right 104 and height 12 give right 112. Only the right side moves, which keeps the
  // start on its tick.
  if (int64_t{out->right} - out->left < h) out->right = Court32Nu(out->left + h);
}

// The reverse of RectVueNuance: each side becomes the tick found under it, plus an offset for the
// distance that the tick does not account for.
void SetRectNuance(PorteeHandle staff, int32_t n, const LongRect* rect) {
  NuanceRecord* d = GetNuance(staff, n);
  if (d == nullptr || rect == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t haut = OrigineNuances(staff);
  const int32_t debut = std::max(GetTempsOfX(score, rect->left), 0);
  int32_t fin = GetTempsOfX(score, rect->right);
  // A rectangle too narrow for the least duration has its end tick pushed later. The right offset
  // is then set to 0, since one measured from the pushed tick back to the rectangle's side would
  // undo the widening.
  const bool elargi = int64_t{fin} < int64_t{debut} + kDureeMinNuance;
  if (elargi) fin = Court32Nu(int64_t{debut} + kDureeMinNuance);
  const int32_t top = ViewUnitsToPoints(score, Court32Nu(int64_t{rect->top} - haut));
  int32_t bottom = ViewUnitsToPoints(score, Court32Nu(int64_t{rect->bottom} - haut));
  // The least height is made by lowering the bottom, so the top stays where it was put.
  if (int64_t{bottom} < int64_t{top} + kHauteurMinNuance) bottom = Court32Nu(int64_t{top} + kHauteurMinNuance);
  d->AreaLeft = debut;
  d->AreaRight = fin;
  d->AreaTop = top;
  d->AreaBottom = bottom;
  // Holds what the conversion to ticks lost: a side at 205 whose tick lies at 200 keeps 5 view
  // units, stored as points. It also keeps a left side placed before tick 0 in its place.
  d->LeftPixelOffset = Court16Nu(ViewUnitsToPoints(score, Court32Nu(int64_t{rect->left} - GetXOfTemps(score, debut))));
  d->RightPixelOffset =
      elargi ? int16_t{0} : Court16Nu(ViewUnitsToPoints(score, Court32Nu(int64_t{rect->right} - GetXOfTemps(score, fin))));
}

// Moves the object to another staff when the target differs, then gives it the rectangle, read
// with the new staff's origin. Returns the index it ends up with, or n with nothing changed when
// the target takes no new object.
int32_t DeplaceNuance(PorteeHandle staff, PorteeHandle target, int32_t n, const LongRect* rect) {
  NuanceRecord* d = GetNuance(staff, n);
  if (d == nullptr) {
    EngineBigBadError(kSourceNu, n);
    return -1;
  }
  if (target != nullptr && target != staff) {
    // Copied by value, so that nothing depends on d while the two lists are being resized.
    const NuanceRecord copie = *d;
    const int16_t k = AjouteNuance(target);
    if (k < 0) return n;
    ListeNu(target)[k] = copie;
    // Comes after the add has succeeded, so a refused add loses nothing. With false, the tempo
    // maps are not rebuilt here.
    SupprimeNuance(staff, n, false);
    staff = target;
    n = k;
  }
  if (rect != nullptr) {
    SetRectNuance(staff, n, rect);
    // Fetched again, because after a change of staff the old pointer belongs to the other list.
    d = GetNuance(staff, n);
    PartitionHandle score = (*staff)->score;
    // However narrow the rectangle, the end tick reaches at least the tick found 8 points right of
    // its left side, and then at least the least duration after the start.
    const int32_t t = GetTempsOfX(score, Court32Nu(int64_t{rect->left} + PointsToViewUnits(score, 8)));
    if (d->AreaRight < t) d->AreaRight = t;
    if (int64_t{d->AreaRight} < int64_t{d->AreaLeft} + kDureeMinNuance) d->AreaRight = Court32Nu(int64_t{d->AreaLeft} + kDureeMinNuance);
  }
  return n;
}

// Scales the heights only; ticks and offsets stay. Each edge is rounded by itself, halves away
// from zero: with 0.5, -30 and -15 become -15 and -8.
void EchelleNuances(PorteeHandle staff, float factor) {
  const int32_t n = NbNuances(staff);
  for (int32_t i = 0; i < n; ++i) {
    NuanceRecord* d = ListeNu(staff) + i;
    d->AreaTop = Court32Nu(std::llround(static_cast<double>(d->AreaTop) * factor));
    d->AreaBottom = Court32Nu(std::llround(static_cast<double>(d->AreaBottom) * factor));
  }
}

// Each end moves on its own if it lies at or after the time, so an object that spans it is
// stretched: with time 100 and shift 50, 80 to 120 becomes 80 to 170, while 100 to 120 becomes 150
// to 170.
void DecaleNuancesTemps(PorteeHandle staff, int32_t time, int32_t shift) {
  const int32_t n = NbNuances(staff);
  for (int32_t i = 0; i < n; ++i) {
    NuanceRecord* d = ListeNu(staff) + i;
    if (d->AreaLeft >= time) d->AreaLeft = std::max(Court32Nu(int64_t{d->AreaLeft} + shift), 0);
    // Compared with the start as just moved, so a negative shift cannot turn the object round:
    // with time 100 and shift -60, 80 to 120 ends at 80, not 60.
    if (d->AreaRight >= time) d->AreaRight = Court32Nu(std::max(int64_t{d->AreaRight} + shift, int64_t{d->AreaLeft}));
  }
}

// Takes the ticks from a up to b out of the staff in two passes: the first moves and trims the
// objects, the second removes those left without duration. The result tells only whether a tempo
// mark was removed, in which case the maps have been rebuilt.
bool CoupeNuancesTemps(PorteeHandle staff, int32_t a, int32_t b, bool versDebut) {
  if (staff == nullptr || b <= a) return false;
  const int64_t ecart = int64_t{b} - a;
  for (int32_t i = 0; i < NbNuances(staff); ++i) {
    NuanceRecord* d = ListeNu(staff) + i;
    const int32_t s = d->AreaLeft, e = d->AreaRight;
    if (s >= b) {
      // Behind the cut, the object slides back whole: with a = 100 and b = 200, 250 to 300 becomes
      // 150 to 200.
      d->AreaLeft = Court32Nu(s - ecart);
      d->AreaRight = Court32Nu(e - ecart);
    } else if (s >= a) {
      if (e <= b) {
        // An object wholly inside the cut shrinks to nothing at a, which marks it for the second
        // pass. With versDebut it gets the least duration there and so survives.
        d->AreaLeft = a;
        d->AreaRight = versDebut ? Court32Nu(int64_t{a} + kDureeMinNuance) : a;
      } else {
        if ((d->Type == 1 || d->Type == 2) && e > s)
          d->StartValue = Court16Nu(d->StartValue + (int64_t{d->EndValue} - d->StartValue) * (int64_t{b} - s) / (int64_t{e} - s));
        d->AreaLeft = a;
        d->AreaRight = Court32Nu(e - ecart);
      }
    } else if (e > a) {
      d->AreaRight = a;
    }
  }
  bool tempo = false;
  // From the end down, since each removal shifts the later records. Any object without duration
  // goes, even one that was already so before the cut.
  for (int32_t i = NbNuances(staff) - 1; i >= 0; --i) {
    const NuanceRecord* d = ListeNu(staff) + i;
    if (d->AreaLeft < d->AreaRight) continue;
    // The removal stands left of the ||, so it is carried out even once tempo is true.
    tempo = SupprimeNuance(staff, i, false) == kTempoSupprime || tempo;
  }
  if (tempo && (*staff)->score != nullptr) MajCartesTempo((*staff)->score);
  return tempo;
}

// The cut ends at the start of bar first + n, so the bar after the last one removed is kept. A
// false result may still mean that objects were removed, but no tempo mark among them.
bool SupprimeNuancesMesures(PorteeHandle staff, int32_t first, int32_t n) {
  if (staff == nullptr || *staff == nullptr || (*staff)->score == nullptr || first < 0 || n <= 0) return false;
  PartitionHandle score = (*staff)->score;
  return CoupeNuancesTemps(staff, GetTempsDebutMesure(score, first), GetTempsDebutMesure(score, first + n), false);
}

// Both bounds are inclusive: an object starting at 100 meets 0 to 100 but not 0 to 99. Callers
// holding an exclusive end must take one off.
bool NuanceDansIntervalle(const NuanceRecord* d, int32_t first, int32_t last) {
  if (d == nullptr) return false;
  return d->AreaLeft <= last && d->AreaRight >= first;
}

// Turns the point back by the object's angle about the rectangle's centre, so it can be tested
// against the unturned rectangle. For 90 degrees and a centre at 0, 0, the point 10, 0 becomes 0,
// -10. Multiples of 360 leave it exactly as it was.
void TournePointNuance(int32_t* x, int32_t* y, const LongRect& r, int16_t angle) {
  if (angle % 360 == 0 || x == nullptr || y == nullptr) return;
  const double a = -angle * 3.14159265358979323846 / 180.0;
  const double cx = (static_cast<double>(r.left) + r.right) / 2.0, cy = (static_cast<double>(r.top) + r.bottom) / 2.0;
  const double dx = *x - cx, dy = *y - cy;
  *x = Court32Nu(std::llround(cx + dx * std::cos(a) - dy * std::sin(a)));
  *y = Court32Nu(std::llround(cy + dx * std::sin(a) + dy * std::cos(a)));
}

// The codes are those of the kBord constants, added up at a corner: 3 is the bottom right. With a
// tolerance of 3, a side 8 long takes 8 / 4 = 2 and a side 3 long takes 1. Takes the point as
// clicked and turns it itself.
int32_t CodeBordRect(int32_t x, int32_t y, const LongRect& r, int16_t angle, int32_t tolerance) {
  TournePointNuance(&x, &y, r, angle);
  // A side takes at most a quarter of its span, so a thin object keeps a body to click on.
  auto borne = [&](int64_t span) { return std::min<int64_t>(tolerance, std::max<int64_t>(span / 4, 1)); };
  const int64_t tx = borne(int64_t{r.right} - r.left), ty = borne(int64_t{r.bottom} - r.top);
  auto pres = [](int32_t v, int32_t bord, int64_t t) { return std::llabs(int64_t{v} - bord) <= t; };
  int32_t code = 0;
  if (pres(x, r.right, tx)) code |= 1;
  if (pres(y, r.bottom, ty)) code |= 2;
  if (pres(x, r.left, tx)) code |= 4;
  if (pres(y, r.top, ty)) code |= 8;
  return code;
}

namespace {

// The window rectangles of dynamic d, one per system its ticks meet, as the drawing cuts it at
// each bar that begins a system; the window v of the staff's base line on the first. Tops and
// bottoms go through each line's own mapping of the staff's heights, as the click that placed it
// came back through it. The count, 0 when the start is on no line.
int32_t PartiesNuanceLigne(DocumentPartition* doc, PorteeHandle staff, const NuanceRecord* d, LongRect* out,
                           int32_t room, int32_t* baseV) {
  PartitionHandle score = (*staff)->score;
  const int32_t base = (*staff)->metriquesVue.bande.top + (*staff)->formesBande.ligneBaseVue;
  const int32_t haut = Court32Nu(int64_t{base} + PointsToViewUnits(score, d->AreaTop));
  const int32_t bas = Court32Nu(int64_t{base} + PointsToViewUnits(score, d->AreaBottom));
  const int32_t premiere = GetMesureAtTemps(score, d->AreaLeft);
  const int32_t barreFin = BarreFinSoufflet(score, d);
  // A hairpin closing on a bar line belongs to the bar before it; otherwise one that ends where a
  // system ends would open an empty part on the next.
  const int32_t derniere = barreFin >= 0 ? barreFin - 1 : GetMesureAtTemps(score, d->AreaRight);
  int32_t n = 0, barre = premiere;
  int32_t x0 = TimeToPixel(score, d->AreaLeft);
  // Each pass closes the part begun at bar barre and x0, once b reaches a bar that begins a system
  // or passes the last bar. An object over bars 2 to 9, with systems beginning at 5 and 9, gives 2
  // to 4, 5 to 8, then 9.
  for (int32_t b = premiere + 1; n < room; ++b) {
    const bool fin = b > derniere;
    if (!fin && !EstMesureDebutLigne(score, b)) continue;
    // A system's part ends where the drawing cuts it, just before the next system's first bar.
    const int32_t tb = fin ? 0 : GetTempsDebutMesure(score, b);
    const int32_t x1 = fin ? XFinNuance(staff, d, TimeToPixel, BarStartX) : BarStartX(score, b) - 1;
    Point g{}, dr{}, h{}, bs{};
    if (!StaffPointToWindowBar(doc, staff, barre, PointPartition{x0, base}, &g, nullptr) ||
        !StaffPointToWindowBar(doc, staff, barre, PointPartition{x1, base}, &dr, nullptr) ||
        !StaffPointToWindowBar(doc, staff, barre, PointPartition{x0, haut}, &h, nullptr) ||
        !StaffPointToWindowBar(doc, staff, barre, PointPartition{x0, bas}, &bs, nullptr)) {
      // Without a place for the start there is no object on the page. A later part that cannot be
      // placed is left out and the walk goes on.
      if (n == 0) return 0;
    } else {
      LongRect& r = out[n];
      // The object's own offsets count only at its real ends: the left one on the first part, the
      // right one on the last. The cuts between systems stay at the systems' edges.
      r.left = n == 0 ? Court32Nu(int64_t{g.h} + PointsToViewUnits(score, d->LeftPixelOffset)) : g.h;
      r.right = fin ? Court32Nu(int64_t{dr.h} + PointsToViewUnits(score, d->RightPixelOffset)) : dr.h;
      r.top = h.v;
      r.bottom = bs.v;
      // A mark that ends on a system's first tick has nothing drawn there.
      if (n > 0 && r.right <= r.left) break;
      // A short part keeps a body to click on.
      const int64_t hauteur = int64_t{r.bottom} - r.top;
      if (int64_t{r.right} - r.left < hauteur) r.right = Court32Nu(r.left + hauteur);
      // Kept from the first part only, so that a caller can turn its heights into distances from
      // the base line.
      if (n == 0 && baseV != nullptr) *baseV = g.v;
      ++n;
    }
    if (fin) break;
    barre = b;
    x0 = TimeToPixel(score, tb);
  }
  return n;
}

// Room for one makes the walk stop after the first system's part.
bool RectNuanceLigne(DocumentPartition* doc, PorteeHandle staff, const NuanceRecord* d, LongRect* out, int32_t* baseV) {
  return PartiesNuanceLigne(doc, staff, d, out, 1, baseV) == 1;
}

}  // namespace

// Gives only the part on the first system the object meets; GetRectsNuancePage gives the others
// too. False leaves an empty rectangle whenever there is an output.
bool GetRectNuancePage(DocumentPartition* doc, PorteeHandle staff, int32_t n, LongRect* out) {
  if (out == nullptr) return false;
  *out = LongRect{0, 0, 0, 0};
  const NuanceRecord* d = GetNuance(staff, n);
  if (doc == nullptr || d == nullptr) return false;
  return RectNuanceLigne(doc, staff, d, out, nullptr);
}

// Parts beyond the room given are dropped, and the result counts those written.
int32_t GetRectsNuancePage(DocumentPartition* doc, PorteeHandle staff, int32_t n, LongRect* out, int32_t room) {
  const NuanceRecord* d = GetNuance(staff, n);
  if (doc == nullptr || d == nullptr || out == nullptr || room <= 0) return 0;
  return PartiesNuanceLigne(doc, staff, d, out, room, nullptr);
}

// Where objects overlap, the lowest index wins. -1 means that none was hit, and the edges are then
// 0.
int32_t NuanceAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y, int32_t* outEdges) {
  if (outEdges != nullptr) *outEdges = 0;
  const int32_t n = NbNuances(staff);
  // The page view parks the staves' frames between drawings: there the point is the window's.
  const bool page = n > 0 && IsVueMode1((*staff)->score);
  for (int32_t i = 0; i < n; ++i) {
    const NuanceRecord* d = ListeNu(staff) + i;
    // On a page, one rectangle per system the object crosses.
    LongRect parts[kPartiesNuanceMax]{};
    int32_t np = 1;
    if (page) np = GetRectsNuancePage(doc, staff, i, parts, kPartiesNuanceMax);
    else GetRectNuance(doc, staff, i, &parts[0]);
    for (int32_t j = 0; j < np; ++j) {
      const LongRect& r = parts[j];
      int32_t px = x, py = y;
      TournePointNuance(&px, &py, r, d->Rotation);
      // Keeps the sides of very long objects within the 16-bit range of window coordinates.
      auto borne = [](int32_t v) { return std::clamp(v, -32000, 32000); };
      const int32_t l = borne(r.left), rt = borne(r.right), t = borne(r.top), b = borne(r.bottom);
      if (px < l || px > rt || py < t || py > b) continue;
      if (outEdges != nullptr) {
        // Passes the point as clicked, not px and py: CodeBordRect does the turning, and a turned
        // point would be turned twice.
        int32_t code = CodeBordRect(x, y, r, d->Rotation, 3);
        // These kinds are resized only sideways, so a bottom right corner, 1 + 2 = 3, becomes
        // plain right, 1.
        if (d->Type >= 18 && d->Type <= 24 && d->Type != kTypeTempoNu) code &= ~(2 | 8);
        // Only the first part has the object's start, only the last its end.
        if (j > 0) code &= ~4;
        if (j < np - 1) code &= ~1;
        *outEdges = code;
      }
      return i;
    }
  }
  return -1;
}

// The selection frame of one rectangle and its four corner handles, turned by the angle about
// the rectangle's centre.
void CadrePoigneesNuance(const Rect& r, int16_t angle) {
  PenNormal();
  // The colour of the other objects' selection frames.
  PaletteForeColor(CouleurSelectionDiscontinue());
  FrameRectTourne(&r, angle);
  RectF f{};
  RectToRectF(&r, &f);
  for (float x : {f.left, f.right})
    for (float y : {f.top, f.bottom}) {
      // Only the handle's centre turns with the object. The 4 by 4 square around it stays upright.
      PointF c{x, y};
      TournePointRectF(angle, &f, &c);
      const int16_t hx = static_cast<int16_t>(std::lround(c.h)), hy = static_cast<int16_t>(std::lround(c.v));
      Rect p{static_cast<int16_t>(hy - 2), static_cast<int16_t>(hx - 2), static_cast<int16_t>(hy + 2),
             static_cast<int16_t>(hx + 2)};
      PaintRect(&p);
    }
}

bool VueMontreTempos(DocumentPartition* doc) {
  // The general view shows them; a view of the document says so in its flags.
  if (doc == nullptr || doc->currentView < 0 || doc->currentView >= CountViews(doc)) return true;
  return GetVueCourante(doc)->DisplayTempo != 0;
}

// Filters by time, state, kind and clip before any drawing, cheapest first. The x offset enters
// only in the window rectangle, so the record's own geometry is never touched.
void DessineNuancesPortee(PorteeHandle staff, const Rect* clip, int32_t xOffset, int32_t from, int32_t to) {
  const int32_t n = NbNuances(staff);
  if (n == 0) return;
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  const bool poignees = IsPoigneesAffichees(score);
  const bool tempos = VueMontreTempos(doc);
  for (int32_t i = 0; i < n; ++i) {
    // Read in place, the time range first: most objects of a staff lie outside the view, and a
    // copy would read every line of a record whose drawing reads a few (drawing changes no list).
    const NuanceRecord& d = ListeNu(staff)[i];
    if (i + 4 < n) __builtin_prefetch(&ListeNu(staff)[i + 4].AreaLeft);
    if (!NuanceDansIntervalle(&d, from, to) || d.Etat != 0) continue;
    if (CategorieNuance(d.Type) == 4 && !tempos) continue;
    LongRect lr{};
    GetRectNuance(doc, staff, i, &lr);
    // On a page the heights are those its line of the system gives the click (the view's
    // units differ from the drawing's by the page's scale), from the line drawn now.
    LongRect ligne{};
    int32_t baseV = 0;
    if (IsVueMode1(score) && doc != nullptr && RectNuanceLigne(doc, staff, &d, &ligne, &baseV)) {
      const int32_t origine = OrigineNuances(staff);
      // Takes the height above or below the base line as the page gives it and sets it on the
      // staff's present origin: a base at 300, a top at 280 and an origin of 50 give 30.
      lr.top = Court32Nu(int64_t{origine} + ligne.top - baseV);
      lr.bottom = Court32Nu(int64_t{origine} + ligne.bottom - baseV);
      // The new heights may exceed the width found earlier, so the least width is applied again.
      const int64_t h = int64_t{lr.bottom} - lr.top;
      if (int64_t{lr.right} - lr.left < h) lr.right = Court32Nu(lr.left + h);
    }
    Rect r{Court16Nu(lr.top), Court16Nu(int64_t{lr.left} + xOffset), Court16Nu(lr.bottom), Court16Nu(int64_t{lr.right} + xOffset)};
    Rect dedans{};
    if (clip != nullptr && !SectRect(&r, clip, &dedans)) continue;
    // An object that does not print is shown only while handles are displayed.
    if (!d.IsPrinted && !poignees) continue;
    // Its pixels are asked for while its font and glyphs are found.
    IxelPrefetchArea(r.left, r.top, r.right, r.bottom);
    // On a page a hairpin that crosses a system is drawn in its parts.
    RectF rf{};
    RectToRectF(&r, &rf);
    // A non-zero result means that the parts have been drawn, and the plain drawing below would
    // double them.
    if (IsVueMode1(score) && DessineNuanceSysteme(staff, &d, &rf, xOffset, from, to) != 0) continue;
    DessineNuance(staff, &d, &r);
  }
}

// With a list in `out`, the rectangles are added to it and it stays the caller's. Without one, a
// temporary list serves for the answer and the invalidation and is freed here. True when at least
// one rectangle was added.
bool RectsNuance(DocumentPartition* doc, PorteeHandle staff, int32_t n, int32_t view, bool invalidate,
                 ListeRects out) {
  if (doc == nullptr || GetNuance(staff, n) == nullptr) return false;
  LongRect lr{};
  GetRectNuance(doc, staff, n, &lr);
  ListeRects liste = out != nullptr ? out : NouvelleListeRects();
  if (liste == nullptr) return false;
  const int32_t avant = NbRectsListe(liste);
  // Gives an object without width something to repaint.
  if (invalidate && lr.right - lr.left < 2) lr.right = lr.left + 2;
  if (view >= 0) {
    Rect r{};
    PointsToTimeRangeRect(doc, staff, 0, &lr, &r);
    if (r.right > r.left && r.bottom > r.top) AjouteRectListe(&r, liste);
  } else {
    TimeRangeToRegion(doc, &lr, liste);
  }
  const bool trouve = NbRectsListe(liste) > avant;
  if (invalidate && trouve) {
    ListeRects nouveaux = NouvelleListeRects();
    // Starts at the count held on entry, so rectangles that the caller already had in the list are
    // not invalidated again.
    for (int32_t i = avant; i < NbRectsListe(liste); ++i) AjouteRectListe(GetRectListe(liste, i), nouveaux);
    InvalideListeRects(doc, nouveaux);
    LibereListeRects(nouveaux);
  }
  if (out == nullptr) LibereListeRects(liste);
  return trouve;
}

// Draws over the finished score, clipped to its area. The clip pushed here must be popped on the
// way out, so the loops use continue and never return.
void DessineSelectionNuances(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if ((*score)->staves == nullptr) return;
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  RgnHandle clip = PushClipRect(&zone);
  PenState pen{};
  GetPenState(&pen);
  const bool page = IsVueMode1(score);
  for (int32_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr || (*staff)->fichier.IsHideDynamic) continue;
    for (int32_t i = 0; i < NbNuances(staff); ++i) {
      // A copy, so the angle stays readable through the drawing calls without holding a pointer
      // into the list.
      const NuanceRecord d = ListeNu(staff)[i];
      if (d.Etat == 2 || !NuanceSelectionnee(score, staff, i)) continue;
      LongRect lr{};
      if (page) {
        // The window rectangle of each line of the system it crosses: the staves' frames are parked.
        LongRect parts[kPartiesNuanceMax]{};
        const int32_t np = GetRectsNuancePage(doc, staff, i, parts, kPartiesNuanceMax);
        for (int32_t j = 0; j < np; ++j) {
          const Rect r{Court16Nu(parts[j].top), Court16Nu(parts[j].left), Court16Nu(parts[j].bottom),
                       Court16Nu(parts[j].right)};
          Rect dedans{};
          if (SectRect(&r, &zone, &dedans)) CadrePoigneesNuance(r, d.Rotation);
        }
        continue;
      }
      GetRectNuance(doc, staff, i, &lr);
      if (lr.right - lr.left < 2) lr.right = lr.left + 2;
      ListeRects barres = NouvelleListeRects();
      if (barres == nullptr) continue;
      TimeRangeToRegion(doc, &lr, barres);
      for (int32_t j = 0; j < NbRectsListe(barres); ++j) {
        const Rect r = *GetRectListe(barres, j);
        Rect dedans{};
        if (!SectRect(&r, &zone, &dedans)) continue;
        CadrePoigneesNuance(r, d.Rotation);
      }
      LibereListeRects(barres);
    }
  }
  // Undoes what CadrePoigneesNuance did to the pen. The colour is set separately, through the
  // palette.
  SetPenState(&pen);
  PaletteForeColor(1);
  PopClip(clip);
}

void SetSelectionNuance(PorteeHandle staff, int32_t n, bool value) {
  if (NuanceRecord* d = GetNuance(staff, n)) d->IsSelected = value ? 1 : 0;
}

// An object counts as selected by its own flag or by lying in the time selection on a selected
// staff. One whose Etat is 1 never does, even with its flag set.
bool NuanceSelectionnee(PartitionHandle score, PorteeHandle staff, int32_t n) {
  const NuanceRecord* d = GetNuance(staff, n);
  if (d == nullptr || d->Etat == 1) return false;
  if (d->IsSelected) return true;
  if (score == nullptr || !SelectionTempsNu(score)) return false;
  return PorteeSelectionneeNu(score, IndexDeNu(score, staff)) &&
         NuanceDansIntervalle(d, (*score)->selectionStart, (*score)->selectionEnd - 1);
}

// Changes the flag of the objects that pass both filters and leaves the others as they are. To
// replace a selection, the old one must be cleared by a call of its own. The mask 0xFF skips the
// group test, and so takes in the kinds without a group.
void SelectionneNuances(PartitionHandle score, uint32_t mask, bool select, bool onlyInRange) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int32_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int32_t i = 0; i < NbNuances(staff); ++i) {
      NuanceRecord* d = ListeNu(staff) + i;
      if (mask != 0xFF && (GroupeNuanceNu(d->Type) & mask) == 0) continue;
      if (onlyInRange && !(SelectionTempsNu(score) && PorteeSelectionneeNu(score, k) &&
                           NuanceDansIntervalle(d, (*score)->selectionStart, (*score)->selectionEnd - 1)))
        continue;
      d->IsSelected = select ? 1 : 0;
    }
  }
}

bool NuancesSelectionnees(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  for (int32_t k = 0; k < (*score)->staffCount; ++k)
    for (int32_t i = 0; i < NbNuances((*score)->staves[k]); ++i)
      if (NuanceSelectionnee(score, (*score)->staves[k], i)) return true;
  return false;
}

// ---- Clipboard ----

void CopieNuances(PartitionHandle score) {
  // Staves and ticks are written relative to the start of the selection, so that ColleNuances can
  // add the paste position. The order staff, record, selected byte is the one
  // LitNuancePressePapiers reads.
  if (score == nullptr || (*score)->staves == nullptr) return;
  int16_t origine = 0;
  int32_t temps = 0;
  GetDebutSelectionObjets(score, &origine, &temps);
  presse_papiers_flux::CopieVersPressePapiers(
      kTypeDynaNu,
      [&] {
        WriteLong(kMarqueurNu);
        WriteShort(static_cast<int16_t>(GetWriteVersion()));
      },
      [&] {
        int32_t n = 0;
        for (int16_t k = 0; k < (*score)->staffCount; ++k) {
          PorteeHandle staff = (*score)->staves[k];
          for (int32_t i = 0; i < NbNuances(staff); ++i) {
            if (!NuanceSelectionnee(score, staff, i)) continue;
            NuanceRecord copie = ListeNu(staff)[i];
            // Negative for an object that begins before the selection and reaches into it: start
            // 950 with origin 1000 is written as -50.
            copie.AreaLeft = Court32Nu(int64_t{copie.AreaLeft} - temps);
            copie.AreaRight = Court32Nu(int64_t{copie.AreaRight} - temps);
            // A staff above the origin is written as 0, so an offset from here is not negative on
            // its account.
            WriteShort(k >= origine ? NbPorteesAffichees(score, origine, k) : 0);
            WriteNuance(&copie);
            WriteCar(copie.IsSelected);
            ++n;
          }
        }
        return n;
      });
}

// Frees the data and blanks the reader. Each opening starts with it, and each way a reading can
// end leads to it.
void FermeNuancesPressePapiers() {
  gLecteurNu.data = IxelDisposeHandle(gLecteurNu.data);
  gLecteurNu = LecteurNu{};
}
namespace {
// Registered during static initialisation, so that a reset of the engine's state also drops a
// reading left open.
[[maybe_unused]] const bool kLecteurNuancesResetNu = RegisterStateReset(StateLayer::kEngine, FermeNuancesPressePapiers);
}  // namespace

// Returns the number of records announced, or the blank reader's count when opening fails. The
// least size asked for is a header and one record: 10 + 51 = 61 bytes.
int32_t OuvreNuancesPressePapiers() {
  FermeNuancesPressePapiers();
  if (presse_papiers_flux::OuvreLecteurEntrees(&gLecteurNu, kTypeDynaNu, kEnteteNu + kEntreeMinNu, kEnteteNu,
                                               kEntreeMinNu, kMarqueurNu, true) == 0)
    FermeNuancesPressePapiers();
  return gLecteurNu.count;
}

// Reads the next record and moves on. False means the end or a record cut short; the reader is
// then closed and the caller's outputs are untouched, so a plain while loop needs no clean-up.
bool LitNuancePressePapiers(int16_t* staffOffset, NuanceRecord* record) {
  if (gLecteurNu.data == nullptr || record == nullptr) return false;
  if (gLecteurNu.lus >= gLecteurNu.count || gLecteurNu.position >= gLecteurNu.taille) {
    FermeNuancesPressePapiers();
    return false;
  }
  // The read version and the stream are shared state. The clipboard's version is set for
  // ReadNuance, and both are put back before the completeness test, so the failing path restores
  // them too.
  const int32_t versionAvant = GetReadVersion();
  SetReadVersion(gLecteurNu.version);
  OuvreFluxTampon(*gLecteurNu.data + gLecteurNu.position, gLecteurNu.taille - gLecteurNu.position);
  const int16_t portee = ReadShort();
  NuanceRecord r{};
  ReadNuance(&r);
  // A record cut short leaves less than its selected byte.
  const bool complet = !ErreurFlux() && OctetsRestantsFlux() >= 1;
  const int c = complet ? ReadCar() : 0;
  // Must be taken before RestaureFlux, while the position is still that of the clipboard's stream.
  const int32_t lu = GetPos();
  RestaureFlux();
  SetReadVersion(versionAvant);
  if (!complet) {
    FermeNuancesPressePapiers();
    return false;
  }
  r.IsSelected = c != 0 ? 1 : 0;
  *record = r;
  if (staffOffset != nullptr) *staffOffset = portee;
  // Advances by the bytes really read, as the text makes records differ in length.
  gLecteurNu.position += lu;
  ++gLecteurNu.lus;
  return true;
}

// Pastes at the departure position until the records run out or one finds no place, and returns
// how many went in. Those pasted before a stop stay.
int32_t ColleNuances(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  if (OuvreNuancesPressePapiers() <= 0) return 0;
  int16_t portee = 0;
  int32_t temps = 0;
  GetPositionDepart(score, &portee, &temps);
  int16_t decalage = 0;
  NuanceRecord r{};
  int32_t colles = 0;
  while (LitNuancePressePapiers(&decalage, &r)) {
    // A negative offset or a staff past the last one ends the paste, not just this record.
    const int16_t k = decalage >= 0 ? GetIndexNiemePorteeAffichee(score, portee, decalage) : -1;
    if (k < 0 || k >= (*score)->staffCount) break;
    PorteeHandle staff = (*score)->staves[k];
    // With a paste position of 1000, a record from -50 to 200 goes to 950 to 1200. A start below 0
    // is held at 0, and the end is then kept from falling before it.
    r.AreaLeft = Court32Nu(std::max<int64_t>(int64_t{r.AreaLeft} + temps, 0));
    r.AreaRight = Court32Nu(std::max<int64_t>(int64_t{r.AreaRight} + temps, int64_t{r.AreaLeft}));
    const int16_t n = AjouteNuance(staff);
    if (n < 0) break;
    ListeNu(staff)[n] = r;
    ++colles;
  }
  FermeNuancesPressePapiers();
  // The maps are rebuilt whatever was pasted; the repaint is asked for only when something was.
  MajCartesTempo(score);
  if (colles > 0 && (*score)->document != nullptr) InvalideZonePartition((*score)->document, 15);
  return colles;
}

void SupprimeNuancesSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  bool tempo = false;
  for (int32_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    bool change = false;
    // Downwards, because each removal shifts the records behind it.
    for (int32_t i = NbNuances(staff) - 1; i >= 0; --i) {
      if (!NuanceSelectionnee(score, staff, i)) continue;
      tempo = SupprimeNuance(staff, i, false) == kTempoSupprime || tempo;
      change = true;
    }
    // Marks only the staves that lost an object.
    if (change) EngineMarkPartSungDirty(staff);
  }
  if (tempo) MajCartesTempo(score);
  if ((*score)->document != nullptr) InvalideZonePartition((*score)->document, 15);
}

// Colours objects selected by flag and by time range alike, through the same test as the removal.
void SetCouleurNuancesSelection(PartitionHandle score, int16_t colour) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int32_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int32_t i = 0; i < NbNuances(staff); ++i)
      if (NuanceSelectionnee(score, staff, i)) ListeNu(staff)[i].Color = colour;
  }
  if ((*score)->document != nullptr) InvalideZonePartition((*score)->document, 15);
}

// Among played objects of kinds 1 to 17 begun by the given tick, the latest start wins, and of
// equal starts the later in the list. A hairpin counts with its end level from its first tick. -1
// means that no level has been set yet.
int32_t NiveauEnVigueur(PorteeHandle staff, int32_t time) {
  int32_t niveau = -1, debut = INT32_MIN;
  for (int32_t i = 0; i < NbNuances(staff); ++i) {
    const NuanceRecord* d = ListeNu(staff) + i;
    if (!d->IsPlayed || d->Type < 1 || d->Type > 17 || d->AreaLeft > time || d->AreaLeft < debut) continue;
    debut = d->AreaLeft;
    niveau = (d->Type == 1 || d->Type == 2) ? d->EndValue : d->StartValue;
  }
  return niveau;
}

// Type 1 rises by a quarter and other types fall by a fifth: from 64, the end is 80 or, rounded
// from 51.2, 51. A negative level, such as the -1 of NiveauEnVigueur, leaves the record as it is.
void NiveauxSouffletApres(NuanceRecord* hairpin, int32_t level) {
  if (hairpin == nullptr || level < 0) return;
  hairpin->StartValue = Court16Nu(level);
  hairpin->EndValue = Court16Nu(std::lround(level * (hairpin->Type == 1 ? 1.25 : 0.8)));
}
