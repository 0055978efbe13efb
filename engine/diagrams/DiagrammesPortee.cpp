/*
 * Keeps a staff's chord-diagram entries, a packed array in its chordDiagrams handle, and turns
 * them into rectangles for drawing, hit tests and dragging. Across, an entry holds times, or 32nds
 * of a point with IsFixedScale; its heights are measured from the staff's base line, negative
 * above it. RectDiagrammeVue gives the view rectangle from which the page, frame and window
 * rectangles are shifted or scaled, so a change there reaches drawing, selection frames and clicks
 * alike. Adding or removing an entry resizes the handle, so an entry needed across such a call is
 * copied and written back by index.
 */
#include "engine/diagrams/DiagrammesPortee.h"

#include "engine/stafftypes/BandesPortees.h"
#include "engine/drawing/PorteesAuPoint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/diagrams/DessinDiagrammes.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/Manches.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/drawing/Drawing.h"
#include "engine/hooks/Hooks.h"
#include "engine/layout/Layout.h"
#include "engine/score/Score.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stream/Stream.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/drawing/CadreSelection.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTaille = static_cast<int32_t>(sizeof(DiagrammePortee));

// Rect edges are 16 bits wide: a far edge is pinned at the limit instead of wrapping to the other
// side, so 40000 gives 32767 and not -25536.
int16_t S16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// The entry's edges as times (fixed-scale positions turned into times).
void TempsDiagramme(PorteeHandle staff, const DiagrammePortee& d, int32_t* gauche, int32_t* droite) {
  PartitionHandle score = (*staff)->score;
  // Fixed-scale edges count 32nds of a point, so 3200 stands for 100 points. The division follows
  // the conversion to view units, so that a fraction of a point is not dropped before it is
  // scaled.
  if (d.IsFixedScale) {
    *gauche = PixelToTime(score, PointsToViewUnits(score, d.AreaLeft) / 32);
    *droite = PixelToTime(score, PointsToViewUnits(score, d.AreaRight) / 32);
  } else {
    *gauche = d.AreaLeft;
    *droite = d.AreaRight;
  }
}

// Page view: the rectangle on the line drawn now, across from the x its line gives the diagram's
// time, down from the heights its line gives the staff's frame, at the line's scale.
bool RectDiagrammePage(PorteeHandle staff, int16_t n, const DiagrammePortee& d, LongRect* out) {
  // On every false return *out is left untouched, which lets DessineDiagrammesPortee hand the same
  // rectangle to RectDiagrammeCadre next.
  PartitionHandle score = (*staff)->score;
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  LongRect vue{};
  if (doc == nullptr || !IsVueMode1(score) || !RectDiagrammeVue(staff, n, &vue)) return false;
  int32_t gauche = 0, droite = 0;
  TempsDiagramme(staff, d, &gauche, &droite);
  const int32_t x = TimeToPixel(score, gauche);
  const int32_t bande = (*staff)->metriquesVue.bande.top;
  // Three points at the same time on the same line: the band's top, the diagram's top and its
  // bottom. Only the differences of their heights are used below, so the line's own place in the
  // window cancels out and the staff's frame supplies it instead.
  Point origine{}, haut{}, bas{};
  if (!StaffPointToWindow(doc, staff, PointPartition{x, bande}, &origine, nullptr) ||
      !StaffPointToWindow(doc, staff, PointPartition{x, vue.top}, &haut, nullptr) ||
      !StaffPointToWindow(doc, staff, PointPartition{x, vue.bottom}, &bas, nullptr))
    return false;
  // hVue divides the widths below, so it must not be 0; hPage is held at 1 or more so that a tiny
  // scale still leaves a visible height.
  const int64_t hVue = std::max<int64_t>(int64_t{vue.bottom} - vue.top, 1);
  const int64_t hPage = std::max<int64_t>(int64_t{bas.v} - haut.v, 1);
  auto c32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  // vue.left - x is the diagram's distance from its time's x in the view, and it shrinks with the
  // line like the width does. With a view height of 68 drawn 34 high, an offset of 10 becomes 5
  // and a width of 52 becomes 26.
  out->left = c32(GetXOfTemps(score, gauche) + (int64_t{vue.left} - x) * hPage / hVue);
  out->right = c32(int64_t{out->left} + std::max<int64_t>((int64_t{vue.right} - vue.left) * hPage / hVue, 1));
  out->top = c32(int64_t{(*staff)->frame.top} + haut.v - origine.v);
  out->bottom = c32(int64_t{out->top} + hPage);
  return true;
}

// The diagram on the staff as its frame is drawn now (a printed or exported page, the
// preview): its height from the staff's base line in points, its left from its time as the
// page lays that time out, its width in proportion.
bool RectDiagrammeCadre(PorteeHandle staff, int16_t n, const DiagrammePortee& d, LongRect* out) {
  PartitionHandle score = (*staff)->score;
  LongRect vue{};
  if (score == nullptr || !RectDiagrammeVue(staff, n, &vue)) return false;
  // Model units to points as the view's scale gives them (without its zoom).
  const float taille = static_cast<float>((*staff)->fichier.SymbolDefaultSize);
  const bool plainChant = (*staff)->kind == TypePorteePlainChant;
  const float points = taille * (plainChant ? 1.0f / 648.0f : 1.0f / 864.0f) * 72.0f / EchelleModelePortee(staff);
  const int64_t origine = int64_t{(*staff)->frame.top} + (*staff)->formesBande.ligneBaseEcran;
  // Top and bottom go through the same conversion from the same origin, each rounded to a whole
  // point before DocToScreen. The height is then their difference, and the width follows from it,
  // so the picture keeps its proportions.
  auto y = [&](int32_t m) { return origine + DocToScreen(static_cast<int32_t>(std::lround(m * points))); };
  int32_t gauche = 0, droite = 0;
  TempsDiagramme(staff, d, &gauche, &droite);
  const int64_t haut = y(d.AreaTop), bas = y(d.AreaBottom);
  const int64_t hVue = std::max<int64_t>(int64_t{vue.bottom} - vue.top, 1);
  const int64_t hCadre = std::max<int64_t>(bas - haut, 1);
  auto c32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  out->left = c32(GetXOfTemps(score, gauche) + (int64_t{vue.left} - TimeToPixel(score, gauche)) * hCadre / hVue);
  out->right = c32(int64_t{out->left} + std::max<int64_t>((int64_t{vue.right} - vue.left) * hCadre / hVue, 1));
  out->top = c32(haut);
  out->bottom = c32(haut + hCadre);
  return true;
}

// Both edges count as meeting. The second half catches a diagram that begins before the range: 10
// to 50 against 20 to 30 fails the first test, but 50 >= 20 and 10 <= 20 accept it. One from 31 on
// fails both.
bool Chevauche(int32_t gauche, int32_t droite, int32_t from, int32_t to) {
  return (gauche >= from && gauche <= to) || (droite >= from && (gauche <= from || droite <= to));
}

}  // namespace

// The record starts zeroed, so the fields that are not copied here, fullyFingered among them, are
// 0 whatever the library's record held.
AccordRecord CompacteAccord(const DiagrammePortee& d) {
  AccordRecord a{};
  a.key = d.key;
  a.chord = d.chord;
  std::memcpy(a.frets, d.strings, sizeof a.frets);
  a.firstFret = d.firstCase;
  a.NumberOfFingers = d.NumberOfFingers;
  std::memcpy(a.fingers, d.fingers, sizeof a.fingers);
  return a;
}

int32_t SignatureDiagramme(const DiagrammePortee& d) {
  const AccordRecord a = CompacteAccord(d);
  return SignatureAccord(&a);
}

// Only the chord and its fingering are written: the rectangle, colours, flags, ChordNumber and
// DecalageCase of the entry stay, so a caller that changes the chord must set the last two itself.
void DecompacteAccord(const AccordRecord& a, DiagrammePortee* d) {
  d->key = a.key;
  d->chord = a.chord;
  std::memcpy(d->strings, a.frets, sizeof d->strings);
  d->firstCase = a.firstFret;
  d->NumberOfFingers = a.NumberOfFingers;
  std::memcpy(d->fingers, a.fingers, sizeof d->fingers);
}

DiagrammePortee* GetDiagrammePorteeObjet(PorteeHandle staff, int16_t n) {
  if (n < 0 || n >= NbDiagrammes(staff)) return nullptr;
  return reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams) + n;
}

void SupprimeDiagramme(PorteeHandle staff, int16_t n) {
  const int16_t count = NbDiagrammes(staff);
  if (n < 0 || n >= count) {
    EngineBigBadError("OstDiagramme", 1);
    return;
  }
  auto* d = reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams);
  // The tail slides down before the handle shrinks, since the resize cuts off the end of the
  // block. With 5 entries and n = 1, entries 2 to 4 move to 1 to 3; for the last entry nothing is
  // moved.
  std::memmove(d + n, d + n + 1, static_cast<size_t>(count - n - 1) * sizeof(DiagrammePortee));
  (*staff)->chordDiagramCount = static_cast<int16_t>(count - 1);
  IxelSetHandleSize((*staff)->chordDiagrams, (count - 1) * kTaille);
}

void DecaleDiagrammesSuppressionMesures(PorteeHandle staff, int32_t bar, int32_t count) {
  if (staff == nullptr || count <= 0 || (*staff)->chordDiagrams == nullptr) return;
  PartitionHandle score = (*staff)->score;
  // The times are read from the score, so the bars being deleted must still be in it when this
  // runs; otherwise d - c would not be their duration.
  const int32_t c = GetTempsDebutMesure(score, bar);
  const int32_t d = GetTempsDebutMesure(score, bar + count);
  for (int16_t i = 0; i < NbDiagrammes(staff);) {
    DiagrammePortee* o = reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams) + i;
    if (o->IsFixedScale == 0) {
      // With c = 1000 and d = 3000, a diagram starting at 3500 moves to 1500 and one starting
      // anywhere from 1000 to 2999 is removed. One that starts before 1000 stays whole, even if
      // its right edge reaches into the bars.
      if (o->AreaLeft >= d) {
        o->AreaLeft -= d - c;
        o->AreaRight -= d - c;
      } else if (o->AreaLeft >= c) {
        SupprimeDiagramme(staff, i);
        // The next entry has just slid into index i, so i must not advance here or that entry
        // would be skipped.
        continue;
      }
    }
    ++i;
  }
}

void DecaleDiagrammesInsertionMesures(PorteeHandle staff, int32_t bar, int32_t count, int32_t duration) {
  if (staff == nullptr || count <= 0 || (*staff)->chordDiagrams == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t d = GetTempsDebutMesure(score, bar);
  // Without a given duration the length is measured between the starts of bar and bar + count,
  // which is the inserted time only once the new bars are in the score. The subtraction and the
  // sums below run in 64 bits, and a moved edge stops at INT32_MAX.
  const int64_t decalage = duration >= 0 ? duration : int64_t{GetTempsDebutMesure(score, bar + count)} - d;
  for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
    DiagrammePortee* o = reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams) + i;
    if (o->IsFixedScale != 0 || o->AreaLeft < d) continue;
    o->AreaLeft = static_cast<int32_t>(std::min<int64_t>(o->AreaLeft + decalage, INT32_MAX));
    o->AreaRight = static_cast<int32_t>(std::min<int64_t>(o->AreaRight + decalage, INT32_MAX));
  }
}

void RetireTempsDiagrammes(PorteeHandle staff, int32_t from, int32_t to, bool keep) {
  if (staff == nullptr || to <= from || (*staff)->chordDiagrams == nullptr) return;
  const int64_t longueur = int64_t{to} - from;
  for (int16_t i = 0; i < NbDiagrammes(staff);) {
    DiagrammePortee* o = reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams) + i;
    if (o->IsFixedScale == 0 && o->AreaLeft >= from) {
      // The width is taken before AreaLeft changes, as the right edge is rebuilt from it. With
      // from 1000 and to 1500, a diagram at 1600 to 1900 goes to 1100 to 1400; with keep, one at
      // 1200 to 1500 goes to 1000 to 1300.
      const int64_t largeur = int64_t{o->AreaRight} - o->AreaLeft;
      if (o->AreaLeft >= to) {
        o->AreaLeft = static_cast<int32_t>(o->AreaLeft - longueur);
        o->AreaRight = static_cast<int32_t>(std::clamp<int64_t>(o->AreaLeft + largeur, INT32_MIN, INT32_MAX));
      } else if (keep) {
        o->AreaLeft = from;
        o->AreaRight = static_cast<int32_t>(std::clamp<int64_t>(int64_t{from} + largeur, INT32_MIN, INT32_MAX));
      } else {
        SupprimeDiagramme(staff, i);
        continue;
      }
    }
    ++i;
  }
}

void SetEtatSelectDiagramme(PorteeHandle staff, int16_t n, bool state) {
  DiagrammePortee* d = GetDiagrammePorteeObjet(staff, n);
  if (d == nullptr) {
    IxelCollapse("%s", "SetEtatSelectDiagramme: hors borne");
    return;
  }
  d->Selectionne = state ? 1 : 0;
}

bool RelieDiagrammesAccords(PorteeHandle staff) {
  bool change = false;
  for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
    // The entry is worked on as a copy and stored again by index, so no pointer into the staff's
    // list is held across the lookups.
    DiagrammePortee d = *GetDiagrammePorteeObjet(staff, i);
    const int16_t avant = d.ChordNumber;
    const int32_t index = FindAccordParCle(GetListeAccords(), d.key);
    if (index >= 0) {
      // Found by key, the record is the library's own: the entry's key and DecalageCase stay as
      // they are.
      d.ChordNumber = static_cast<int16_t>(index);
    } else {
      int32_t decalage = 0;
      const int32_t n = FindAccordDocument(staff, &d.chord, &decalage, false);
      d.ChordNumber = static_cast<int16_t>(std::clamp<int32_t>(n, -1, 32767));
      // A chord found by its value may be a shifted form of the record, and the shift in frets is
      // kept here. It goes back to 0 when nothing is found, and ChordNumber is then -1.
      d.DecalageCase = static_cast<int16_t>(std::clamp<int32_t>(n >= 0 ? decalage : 0, -128, 127));
      if (const AccordRecord* a = GetAccord(staff, n)) d.key = a->key;
    }
    change = change || d.ChordNumber != avant;
    *GetDiagrammePorteeObjet(staff, i) = d;
  }
  // Only a changed ChordNumber is reported; a new key or DecalageCase alone gives false.
  return change;
}

bool RectDiagrammeVue(PorteeHandle staff, int16_t n, LongRect* out) {
  const DiagrammePortee* p = GetDiagrammePorteeObjet(staff, n);
  if (p == nullptr || out == nullptr) return false;
  const DiagrammePortee d = *p;
  // LongRect is filled left, right, top, bottom, while Rect below takes top, left, bottom, right;
  // mixing up the two orders compiles without complaint.
  const LongRect model{d.AreaLeft, d.AreaRight, d.AreaTop, d.AreaBottom};
  ModelToZoomedPoint(staff, &model, d.IsFixedScale != 0, d.ResteGauche, d.ResteDroite, out);
  // At least one pixel each way, so that a diagram zoomed very small can still be hit and its
  // height can serve as a divisor.
  out->right = std::max(out->right, out->left + 1);
  out->bottom = std::max(out->bottom, out->top + 1);
  return true;
}

int16_t TrouveDiagrammePoint(PorteeHandle staff, Point point, int16_t* edge) {
  if (edge != nullptr) *edge = 0;
  if (staff == nullptr || (*staff)->hidden || (*staff)->fichier.IsHideChordDiagram) return -1;
  for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
    LongRect r{};
    if (!RectDiagrammeVue(staff, i, &r)) continue;
    if (point.h < r.left || point.h >= r.right || point.v < r.top || point.v >= r.bottom) continue;
    if (edge != nullptr) {
      int16_t code = 0;
      // The codes add up at a corner. In a rectangle from 100 to 152 across, h = 147 is 5 from the
      // right and gives 1, with 2 more near the bottom, so 3. On a diagram under 17 pixels wide,
      // both the left and the right bit can be set.
      if (r.right - point.h <= 8) code |= 1;
      if (r.bottom - point.v <= 8) code |= 2;
      if (point.h - r.left <= 8) code |= 4;
      if (point.v - r.top <= 8) code |= 8;
      *edge = code;
    }
    return i;
  }
  return -1;
}

bool GetRectDiagrammeVue(DocumentPartition* doc, PorteeHandle staff, int16_t n, Rect* out) {
  const DiagrammePortee* p = staff != nullptr ? GetDiagrammePorteeObjet(staff, n) : nullptr;
  if (doc == nullptr || p == nullptr || out == nullptr) return false;
  const DiagrammePortee d = *p;
  PartitionHandle score = (*staff)->score;
  LongRect vue{};
  if (score == nullptr || !RectDiagrammeVue(staff, n, &vue)) return false;
  auto c16 = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32767, 32767)); };
  if (!IsVueMode1(score)) {
    // The view's heights hang from the band's top, which the staff's frame takes in the window.
    const int64_t dy = int64_t{(*staff)->frame.top} - (*staff)->metriquesVue.bande.top;
    // Outside the page view the rectangle already has its drawn size, so it is only shifted: dx is
    // the window x of the score's x = 0, dy the way from the band's top to the staff's frame.
    const int64_t dx = XFenetreDeXScore(doc, 0);
    *out = Rect{c16(vue.top + dy), c16(vue.left + dx), c16(vue.bottom + dy), c16(vue.right + dx)};
    return true;
  }
  // As the page drawing places it: from the window point of its time on the line showing that
  // time, across and down at the line's scale.
  int32_t gauche = 0, droite = 0;
  TempsDiagramme(staff, d, &gauche, &droite);
  const int32_t x = TimeToPixel(score, gauche);
  Point haut{}, bas{};
  if (!StaffPointToWindow(doc, staff, PointPartition{x, vue.top}, &haut, nullptr) ||
      !StaffPointToWindow(doc, staff, PointPartition{x, vue.bottom}, &bas, nullptr))
    return false;
  const int64_t hVue = std::max<int64_t>(int64_t{vue.bottom} - vue.top, 1);
  const int64_t hPage = std::max<int64_t>(int64_t{bas.v} - haut.v, 1);
  // The same proportion as in RectDiagrammePage, here from a window point. The two must change
  // together, or clicks and selection frames would leave the drawn picture.
  const int64_t left = haut.h + (int64_t{vue.left} - x) * hPage / hVue;
  const int64_t right = left + std::max<int64_t>((int64_t{vue.right} - vue.left) * hPage / hVue, 1);
  *out = Rect{haut.v, c16(left), c16(int64_t{haut.v} + hPage), c16(right)};
  return true;
}

int16_t TrouveDiagrammeClic(DocumentPartition* doc, PorteeHandle staff, Point window, Point staffPoint, int16_t* edge) {
  // A null document, staff or score also takes this path; TrouveDiagrammePoint answers -1 for a
  // null staff, with the edge set to 0.
  if (doc == nullptr || staff == nullptr || (*staff)->score == nullptr || !IsVueMode1((*staff)->score))
    return TrouveDiagrammePoint(staff, staffPoint, edge);
  if (edge != nullptr) *edge = 0;
  if ((*staff)->hidden || (*staff)->fichier.IsHideChordDiagram) return -1;
  for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
    Rect r{};
    if (!GetRectDiagrammeVue(doc, staff, i, &r)) continue;
    if (window.h < r.left || window.h >= r.right || window.v < r.top || window.v >= r.bottom) continue;
    if (edge != nullptr) {
      int16_t code = 0;
      if (r.right - window.h <= 8) code |= 1;
      if (r.bottom - window.v <= 8) code |= 2;
      if (window.h - r.left <= 8) code |= 4;
      if (window.v - r.top <= 8) code |= 8;
      *edge = code;
    }
    return i;
  }
  return -1;
}

void DessineAccordDansRect(const Rect* r, const DiagrammePortee* d) {
  if (r == nullptr || d == nullptr) return;
  if (d->chord.neck == kNeckPiano) {
    DessineDiagrammePiano(&d->chord, r, d->AfficheNom != 0, false, 0, 0, 0);
    return;
  }
  const AccordRecord a = CompacteAccord(*d);
  DessineDiagrammeAccord(&a, nullptr, d->DecalageCase, r, d->AfficheNom != 0, 0, 0, 0, 8);
}

void DessineSelectionDiagrammes(DocumentPartition* doc) {
  CadresSelectionPortees(doc, [](DocumentPartition* d, PorteeHandle staff) {
    if ((*staff)->hidden) return;
    Rect zone{};
    ZonePartition(d, 0, &zone);
    for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
      const DiagrammePortee* p = GetDiagrammePorteeObjet(staff, i);
      Rect r{}, dedans{};
      // Only state 2 loses its frame, while DessineDiagrammesPortee draws state 0 alone.
      if (p == nullptr || p->Selectionne == 0 || p->EtatDiagramme == 2) continue;
      // The intersection only decides whether to draw; the frame is the diagram's full rectangle,
      // not the part inside the area.
      if (GetRectDiagrammeVue(d, staff, i, &r) && SectRect(&r, &zone, &dedans)) FrameRect(&r);
    }
  });
}

void DessineDiagrammesPortee(PorteeHandle staff, const Rect* clip, int32_t xOffset, int32_t from, int32_t to) {
  const int16_t n = NbDiagrammes(staff);
  if (n == 0 || (*staff)->hidden) return;
  const RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
  for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
    const DiagrammePortee d = *GetDiagrammePorteeObjet(staff, i);
    int32_t gauche = 0, droite = 0;
    TempsDiagramme(staff, d, &gauche, &droite);
    // The time test comes first, as it spares the costlier rectangle work for diagrams outside the
    // range.
    if (!Chevauche(gauche, droite, from, to) || d.EtatDiagramme != 0) continue;
    LongRect lr{};
    // Outside the page view (a printed or exported page, the preview) from the staff's frame.
    if (!RectDiagrammePage(staff, i, d, &lr)) RectDiagrammeCadre(staff, i, d, &lr);
    const Rect r{S16(lr.top), S16(int64_t{lr.left} + xOffset), S16(lr.bottom), S16(int64_t{lr.right} + xOffset)};
    Rect dedans{};
    if (clip != nullptr && !SectRect(&r, clip, &dedans)) continue;
    const int16_t ligne = d.LineColor != 0 ? d.LineColor : (*staff)->fichier.DiagramColor;
    const int16_t doigt = d.FingerColor != 0 ? d.FingerColor : ligne;
    const int16_t texte = d.TextColor != 0 ? d.TextColor : doigt;
    if (d.chord.neck == kNeckPiano) {
      DessineDiagrammePiano(&d.chord, &r, d.AfficheNom != 0, false, ligne, doigt, texte);
    } else {
      const AccordRecord a = CompacteAccord(d);
      DessineDiagrammeAccord(&a, nullptr, d.DecalageCase, &r, d.AfficheNom != 0, ligne, doigt, texte, 2);
    }
  }
}

int16_t DeplaceDiagrammePortee(PorteeHandle source, PorteeHandle target, int16_t n, const LongRect* rect) {
  const DiagrammePortee* p = GetDiagrammePorteeObjet(source, n);
  if (p == nullptr || rect == nullptr || target == nullptr) {
    EngineBigBadError("OstDiagramme", 1);
    return -1;
  }
  // Copied before the removal below, which overwrites the place p points to.
  DiagrammePortee d = *p;
  if (source != target) {
    SupprimeDiagramme(source, n);
    const int16_t k = AjouteDiagramme(target);
    if (k < 0) return -1;
    *GetDiagrammePorteeObjet(target, k) = d;
    n = k;
  }
  const LongRect vue = *rect;
  LongRect model{};
  int16_t restes[2] = {0, 0};
  // The view rectangle is converted with the target's geometry, not the source's. The two
  // remainders keep what the model units cannot express across, and RectDiagrammeVue feeds them
  // back so that the diagram reappears where it was dropped.
  ZoomedPointToModel(target, &vue, d.IsFixedScale != 0, &model, &restes[0], &restes[1]);
  DiagrammePortee* e = GetDiagrammePorteeObjet(target, n);
  e->AreaLeft = model.left, e->AreaRight = model.right, e->AreaTop = model.top, e->AreaBottom = model.bottom;
  e->ResteGauche = restes[0], e->ResteDroite = restes[1];
  return n;
}

int16_t AjouteDiagrammeParNom(PorteeHandle staff, const char* text, int32_t x, int32_t y) {
  if (staff == nullptr || text == nullptr) return -1;
  std::string nom(text, strnlen(text, 255));
  // A staff with no diagram neck of its own searches the default neck; only chords of that one
  // neck can match.
  const int32_t neck = (*staff)->fichier.ChordDiagramNeck != 0 ? (*staff)->fichier.ChordDiagramNeck : kNeckDefaut;
  int32_t index = -1;
  while (!nom.empty() && (index = ChercheAccordNomNeck(GetListeAccords(), nom.c_str(), neck)) < 0) nom.pop_back();
  if (nom.empty() || index < 0) return -1;
  const AccordRecord* a = GetAccord(nullptr, index);
  if (a == nullptr) return -1;
  DiagrammePortee d{};
  DecompacteAccord(*a, &d);
  d.ChordNumber = static_cast<int16_t>(index);
  // The entry takes the name as it was matched, not the library's spelling. The whole field is
  // cleared first, so no bytes of a longer name remain after it and the last byte stays 0.
  std::memset(d.chord.name, 0, sizeof d.chord.name);
  std::memcpy(d.chord.name, nom.data(), std::min(nom.size(), sizeof d.chord.name - 1));
  d.IsFixedScale = 1;
  d.AfficheNom = 1;
  // In 32nds of a point, 800 is 25 points and 1664 is 52. For x = 100 the edges are 2400 and 4064;
  // for x = 10 the left would be -480, so the diagram is put at 0 to 1664 with its width kept.
  const int64_t X = int64_t{x} * 32;
  d.AreaLeft = static_cast<int32_t>(X - 800 < 0 ? 0 : X - 800);
  d.AreaRight = static_cast<int32_t>(X - 800 < 0 ? 1664 : std::min<int64_t>(X + 864, INT32_MAX));
  d.AreaTop = y;
  d.AreaBottom = static_cast<int32_t>(std::min<int64_t>(int64_t{y} + 68, INT32_MAX));
  // Appended only once the entry is complete, so a name without a match leaves the list as it was.
  const int16_t k = AjouteDiagramme(staff);
  if (k < 0) return -1;
  *GetDiagrammePorteeObjet(staff, k) = d;
  return k;
}

void PlaceDiagrammeAuDessusNotes(PorteeHandle staff, int32_t debut, int32_t fin, bool overNames, DiagrammePortee* d) {
  if (staff == nullptr || *staff == nullptr || (*staff)->score == nullptr || d == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t espace =
      std::max<int32_t>(ViewUnitsToPoints(score, static_cast<int32_t>(std::lround(InterlignePortee(*staff)))), 1);
  const int32_t lignes = std::max<int16_t>((*staff)->lineCount - 1, 0);
  int32_t hautNotes = 0, basNotes = 0;
  // The range is widened to at least one time unit, so a chord with equal start and end is still
  // measured.
  EtendueNotesEntre(staff, debut, std::max(fin, debut + 1), &hautNotes, &basNotes);
  if (d->AreaTop >= std::max(basNotes, 0) + espace / 2) return;
  // Heights are negative above the base line, so the smaller value is the higher one: the ceiling
  // is one space over the notes or the top line, whichever is higher. With 5 lines, a space of 6
  // and notes up to -30, it is -36.
  int32_t plafond = std::min(hautNotes, -lignes * espace) - espace;
  // Over the chord names when asked and the staff shows their line.
  if (overNames && (*staff)->fichier.IsChord) plafond = std::min(plafond, (*staff)->fichier.ChordYPosition - (*staff)->baseLine - 2);
  // Only a diagram that reaches below the ceiling moves, its height kept: with a ceiling of -36,
  // one from -60 to 8 goes to -104 to -36.
  if (d->AreaBottom > plafond) {
    const int32_t h = d->AreaBottom - d->AreaTop;
    d->AreaBottom = plafond;
    d->AreaTop = plafond - h;
  }
  // Below the bar numbers at the band's top: the staff moves down in its band to hold both.
  const int32_t manque = -(*staff)->baseLine + HauteurNumerosMesuresBande(staff) - d->AreaTop;
  // -baseLine is the band's top seen from the base line. With baseLine 80, numbers taking 20 and
  // the diagram's top at -104, 44 points are lacking and the staff goes down by that; one call
  // asks for 2000 at most.
  if (manque > 0) DescendPorteeDansBande(staff, static_cast<int16_t>(std::min(manque, 2000)));
}

int32_t HauteurNumerosMesuresBande(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return 0;
  const ReglagesNumerotationMesures& r = (*staff)->barNumbering;
  if (r.type == 0) return 0;
  const int32_t taille = r.style.size > 0 ? r.style.size : 12;  // 0: the default size
  // An offset of 4 and a size of 12 give 4 + 12 + 3 + 2 = 21. A negative offset counts as 0, so
  // numbers placed above the band's top still reserve their line of text.
  return std::max<int32_t>(r.yPosition, 0) + taille + taille / 4 + 2;
}
