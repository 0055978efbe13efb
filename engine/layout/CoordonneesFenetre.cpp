/*
 * Converts points and rectangles between score coordinates and the document window, in both
 * directions, and holds small helpers for clipping, dialog redraw and scrolling. Each conversion
 * first asks ModeDefilant or IsVueMode1 which view is shown. The scrolling view needs offsets
 * alone: scroll position, header width, icon strip and staff frame. The page views first find the
 * system and staff line in the page layout table, then scale around that line's base line and
 * count x from the system's first bar. Most entry points take the document's current score, and
 * packed window points carry h in the high 16 bits and v in the low 16.
 */
#include "engine/layout/CoordonneesFenetre.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Groupes.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

int32_t LargeurEntetes(PartitionHandle score) { return score != nullptr ? (*score)->widestHeader : 0; }

int32_t ZoomScoreDe(PorteeHandle staff) { return (*staff)->score != nullptr ? (*(*staff)->score)->resolutionH : 72; }

// Score x of a window x of the scrolled view.
int32_t XScoreDeFenetre(DocumentPartition* doc, int32_t h) {
  // Exact inverse of XFenetreDeXScore. With a scroll of 300, a view starting at 0, headers of 60
  // and a strip of 24, window x 184 gives score x 400, and 400 goes back to 184. A new element
  // left of the music must enter both formulas.
  return h + EngineXDefilement(doc) - doc->rectVue.left - LargeurEntetes(Score(doc)) - LargeurBandeIcones();
}

}  // namespace

// Drawing and hit testing both take the strip width from here; a width written out elsewhere would
// drift from them when the strip changes between 24 and 12.
int32_t LargeurBandeIcones() { return IsIconeZoomAffichee() ? 24 : 12; }

int32_t XFenetreDeXScore(DocumentPartition* doc, int32_t x) {
  if (Score(doc) == nullptr) return x;
  return x - EngineXDefilement(doc) + doc->rectVue.left + LargeurEntetes(Score(doc)) + LargeurBandeIcones();
}

// Gives bar 0 without a score, which callers cannot tell from a real hit on the first bar.
int32_t BarIndexAtWindowX(DocumentPartition* doc, int16_t x) {
  if (Score(doc) == nullptr) return 0;
  return GetMesureAtX(Score(doc), XScoreDeFenetre(doc, x));
}

// The range runs between the times at the left and right edges of the score zone. Either result
// pointer may be null, and both values are 0 without a score.
void GetVisibleTimeRange(DocumentPartition* doc, int32_t* first, int32_t* last) {
  int32_t a = 0, b = 0;
  if (Score(doc) != nullptr) {
    Rect zone{};
    EngineZonePartition(doc, 1, &zone);
    a = GetTempsOfX(Score(doc), XScoreDeFenetre(doc, zone.left));
    b = GetTempsOfX(Score(doc), XScoreDeFenetre(doc, zone.right));
  }
  if (first != nullptr) *first = a;
  if (last != nullptr) *last = b;
}

namespace {

// The limit stays below the 16-bit range on purpose of later sums: Angles adds 1 to a converted
// corner, which at 32000 still fits.
int16_t Borne32000(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32000, 32000)); }

// Rounds halves away from zero, 2.5 to 3 and -2.5 to -3, so that distances above and below a base
// line round alike. The clamp comes before the cast because converting an out-of-range double to
// int32_t is undefined; infinities and NaN give 0.
int32_t Arrondi(float v) {
  if (!std::isfinite(v)) return 0;
  const double r = v < 0 ? -std::floor(-static_cast<double>(v) + 0.5) : std::floor(static_cast<double>(v) + 0.5);
  return static_cast<int32_t>(std::clamp(r, -2147483647.0, 2147483647.0));
}

// Everything that is neither view mode 1 nor page mode counts as scrolling; the other two share
// the page layout branch in the functions that test this.
bool ModeDefilant(PartitionHandle score) { return !(IsVueMode1(score) || IsPartitionVueModePage(score)); }

int32_t DefilementVertical(DocumentPartition* doc) {
  return doc->barreDefilementV != nullptr ? GetControlValue(doc->barreDefilementV) : 0;
}

int32_t NbPortees(PartitionHandle score) {
  return score != nullptr && (*score)->staves != nullptr ? (*score)->staffCount : 0;
}

// Takes the -1 of PorteeAuY as well and answers null, so a failed lookup can be passed straight
// on.
PorteeHandle PorteeN(PartitionHandle score, int32_t i) {
  return i >= 0 && i < NbPortees(score) ? (*score)->staves[i] : nullptr;
}

// The shown staff whose band holds y, -1 for none.
int16_t PorteeAuY(PartitionHandle score, int32_t y) {
  // Bands include their top and exclude their bottom, so a y on the common edge of two touching
  // bands belongs to the lower staff. Hidden staves are passed over.
  for (int32_t i = 0; i < NbPortees(score); ++i) {
    const PorteeRecord* s = *(*score)->staves[i];
    if (s->shown && y >= s->metriquesVue.bande.top && y < s->metriquesVue.bande.bottom) return static_cast<int16_t>(i);
  }
  return -1;
}

// The line of a page system a conversion works on: its window rectangle, its reference
// offset (screen units) and the x origin of its first bar.
struct LigneVue {
  // Both pointers are borrowed from the page layout table and hold only as long as it is
  // unchanged. ligne stays null when a system was looked up without a staff line.
  int32_t entree = -1;
  const ItemMiseEnPage* item = nullptr;
  const LignePorteeMiseEnPage* ligne = nullptr;
};

bool RectVide(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Least form: the system holding the bar and its line of the staff, the first found in page
// order; the page view's own lookup tables are missing.
bool TrouveLigneMesure(PartitionHandle score, int16_t staff, int32_t bar, LigneVue* out) {
  // endMeasure is exclusive: a system from 4 to 8 holds bars 4 to 7. If the system has several
  // lines of the staff, the first one is taken.
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p)
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind != ItemSysteme || bar < it->firstMeasure || bar >= it->endMeasure) continue;
      for (int32_t l = 0; l < NbLignesItem(it); ++l)
        if (GetLigneItem(it, l)->staff == staff) {
          *out = LigneVue{p, it, GetLigneItem(it, l)};
          // An empty display area counts as not found, yet out is already filled. TimeRangeRects
          // relies on this to step over such a system by its endMeasure instead of stopping.
          return !RectVide(out->ligne->displayArea);
        }
    }
  return false;
}

// The shown page whose drawn rectangle holds the window point, or -1.
int32_t PageMontreeAuPoint(PartitionHandle score, int32_t h, int32_t v) {
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    const Rect& pr = e->drawnPage;
    if (e->shown && h >= pr.left && h < pr.right && v >= pr.top && v < pr.bottom) return p;
  }
  return -1;
}

// Score y picks the staff and score x picks the bar. A y above the score is raised to 0 first, so
// that it can still meet a band that starts there.
bool TrouveLigneAuPoint(PartitionHandle score, PointPartition p, LigneVue* out) {
  const int16_t staff = PorteeAuY(score, std::max(p.y, 0));
  return staff >= 0 && TrouveLigneMesure(score, staff, PixelToBarIndex(score, p.x), out);
}

// The system (mode 2) or the staff line (modes 3 and 4) of the page layout under the window point.
bool LigneAuPointPage(DocumentPartition* doc, int32_t h, int32_t v, int32_t mode, LigneVue* out) {
  // The clamp keeps a far-off coordinate from wrapping round to a place on the page when it is
  // packed into 16 bits. Mode 2 accepts a system without a staff line; the other modes need one.
  PositionMiseEnPage pos{};
  const int32_t point = PackePointFenetre(static_cast<int16_t>(std::clamp(h, -32768, 32767)),
                                          static_cast<int16_t>(std::clamp(v, -32768, 32767)));
  if (!GetPositionPageType(doc, point, mode == 2 ? static_cast<int32_t>(ItemSysteme) : -1, &pos, mode)) return false;
  const ItemMiseEnPage* it = GetItemPage(Score(doc), pos.page, pos.item);
  if (it == nullptr) return false;
  *out = LigneVue{pos.page, it, pos.staffLine >= 0 ? GetLigneItem(it, pos.staffLine) : nullptr};
  return mode == 2 || out->ligne != nullptr;
}

// Every system of the shown pages under the window point whose drawn frame spans h.
template <typename F>
void PourSystemesSousH(PartitionHandle score, int32_t h, int32_t v, F f) {
  // v chooses the page here and nothing more, so f also receives systems above and below the point
  // and has to compare heights itself.
  const int32_t p = PageMontreeAuPoint(score, h, v);
  if (p >= 0) {
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind == ItemSysteme && h >= it->displayFrame.left && h < it->displayFrame.right) f(it);
    }
  }
}

// Falls back on the zoom resolution while the staff has no positive layout scale: a resolution of
// 72 gives 72 * 72 / 864 = 6. The result is a divisor in YSurLigne and must not be 0.
float EchelleEcran(PorteeHandle staff) {
  const float e = (*staff)->layoutValues[1];
  return e > 0 ? e : static_cast<float>(GetZoomResolution()) * 72.0f / 864.0f;
}

// Counterpart of EchelleEcran for score units. The two are used as a ratio, so a change in the
// unit of one needs the same change in the other.
float EchelleVue(PorteeHandle staff) {
  const float e = (*staff)->metriquesVue.echelle;
  return e > 0 ? e : EchelleModelePortee(staff) * static_cast<float>(ZoomScoreDe(staff)) / 72.0f;
}

// The score range of the staff's tablature (left, right, top, bottom) and the window
// rectangle it is drawn in with the staff drawn in `cadre`; false when the staff has none or
// either range is empty.
bool ZonesTablature(PorteeHandle staff, const Rect& cadre, int32_t x, int32_t zone[4], Rect* fenetre) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || *part == nullptr) return false;
  const OpTablature opZone = (*part)->ops.slots[OpTabZone], opFenetre = (*part)->ops.slots[OpTabZone16];
  if (opZone == nullptr || opFenetre == nullptr) return false;
  const intptr_t s = reinterpret_cast<intptr_t>(staff);
  zone[0] = zone[1] = zone[2] = zone[3] = 0;
  *fenetre = Rect{};
  // The operations receive the staff but not cadre, so the frame is swapped for the two calls and
  // put back right after. A return between the swap and the restore would leave the staff with a
  // page line's rectangle as its frame.
  const Rect garde = (*staff)->frame;
  (*staff)->frame = cadre;
  opZone(s, reinterpret_cast<intptr_t>(zone), 0, 0, 0, 0, 0);
  opFenetre(s, reinterpret_cast<intptr_t>(fenetre), x, 0, 0, 0, 0);
  (*staff)->frame = garde;
  return zone[3] > zone[2] && fenetre->bottom > fenetre->top;
}

// The window v of a score y inside the staff's tablature, linear between its two ranges;
// false when the point is outside it.
bool VTablature(PorteeHandle staff, const Rect& cadre, PointPartition p, int32_t* v) {
  // Example: a score range of 100 to 160 drawn from 40 to 70 puts y 130 at 40 + 30 * 30 / 60 = 55.
  // On false *v is untouched, so the caller's own value stands.
  int32_t z[4];
  Rect f;
  if (!ZonesTablature(staff, cadre, p.x, z, &f) || p.x < z[0] || p.x >= z[1] || p.y < z[2] || p.y >= z[3]) return false;
  *v = f.top + Arrondi(static_cast<float>(p.y - z[2]) * static_cast<float>(f.bottom - f.top) /
                       static_cast<float>(z[3] - z[2]));
  return true;
}

// The score y of a window point inside the staff's tablature; false when outside it.
bool YTablature(PorteeHandle staff, const Rect& cadre, int32_t x, int32_t h, int32_t v, int32_t* y) {
  // The reverse of VTablature: with the same ranges, v 55 gives 100 + 15 * 60 / 30 = 130.
  int32_t z[4];
  Rect f;
  if (!ZonesTablature(staff, cadre, x, z, &f) || h < f.left || h >= f.right || v < f.top || v >= f.bottom) return false;
  *y = z[2] + Arrondi(static_cast<float>(v - f.top) * static_cast<float>(z[3] - z[2]) /
                      static_cast<float>(f.bottom - f.top));
  return true;
}

// Page-mode form on a window rectangle and reference offset.
Point VersFenetrePage(PorteeHandle staff, const Rect& r, int32_t reference, int32_t a, PointPartition p) {
  // a is the page x that falls on the left edge of r, or on the right edge when mirrored. With r
  // from 50 to 450, a 1000 and a page x of 1100, h is 150, mirrored 350.
  PartitionHandle score = (*staff)->score;
  const PorteeRecord* s = *staff;
  const int32_t xp = ScoreXToPageX(score, p.x);
  // d is the height of the point above the staff's base line in score units. For a band top of
  // 200, a base line at 40 and y 220 it is 20; with scales 2 and 1 the point lands 10 above the
  // reference.
  const float d = static_cast<float>(s->metriquesVue.bande.top + s->formesBande.ligneBaseVue - p.y);
  int32_t v = r.top + reference - Arrondi(d / EchelleVue(staff) * EchelleEcran(staff));
  // A point inside the staff's tablature maps linearly onto the tablature's own drawing.
  VTablature(staff, r, p, &v);
  // The x must go through ScoreXToPageX before a is taken off, since a is measured in the page's
  // own bar positions.
  const int32_t h = IsDessinMiroir() ? a + r.right - xp : r.left + xp - a;
  return Point{Borne32000(v), Borne32000(h)};
}

Point SurLigne(DocumentPartition* doc, PorteeHandle staff, const LigneVue& l, PointPartition p) {
  // The origin is the start of the system's first bar, so a score x before that bar lands left of
  // the line; TimeRangeRects makes use of this.
  return VersFenetrePage(staff, l.ligne->displayArea, DocToScreen(l.ligne->baseLine),
                         GetXDebutMesure(Score(doc), l.item->firstMeasure), p);
}

// PixelToTime answers 2 ticks before the bar for the left half of its header. Adding them back
// turns 1918 into 1920 for a bar starting at 1920, so the point is looked up in that bar and not
// in the one before.
int32_t TempsPourLigne(PartitionHandle score, int32_t x) { return PixelToTime(score, x) + 2; }

// The score y of a window v on a page line.
int32_t YSurLigne(PorteeHandle staff, const LignePorteeMiseEnPage* l, int32_t v, bool arrondi) {
  // Undoes the vertical step of VersFenetrePage. Without arrondi the fraction is cut towards zero,
  // so a distance of 7.8 becomes 7 and not 8.
  const PorteeRecord* s = *staff;
  const float d = static_cast<float>(v - l->displayArea.top - DocToScreen(l->baseLine)) * EchelleVue(staff) /
                  EchelleEcran(staff);
  const int32_t dy = arrondi ? Arrondi(d) : static_cast<int32_t>(d);
  return s->metriquesVue.bande.top + s->formesBande.ligneBaseVue + dy;
}

void Angles(DocumentPartition* doc, PorteeHandle staff, int32_t a, const LongRect* r, Rect* out,
            const LigneVue* ligne) {
  // Right and bottom of a LongRect are exclusive. The last point inside is converted and 1 is
  // added in the window, so the far edge is not taken for a point of the next band. With a line
  // given, a is not used.
  Point tl{}, br{};
  const PointPartition p0{r->left, r->top}, p1{r->right - 1, r->bottom - 1};
  if (ligne != nullptr) {
    tl = SurLigne(doc, staff, *ligne, p0);
    br = SurLigne(doc, staff, *ligne, p1);
  } else {
    ScoreToWindowPoint(doc, staff, a, p0, &tl);
    ScoreToWindowPoint(doc, staff, a, p1, &br);
  }
  *out = Rect{tl.v, tl.h, static_cast<int16_t>(br.v + 1), static_cast<int16_t>(br.h + 1)};
  // Mirrored, the score's left corner lands on the right, so the sides change places.
  if (IsDessinMiroir()) std::swap(out->left, out->right);
}

}  // namespace

// a is the horizontal scroll in the scrolling view and the page x of the staff frame's left edge
// in the page views. The staff's current frame places the result, so it must be set for the line
// being drawn. Without a document or staff the result is (-1, -1).
void ScoreToWindowPoint(DocumentPartition* doc, PorteeHandle staff, int32_t a, PointPartition p, Point* out) {
  if (out == nullptr) return;
  *out = Point{-1, -1};
  if (doc == nullptr || staff == nullptr) return;
  const PorteeRecord* s = *staff;
  if (ModeDefilant(Score(doc))) {
    const int32_t v = p.y + s->frame.top - s->metriquesVue.bande.top;
    const int32_t h = p.x + s->frame.left + LargeurEntetes(Score(doc)) - a;
    *out = Point{Borne32000(v), Borne32000(h)};
    return;
  }
  *out = VersFenetrePage(staff, s->frame, s->formesBande.ligneBaseEcran, a, p);
}

// The staff is deduced from the y, so a y between two bands fails. On failure *out is (-1, -1);
// *entry gets the page table index, and stays -1 in the scrolling view.
bool ScorePointToWindow(DocumentPartition* doc, PointPartition p, Point* out, int16_t* entry) {
  Point w{-1, -1};
  if (entry != nullptr) *entry = -1;
  bool ok = false;
  PartitionHandle score = Score(doc);
  if (score != nullptr && ModeDefilant(score)) {
    PorteeHandle staff = PorteeN(score, PorteeAuY(score, p.y));
    if (staff != nullptr) {
      ScoreToWindowPoint(doc, staff, EngineXDefilement(doc), p, &w);
      ok = true;
    }
  } else if (score != nullptr) {
    LigneVue l;
    if (TrouveLigneAuPoint(score, p, &l)) {
      w = SurLigne(doc, PorteeN(score, l.ligne->staff), l, p);
      if (entry != nullptr) *entry = static_cast<int16_t>(l.entree);
      ok = true;
    }
  }
  if (out != nullptr) *out = w;
  return ok;
}

// In the page views the given staff decides the line, so the y may lie outside its band, as for a
// sign far above the staff. In the scrolling view the staff is ignored and looked up from the y.
bool StaffPointToWindow(DocumentPartition* doc, PorteeHandle staff, PointPartition p, Point* out, int16_t* entry) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || staff == nullptr || ModeDefilant(score)) return ScorePointToWindow(doc, p, out, entry);
  return StaffPointToWindowBar(doc, staff, GetMesureAtTemps(score, TempsPourLigne(score, p.x)), p, out, entry);
}

// The caller names the bar, which keeps a point on that bar's system even when its x lies beyond
// the system's edge.
bool StaffPointToWindowBar(DocumentPartition* doc, PorteeHandle staff, int32_t bar, PointPartition p, Point* out,
                           int16_t* entry) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || staff == nullptr || ModeDefilant(score)) return ScorePointToWindow(doc, p, out, entry);
  if (entry != nullptr) *entry = -1;
  LigneVue l;
  if (!TrouveLigneMesure(score, (*staff)->index, bar, &l)) {
    if (out != nullptr) *out = Point{-1, -1};
    return false;
  }
  if (out != nullptr) *out = SurLigne(doc, staff, l, p);
  if (entry != nullptr) *entry = static_cast<int16_t>(l.entree);
  return true;
}

bool WindowXToScoreX(DocumentPartition* doc, int32_t point, PointPartition* out) {
  PartitionHandle score = Score(doc);
  if (out == nullptr || score == nullptr) return false;
  // The casts to int16_t bring back the sign: a point left of or above the window comes as a
  // negative number in its half.
  const int16_t h = static_cast<int16_t>(point >> 16), v = static_cast<int16_t>(point & 0xFFFF);
  if (!IsVueMode1(score)) {
    // The icon strip lies left of the headers: it comes off, as the drawing puts it on.
    *out = PointPartition{XScoreDeFenetre(doc, h), -1};
    return true;
  }
  *out = PointPartition{-1, -1};
  LigneVue l;
  if (!LigneAuPointPage(doc, h, v + 20, 2, &l)) return false;
  const int32_t debut = GetXDebutMesure(score, l.item->firstMeasure);
  const int32_t c = IsDessinMiroir() ? l.item->displayFrame.right - h - debut : h + debut - l.item->displayFrame.left;
  out->x = PageModeX(score, c);
  return true;
}

// x has to be found before y, because the tablature test needs it. In the page views a point on no
// line returns false and leaves *out as it was.
bool PointToScorePosition32(DocumentPartition* doc, int32_t point, PointPartition* out, bool lower) {
  PartitionHandle score = Score(doc);
  if (out == nullptr || score == nullptr) return false;
  const int16_t h = static_cast<int16_t>(point >> 16), v = static_cast<int16_t>(point & 0xFFFF);
  if (ModeDefilant(score)) {
    WindowXToScoreX(doc, point, out);
    // A point over the strips above the staves is taken as lying at the first visible y instead of
    // giving a y scrolled out of sight.
    out->y = DefilementVertical(doc) + std::max(0, v - doc->rectVue.top - EngineHauteurBandeaux(doc));
    return true;
  }
  LigneVue l;
  if (!LigneAuPointPage(doc, h, v, lower ? 4 : 3, &l)) return false;
  PorteeHandle staff = PorteeN(score, l.ligne->staff);
  if (staff == nullptr) return false;
  Rect r = l.ligne->displayArea;
  // Rectangle and point are both mirrored, so the distance from the line's left edge comes out the
  // same way in either drawing direction.
  RectMiroir(&r);
  out->x = PageModeX(score, GetXDebutMesure(score, l.item->firstMeasure) + XMiroir(h) - r.left);
  // Inside the tablature its own linear scale applies; elsewhere the y is scaled from the base
  // line.
  if (!YTablature(staff, l.ligne->displayArea, out->x, h, v, &out->y)) out->y = YSurLigne(staff, l.ligne, v, true);
  return true;
}

// Values beyond 16 bits stop at the limit instead of wrapping: an x of 40000 becomes 32767. Long
// scores therefore need PointToScorePosition32.
bool PointToScorePosition(DocumentPartition* doc, int32_t point, Point* out, int16_t flag) {
  PointPartition p{};
  if (!PointToScorePosition32(doc, point, &p, flag != 0)) return false;
  if (out != nullptr)
    *out = Point{static_cast<int16_t>(std::clamp(p.y, -32768, 32767)), static_cast<int16_t>(std::clamp(p.x, -32768, 32767))};
  return true;
}

// Finds the staff's best line among the systems spanning h on the page under the point, by the
// distance that rule defines; the smallest wins and the first found wins a tie. In the scrolling
// view staff and rule have no effect. *out is (-1, -1) when no line qualifies.
void WindowPointToStaffPoint(DocumentPartition* doc, PorteeHandle staff, int32_t point, PointPartition* out,
                             int16_t rule) {
  PartitionHandle score = Score(doc);
  if (out == nullptr) return;
  *out = PointPartition{-1, -1};
  if (score == nullptr || staff == nullptr) return;
  if (ModeDefilant(score)) {
    PointToScorePosition32(doc, point, out, false);
    return;
  }
  const int32_t h = static_cast<int16_t>(point >> 16), v = static_cast<int16_t>(point & 0xFFFF);
  const LignePorteeMiseEnPage* choisie = nullptr;
  const ItemMiseEnPage* systeme = nullptr;
  int32_t meilleure = 0;
  PourSystemesSousH(score, h, v, [&](const ItemMiseEnPage* it) {
      for (int32_t k = 0; k < NbLignesItem(it); ++k) {
        const LignePorteeMiseEnPage* l = GetLigneItem(it, k);
        if (l->staff != (*staff)->index) continue;
        int32_t d;
        // For a line from 100 to 140 and v 150, rule 0 gives 50, rule 1 gives -10 and the last
        // rule gives 10. Negative distances are refused, so rule 0 wants a line starting above the
        // point and rule 1 one ending below it.
        if (rule == 0) {
          d = v - l->displayArea.top;
        } else if (rule == 1) {
          d = l->displayArea.bottom - v;
        } else {
          d = v < l->displayArea.top ? l->displayArea.top - v : v > l->displayArea.bottom ? v - l->displayArea.bottom : 0;
          // The 1000 makes a line of a system that contains v win over a nearer line of a
          // neighbouring system.
          if (v < it->displayFrame.top || v > it->displayFrame.bottom) d += 1000;
        }
        if (d < 0 || (choisie != nullptr && d >= meilleure)) continue;
        choisie = l;
        systeme = it;
        meilleure = d;
      }
  });
  if (choisie == nullptr) return;
  out->y = YSurLigne(staff, choisie, v, false);
  const int32_t debut = GetXDebutMesure(score, systeme->firstMeasure);
  out->x = PageModeX(score, IsDessinMiroir() ? choisie->displayArea.right - h - debut : h + debut - choisie->displayArea.left);
}

void StavesAroundPoint(DocumentPartition* doc, int32_t point, int16_t* above, int16_t* below) {
  int16_t dessus = -1, dessous = -1;
  PartitionHandle score = Score(doc);
  if (score != nullptr && ModeDefilant(score)) {
    PointPartition p{};
    PointToScorePosition32(doc, point, &p, false);
    // The step goes from one group to the next, so the first staff of each group stands for the
    // whole group.
    for (int16_t i = 0; i < NbPortees(score); i = static_cast<int16_t>(GetIndexFinGroupe(score, i) + 1)) {
      const PorteeRecord* s = *(*score)->staves[i];
      if (!s->shown || s->kind != 0) continue;
      if (s->metriquesVue.bande.bottom <= p.y) dessus = i;
      if (dessous < 0 && s->metriquesVue.bande.top > p.y) dessous = i;
    }
  } else if (score != nullptr) {
    const int32_t h = static_cast<int16_t>(point >> 16), v = static_cast<int16_t>(point & 0xFFFF);
    const ItemMiseEnPage *haut = nullptr, *bas = nullptr;
    PourSystemesSousH(score, h, v, [&](const ItemMiseEnPage* it) {
      // haut is the lowest system starting at or above v, bas the one with the highest bottom
      // below v. For systems at 100 to 200 and 260 to 360, v 150 gives the first for both, v 230
      // the first and the second.
      if (it->displayFrame.top <= v && (haut == nullptr || it->displayFrame.top > haut->displayFrame.top)) haut = it;
      if (it->displayFrame.bottom > v && (bas == nullptr || it->displayFrame.bottom < bas->displayFrame.bottom)) bas = it;
    });
    if (haut != nullptr && haut == bas) {
      for (int32_t k = 0; k < NbLignesItem(haut); ++k) {
        const LignePorteeMiseEnPage* l = GetLigneItem(haut, k);
        if (l->displayArea.bottom <= v) dessus = l->staff;
        if (dessous < 0 && l->displayArea.top > v) dessous = l->staff;
      }
    } else {
      // Between two systems the neighbours are the last line of the upper one and the first line
      // of the lower one.
      if (haut != nullptr && NbLignesItem(haut) > 0) dessus = GetLigneItem(haut, NbLignesItem(haut) - 1)->staff;
      if (bas != nullptr && NbLignesItem(bas) > 0) dessous = GetLigneItem(bas, 0)->staff;
    }
  }
  // The index found is replaced by what GetPremierePorteeAjoutee gives for it; -1 is passed on
  // without the call, which also covers a missing score.
  if (above != nullptr) *above = dessus >= 0 ? GetPremierePorteeAjoutee(score, dessus) : static_cast<int16_t>(-1);
  if (below != nullptr) *below = dessous >= 0 ? GetPremierePorteeAjoutee(score, dessous) : static_cast<int16_t>(-1);
}

// Each corner is looked up by itself. In the page views both must hit a staff line, and *r is
// written only once both have succeeded.
bool WindowRectToScoreRect(DocumentPartition* doc, const Rect* w, LongRect* r) {
  if (w == nullptr || r == nullptr) return false;
  PointPartition a{}, b{};
  if (!PointToScorePosition32(doc, PackePointFenetre(w->left, w->top), &a, false)) return false;
  if (!PointToScorePosition32(doc, PackePointFenetre(w->right, w->bottom), &b, false)) return false;
  *r = LongRect{a.x, b.x, a.y, b.y};
  return true;
}

void PointsToTimeRangeRect(DocumentPartition* doc, PorteeHandle staff, int32_t a, const LongRect* r, Rect* out) {
  if (r == nullptr || out == nullptr) return;
  Angles(doc, staff, a, r, out, nullptr);
}

// In the page views the line is chosen by the top left corner, and the whole rectangle is then
// converted on it, even where it runs past the end of the system.
bool GetSymbolRect(DocumentPartition* doc, const LongRect* r, Rect* out) {
  PartitionHandle score = Score(doc);
  if (r == nullptr || out == nullptr || score == nullptr) return false;
  if (ModeDefilant(score)) {
    // left is limited first and right is then derived from it, so a rectangle far outside keeps
    // its order and does not wrap into the visible part.
    const int32_t gauche = std::clamp(r->left + doc->rectVue.left + LargeurEntetes(score) + LargeurBandeIcones() -
                                          EngineXDefilement(doc),
                                      -32767, 32767);
    const int32_t haut = doc->rectVue.top + r->top + EngineHauteurBandeaux(doc) - DefilementVertical(doc);
    auto c16 = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
    *out = Rect{c16(haut), c16(gauche), c16(haut + r->bottom - r->top), c16(gauche + r->right - r->left)};
    return true;
  }
  LigneVue l;
  if (!TrouveLigneAuPoint(score, PointPartition{r->left, std::max(r->top, 0)}, &l)) return false;
  Angles(doc, PorteeN(score, l.ligne->staff), 0, r, out, &l);
  RectMiroir(out);
  return true;
}

// The staff is given rather than deduced from r->top, so a symbol drawn outside its staff's band
// still lands on the right line. The bar comes from the left edge alone.
bool GetSymbolRectOnStaff(DocumentPartition* doc, PorteeHandle staff, const LongRect* r, Rect* out) {
  PartitionHandle score = Score(doc);
  if (r == nullptr || out == nullptr || score == nullptr || staff == nullptr || ModeDefilant(score))
    return GetSymbolRect(doc, r, out);
  LigneVue l;
  if (!TrouveLigneMesure(score, (*staff)->index, GetMesureAtTemps(score, PixelToTime(score, r->left)), &l)) return false;
  Angles(doc, staff, 0, r, out, &l);
  RectMiroir(out);
  return true;
}

// Inverting the same strip twice restores the pixels, so a second call with the same t removes the
// cursor, provided that t still converts to the same x. Returns t when something was inverted and
// -1 otherwise.
int32_t InvertPlaybackCursor(DocumentPartition* doc, int32_t t) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || t < 0) return -1;
  const int32_t x = ConvertitXVueFenetre(doc, GetXPositionMusicale(score, t, false));
  if (x < doc->rectVue.left || x > doc->rectVue.right) return -1;
  const Rect r{0, static_cast<int16_t>(x), static_cast<int16_t>(doc->rectVue.bottom - doc->rectVue.top),
               static_cast<int16_t>(x + LargeurCurseur())};
  PenMode(10);
  InvertRect(&r);
  PenNormal();
  return t;
}

// Returns a copy of the former clip, which the caller owns and hands to PopClip. A null r leaves
// the clip alone but still returns the copy, so the pairing stays the same.
RgnHandle PushClipRect(const Rect* r) {
  RgnHandle avant = NewRgn();
  if (avant == nullptr) return nullptr;
  GetClip(avant);
  if (r == nullptr) return avant;
  RgnHandle rect = NewRgn();
  if (rect == nullptr) return avant;
  RectRgn(rect, r);
  SectRgn(avant, rect, rect);
  SetClip(rect);
  // SetClip copies the region into the port's own clip, so this one can be released at once.
  DisposeRgn(rect);
  return avant;
}

void MoveDocumentWindowIfVisible(DocumentPartition* doc, int16_t h, int16_t v) {
  if (doc == nullptr || doc->window == nullptr) return;
  // A rectangle of 1 by 1 stands for the new top left corner, since SectRect reports an
  // intersection only when it has an area. If the corner is on no screen, the window stays where
  // it is.
  const Rect point{v, h, static_cast<int16_t>(v + 1), static_cast<int16_t>(h + 1)};
  Rect inter;
  for (GDHandle d = IxelGetDeviceList(); d != nullptr; d = GetNextDevice(d))
    if (SectRect(&point, &(*d)->rect, &inter)) {
      IxelMoveWindow(&doc->window->window, h, v, false);
      return;
    }
}

// Takes the region from PushClipRect and releases it; it must not be used afterwards. Null, from a
// failed push, does nothing.
void PopClip(RgnHandle region) {
  if (region == nullptr) return;
  SetClip(region);
  DisposeRgn(region);
}

// Validating removes the region from the pending update, so the next update event does not draw it
// again. The region is in the dialog's local coordinates, which is why the port is set first.
void RedrawDialogRegion(DialogPtr dialog, RgnHandle region) {
  if (dialog == nullptr || region == nullptr) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPortDialogPort(dialog);
  ValidRgn(region);
  RgnHandle clip = NewRgn();
  if (clip != nullptr) GetClip(clip);
  SetClip(region);
  UpdateDialog(dialog, region);
  // The clip belongs to the dialog's port and must be restored before the former port comes back.
  if (clip != nullptr) PopClip(clip);
  SetPort(avant);
}

void RedrawDialogRect(DialogPtr dialog, const Rect* r) {
  if (r == nullptr) return;
  RgnHandle region = NewRgn();
  if (region == nullptr) return;
  RectRgn(region, r);
  RedrawDialogRegion(dialog, region);
  // RedrawDialogRegion leaves its region to the caller, so it is released here.
  DisposeRgn(region);
}

bool GetRectContenuDocument(DocumentPartition* doc, Rect* out) {
  if (doc == nullptr || out == nullptr) return false;
  *out = doc->rectVue;
  return true;
}

// *point holds score coordinates on entry and window coordinates on success; on failure it is
// unchanged. The rectangle is not used.
bool AjustePointFenetre(DocumentPartition* doc, Point* point, Rect*) {
  if (point == nullptr) return false;
  Point w{};
  if (!ScorePointToWindow(doc, PointPartition{point->h, point->v}, &w, nullptr)) return false;
  *point = w;
  return true;
}

// Writes one rectangle for each staff line the range touches, up to max, and returns their number.
// A positive width, in window units, replaces the right edge of r; with 0 the range ends at the
// bar holding r->right. The scrolling view gives a single rectangle.
int32_t TimeRangeRects(DocumentPartition* doc, const LongRect* r, int32_t width, Rect* out, int32_t max) {
  PartitionHandle score = Score(doc);
  if (r == nullptr || out == nullptr || max <= 0 || score == nullptr) return 0;
  if (ModeDefilant(score)) {
    Rect w{};
    if (!GetSymbolRect(doc, r, &w)) return 0;
    if (width > 0) w.right = static_cast<int16_t>(std::clamp(w.left + width, -32768, 32767));
    out[0] = w;
    return 1;
  }
  if (width < 0) return 0;
  LigneVue premiere;
  if (!TrouveLigneAuPoint(score, PointPartition{r->left, std::max(r->top, 0)}, &premiere)) return 0;
  const int16_t staff = premiere.ligne->staff;
  PorteeHandle portee = PorteeN(score, staff);
  const int32_t fin = PixelToBarIndex(score, r->right);
  int32_t n = 0;
  for (int32_t d = PixelToBarIndex(score, r->left); (width > 0 || d <= fin) && n < max;) {
    LigneVue l;
    // A line with an empty area still has its item set, and the walk goes on to the next system;
    // it stops when no system holds the bar.
    if (!TrouveLigneMesure(score, staff, d, &l) && l.item == nullptr) break;
    const Rect& f = l.item->displayFrame;
    bool atteint = true;
    for (int32_t k = 0; k < NbLignesItem(l.item) && n < max; ++k) {
      const LignePorteeMiseEnPage* ln = GetLigneItem(l.item, k);
      if (ln->staff != staff) continue;
      const LigneVue sur{l.entree, l.item, ln};
      Rect w{};
      Angles(doc, portee, 0, r, &w, &sur);
      if (width > 0) {
        // On later systems the start converts to an x left of the frame, so left + width shows how
        // much remains. For a frame from 100 to 500 and a start at -200, a width of 350 leaves 100
        // to 150, while 250 ends at 50 and stops the walk.
        const int32_t droite = w.left + width;
        atteint = droite >= f.left;
        w.right = static_cast<int16_t>(std::clamp(droite, -32768, 32767));
      }
      w.left = std::max(w.left, f.left);
      w.right = std::min(w.right, f.right);
      if (width > 0) RectMiroir(&w);
      if (!RectVide(w)) out[n++] = w;
    }
    if (width > 0 && !atteint) break;
    // Without progress in the bar number the loop would not end when a width is given.
    if (l.item->endMeasure <= d) break;
    d = l.item->endMeasure;
  }
  return n;
}

// The value of the horizontal scroll bar is a time, not an x; GetXDefilement converts it. View
// mode 1 does not scroll by time and gives 0.
int32_t TempsDefilementDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->barreDefilementH == nullptr || IsDocVueMode1(doc)) return 0;
  return GetControlValue(doc->barreDefilementH);
}

int32_t GetTempsDefilement(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return 0;
  return TempsDefilementDocument((*score)->document);
}

int32_t GetXDefilement(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  return GetXOfTempsEx(doc->currentScore, TempsDefilementDocument(doc));
}

Point PointPorteeFenetre(DocumentPartition* doc, PorteeHandle staff, int32_t point) {
  PointPartition p{-1, -1};
  if (doc != nullptr && staff != nullptr && doc->currentScore != nullptr) {
    if (IsVueMode1(doc->currentScore)) {
      WindowPointToStaffPoint(doc, staff, point, &p, 2);
    } else {
      WindowXToScoreX(doc, point, &p);
      // The y is measured from the given staff's frame, so a point above or below the staff stays
      // relative to it and is not assigned to a neighbour.
      p.y = static_cast<int16_t>(point & 0xFFFF) - (*staff)->frame.top + (*staff)->metriquesVue.bande.top;
    }
  }
  return Point{static_cast<int16_t>(std::clamp(p.y, -32768, 32767)), static_cast<int16_t>(std::clamp(p.x, -32768, 32767))};
}
