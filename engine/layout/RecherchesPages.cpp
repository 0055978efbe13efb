/*
 * Finds what lies at a point of the laid-out pages, and where a staff, measure or time has been
 * placed on them. The searches walk pages, then their items, then the staff lines of the systems,
 * comparing the point with the rectangles stored in the layout, so that layout must be up to date
 * first. Results travel in a PositionMiseEnPage, where -1 stands for an item or line not
 * determined. Several searches pass over pages that are not shown, while TrouveSystemePorteeMesure
 * and CompteApparitionsPorteeSystemes take them in. TrouveIconeLignePorteeAuPoint builds on the
 * measure search and the icon rectangle, and TrouveGroupeAGauchePoint gives way to it.
 */
#include "engine/layout/RecherchesPages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/layout/BarGeometry.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/controls/IxelControls.h"

namespace {

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

// The halves are cut out unsigned and then read as signed 16-bit numbers, so points left of or
// above the origin survive: 0xFFF60014 gives h = -10 and v = 20.
int16_t H(int32_t point) { return static_cast<int16_t>(static_cast<uint32_t>(point) >> 16); }
int16_t V(int32_t point) { return static_cast<int16_t>(point & 0xFFFF); }

// Right and bottom edges are outside, so two touching rectangles never both claim a point and an
// empty rectangle holds none.
bool Dans(const Rect& r, int32_t h, int32_t v) { return h >= r.left && h < r.right && v >= r.top && v < r.bottom; }

// Takes 64 bits so that a caller can subtract before the clamp without overflow; 40000 becomes
// 32767 instead of wrapping to a negative number.
int16_t C16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32767, 32767)); }

int32_t NbPages(PartitionHandle score) { return NbEntreesTablePages(score); }
bool Montree(PartitionHandle score, int32_t p) { return GetEntreeMiseEnPage(score, p)->shown != 0; }

// The page starts at 0, not -1, so a caller tells a miss from a hit on page 0 by the return value
// alone.
PositionMiseEnPage Vide() { return PositionMiseEnPage{0, -1, -1, LignePorteeMiseEnPage{}}; }

// The line record is copied, not pointed to, so the result does not depend on the layout table
// staying in place. A negative line number or a null item leaves an empty record.
void Remplit(PositionMiseEnPage* out, int32_t page, int32_t item, int32_t ligne, const ItemMiseEnPage* it) {
  if (out == nullptr) return;
  out->page = static_cast<int16_t>(page);
  out->item = static_cast<int16_t>(item);
  out->staffLine = static_cast<int16_t>(ligne);
  out->ligne = ligne >= 0 && it != nullptr ? *GetLigneItem(it, ligne) : LignePorteeMiseEnPage{};
}

// An empty score gives 0 rather than -1, which keeps the bounds of the std::clamp calls below in
// order.
int32_t DerniereMesure(PartitionHandle score) { return std::max<int32_t>((*score)->measureCount - 1, 0); }

// endMeasure is exclusive: a system from 4 to 8 holds measures 4 to 7, and 8 belongs to the next
// one.
bool Tient(const ItemMiseEnPage* it, int32_t m) {
  return it->kind == ItemSysteme && m >= it->firstMeasure && m < it->endMeasure;
}

// The first line of the system, or with a staff the first whose staff comes at or after it; -1.
int32_t LigneDePortee(const ItemMiseEnPage* it, PorteeHandle staff) {
  if (NbLignesItem(it) == 0) return -1;
  if (staff == nullptr) return 0;
  // With lines for staves 0, 2 and 5, staff 3 gets the line of staff 5 and staff 6 gets -1. A
  // staff without a line of its own is thus answered by the next one down, which callers must
  // expect.
  for (int32_t l = 0; l < NbLignesItem(it); ++l)
    if (GetLigneItem(it, l)->staff >= (*staff)->index) return l;
  return -1;
}

// The frame test of an item: its rectangle, whatever its text attribute.
bool DansCadre(const Rect& r, int16_t, int32_t h, int32_t v) { return Dans(r, h, v); }

// Zero inside the rectangle, else the straight distance to its nearest edge or corner: 3 beyond
// the right and 4 below the bottom give 5.
double Distance(const Rect& r, int32_t h, int32_t v) {
  const double dh = h < r.left ? r.left - h : (h >= r.right ? h - r.right : 0);
  const double dv = v < r.top ? r.top - v : (v >= r.bottom ? v - r.bottom : 0);
  return std::sqrt(dh * dh + dv * dv);
}

// Mode 4 on a standard staff: the line above or below when the point lies beyond its lines.
// -1 when the move leaves the system at its last line: `item`/`ligne` then name the answer.
bool Deplace(PartitionHandle score, int32_t page, int32_t item, int32_t ligne, int32_t v, int32_t* outItem,
             int32_t* outLigne) {
  *outItem = item;
  *outLigne = ligne;
  const ItemMiseEnPage* it = GetItemPage(score, page, item);
  const LignePorteeMiseEnPage* l = GetLigneItem(it, ligne);
  PorteeHandle staff = l->staff >= 0 && l->staff < (*score)->staffCount ? (*score)->staves[l->staff] : nullptr;
  // Staves of other kinds and piano rolls keep the line that was hit, since the thresholds below
  // are counted in staff line spacings.
  if (staff == nullptr || !IsPorteeNotesStandard(staff) || (*staff)->kind == TypePorteePianoRoll) return true;
  const float s = InterlignePortee(*staff);
  // Number of spacings from the base line up to the top line, 4 when the staff has no line spacing
  // to divide by.
  const int32_t pas = (*staff)->lineSpacing > 0
                          ? ((*staff)->baseLine - GetYLigneHautePortee(staff)) / (*staff)->lineSpacing
                          : 4;
  const float y = static_cast<float>(l->displayArea.top + DocToScreen(l->baseLine));
  // The two thresholds differ: with y = 200, a spacing of 8 and 4 steps, a point above 160 moves
  // to the line before, and one below 204 to the line after.
  if (static_cast<float>(v) < y - static_cast<float>(pas) * s - s) {
    if (ligne > 0) {
      *outLigne = ligne - 1;
      return true;
    }
    // The last line of the system above on the page, else the line itself.
    for (int32_t i = item - 1; i >= 0; --i) {
      const ItemMiseEnPage* p = GetItemPage(score, page, i);
      if (p->kind == ItemSysteme && NbLignesItem(p) > 0) {
        *outItem = i;
        *outLigne = NbLignesItem(p) - 1;
        return true;
      }
    }
    return true;
  }
  if (static_cast<float>(v) > y + s / 2) {
    if (ligne + 1 < NbLignesItem(it)) {
      *outLigne = ligne + 1;
      return true;
    }
    for (int32_t i = item + 1; i < NbItemsPage(score, page); ++i) {
      const ItemMiseEnPage* n = GetItemPage(score, page, i);
      if (n->kind == ItemSysteme && NbLignesItem(n) > 0) {
        *outItem = i;
        *outLigne = 0;
        return true;
      }
    }
    // The caller then leaves this system's lines and goes on to the remaining items and to its
    // tests on the page canvas.
    return false;
  }
  return true;
}

// Modes 0 and 1 look for a page, 2 stops at an item, and higher ones go down to a staff line; 4
// also shifts to neighbouring lines and falls back on the nearest system. A negative kind accepts
// every item.
bool PositionPage(DocumentPartition* doc, int32_t point, int32_t kind, PositionMiseEnPage* out, int32_t mode) {
  if (out != nullptr) *out = Vide();
  PartitionHandle score = Score(doc);
  if (score == nullptr) return false;
  const int32_t h = H(point), v = V(point);
  if (mode == 0 || mode == 1) {
    int32_t meilleure = -1;
    double d = 0;
    for (int32_t p = 0; p < NbPages(score); ++p) {
      if (!Montree(score, p)) continue;
      const double e = Distance(GetEntreeMiseEnPage(score, p)->drawnPage, h, v);
      // The comparison is strict, so of two pages equally far from the point the earlier one is
      // kept.
      if (meilleure < 0 || e < d) {
        meilleure = p;
        d = e;
      }
    }
    // With no page shown the answer is page 0, and these two modes still return true.
    if (out != nullptr) out->page = static_cast<int16_t>(std::max(meilleure, 0));
    return true;
  }
  bool trouve = false;
  int32_t repliPage = -1, repliItem = -1, repliLigne = -1;
  int32_t repliDistance = 99999;
  for (int32_t p = 0; p < NbPages(score); ++p) {
    if (!Montree(score, p)) continue;
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    bool dansItem = false;
    // Items are taken from last to first, so where frames overlap the later item of the page wins.
    for (int32_t i = NbItemsPage(score, p) - 1; i >= 0; --i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (kind >= 0 && it->kind != static_cast<uint32_t>(kind)) continue;
      if (!DansCadre(it->displayFrame, it->textAttribute, h, v)) continue;
      dansItem = true;
      if (out != nullptr) {
        // Written before a line is known: a search that then finds no line returns false but
        // leaves the page and item of the last frame hit.
        out->page = static_cast<int16_t>(p);
        out->item = static_cast<int16_t>(i);
      }
      if (mode == 2) return true;
      if (it->kind != ItemSysteme) continue;
      for (int32_t l = 0; l < NbLignesItem(it); ++l) {
        if (!Dans(GetLigneItem(it, l)->displayArea, h, v)) continue;
        int32_t ri = i, rl = l;
        if (mode == 4 && !Deplace(score, p, i, l, v, &ri, &rl)) break;
        Remplit(out, p, ri, rl, GetItemPage(score, p, ri));
        return true;
      }
    }
    if (mode != 4 || !Dans(e->drawnCanvas, h, v)) continue;
    // Mode 4 off the items: the nearest system edge of the page, or the last line below.
    int32_t dernierSysteme = -1;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind != ItemSysteme || NbLignesItem(it) == 0) continue;
      dernierSysteme = i;
      // Inside an item the edge distances are left out, yet the loop goes on because the test
      // below it needs the last system of the page.
      if (dansItem) continue;
      const int32_t n = NbLignesItem(it);
      // Only the vertical distance counts. With systems at 100 to 180 and 240 to 320, v = 200 is
      // 20 from the first and 40 from the second, so the last line of the first is kept.
      const int32_t dHaut = std::abs(v - GetLigneItem(it, 0)->displayArea.top);
      const int32_t dBas = std::abs(v - GetLigneItem(it, n - 1)->displayArea.bottom);
      if (dHaut < 99999 && dHaut < repliDistance) {
        repliDistance = dHaut;
        repliPage = p, repliItem = i, repliLigne = 0;
      }
      if (dBas < 99999 && dBas < repliDistance) {
        repliDistance = dBas;
        repliPage = p, repliItem = i, repliLigne = n - 1;
      }
    }
    if (dernierSysteme >= 0) {
      const ItemMiseEnPage* it = GetItemPage(score, p, dernierSysteme);
      const LignePorteeMiseEnPage* l = GetLigneItem(it, NbLignesItem(it) - 1);
      // Below the last system and within its width the answer is immediate; a point beside it has
      // to wait for the nearest edge kept over all pages.
      if (v >= l->displayArea.bottom && h >= l->displayArea.left && h < l->displayArea.right) {
        Remplit(out, p, dernierSysteme, NbLignesItem(it) - 1, it);
        return true;
      }
    }
  }
  if (repliPage >= 0) {
    Remplit(out, repliPage, repliItem, repliLigne, GetItemPage(score, repliPage, repliItem));
    trouve = true;
  }
  return trouve;
}

}  // namespace

void PointDansEntreeMiseEnPage(DocumentPartition* doc, int32_t page, int32_t point, Point* out) {
  if (out == nullptr) return;
  *out = Point{V(point), H(point)};
  PartitionHandle score = Score(doc);
  const EntreeMiseEnPage* e = score != nullptr ? GetEntreeMiseEnPage(score, page) : nullptr;
  if (e == nullptr) return;
  // The horizontal bar value is multiplied by the scroll scale, taken as at least 1, while the
  // vertical one is used as it is: a value of 100 at scale 2.5 moves 250 across but 100 down.
  const float echelle = std::max(doc->metriquesPages.echelleDefilement, 1.0f);
  const int32_t dh = doc->barreDefilementH != nullptr
                         ? static_cast<int32_t>(std::lround(GetControlValue(doc->barreDefilementH) * echelle))
                         : 0;
  const int32_t dv = doc->barreDefilementV != nullptr ? GetControlValue(doc->barreDefilementV) : 0;
  // Rect runs top, left, bottom, right, while canvasPrintable holds left, right, top, bottom,
  // hence the indices 2, 0, 3, 1. The subtraction is done in 64 bits before C16 clamps it.
  Rect r{C16(static_cast<int64_t>(e->canvasPrintable[2]) - dv), C16(static_cast<int64_t>(e->canvasPrintable[0]) - dh),
         C16(static_cast<int64_t>(e->canvasPrintable[3]) - dv), C16(static_cast<int64_t>(e->canvasPrintable[1]) - dh)};
  const int32_t mode = GetVueMode(score);
  const float dpi = mode >= 0 && mode <= 3 ? GetResolutionVue(score) : 0.0f;
  ScaleRect16(&r, static_cast<float>((*score)->resolutionH) * dpi / 5184.0f);
  // The result is measured from the corner of the scrolled and scaled printable area, with the
  // corner of the view taken off as well. Without a page entry the function has already returned,
  // leaving the unconverted point in `out`.
  out->v = C16(static_cast<int32_t>(V(point)) - r.top - doc->rectVue.top);
  out->h = C16(static_cast<int32_t>(H(point)) - r.left - doc->rectVue.left);
}

// In mode 1 this is the first page shown; in the other modes it is the page holding the measure at
// the horizontal scroll position, a position of 0 or less counting as time 0.
int32_t GetEntreeMiseEnPageVisible(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return -1;
  if (GetVueMode(score) == 1) {
    for (int32_t p = 0; p < NbPages(score); ++p)
      if (Montree(score, p)) return p;
    return -1;
  }
  const int32_t x = EngineXDefilement(doc);
  return EntreeDeMesure(score, GetMesureAtTemps(score, x > 0 ? PixelToTime(score, x) : 0));
}

// Here x and y are positions in the stack of staves, not a window point: y picks the staff by its
// band, x the measure, and the pair is then looked up in the systems of the shown pages.
bool TrouveLignePorteeAuPoint(DocumentPartition* doc, int32_t x, int32_t y, PositionMiseEnPage* out) {
  PartitionHandle score = Score(doc);
  const int32_t mode = GetVueMode(score);
  if (score == nullptr || mode < 1 || mode > 3 || (*score)->staves == nullptr) return false;
  // The staff whose band in the stack of staves holds y.
  int16_t staff = -1;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    const PorteeRecord* s = *(*score)->staves[i];
    if (s->shown && y >= s->metriquesVue.bande.top && y < s->metriquesVue.bande.bottom) {
      staff = i;
      break;
    }
  }
  if (staff < 0) return false;
  const int32_t bar = PixelToBarIndex(score, x);
  for (int32_t p = 0; p < NbPages(score); ++p) {
    if (!Montree(score, p)) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (!Tient(it, bar)) continue;
      for (int32_t l = 0; l < NbLignesItem(it); ++l)
        if (GetLigneItem(it, l)->staff == staff) {
          Remplit(out, p, i, l, it);
          return true;
        }
    }
  }
  return false;
}

// Asks for the staff's own line, without the step to a following staff that LigneDePortee makes.
// The pointer leads into the layout itself, so it is good only until the layout is changed or
// freed.
const ItemMiseEnPage* TrouveSystemePorteeMesure(DocumentPartition* doc, int16_t staff, int32_t measure) {
  PartitionHandle score = Score(doc);
  for (int32_t p = 0; p < NbPages(score); ++p)
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (!Tient(it, measure)) continue;
      for (int32_t l = 0; l < NbLignesItem(it); ++l)
        if (GetLigneItem(it, l)->staff == staff) return it;
    }
  return nullptr;
}

bool TrouveMesureDansMiseEnPage(DocumentPartition* doc, PorteeHandle staff, int32_t time, bool visibleOnly,
                                bool fallback, PositionMiseEnPage* out) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return false;
  // Times outside the score are brought to the first or last measure, so they still find a system.
  const int32_t m = std::clamp(GetMesureAtTemps(score, time), 0, DerniereMesure(score));
  int32_t candidatPage = -1, candidatItem = -1;
  for (int32_t p = 0; p < NbPages(score); ++p) {
    if (visibleOnly && !Montree(score, p)) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind != ItemSysteme) continue;
      if (Tient(it, m)) {
        const int32_t l = LigneDePortee(it, staff);
        if (l >= 0) {
          Remplit(out, p, i, l, it);
          return true;
        }
        // Kept for the fallback: the system has the measure but no line at or after the staff.
        // Later candidates replace earlier ones, including the systems that end before the
        // measure, so for measure 12 with systems 0 to 4 and 4 to 8 the second remains.
        candidatPage = p, candidatItem = i;
      } else if (it->firstMeasure <= m && it->endMeasure <= m) {
        candidatPage = p, candidatItem = i;
      }
    }
  }
  if (!fallback || candidatPage < 0) return false;
  const ItemMiseEnPage* it = GetItemPage(score, candidatPage, candidatItem);
  Remplit(out, candidatPage, candidatItem, NbLignesItem(it) > 0 ? 0 : -1, it);
  if (out != nullptr) out->staffLine = 0;
  return true;
}

bool TrouveItemAuPoint(DocumentPartition* doc, int32_t point, int16_t* page, int16_t* item) {
  PartitionHandle score = Score(doc);
  const int32_t h = H(point), v = V(point);
  int32_t bp = -1, bi = -1;
  double best = 0;
  for (int32_t p = 0; p < NbPages(score); ++p) {
    if (!Montree(score, p)) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      const Rect& r = it->displayFrame;
      if (!Dans(r, h, v)) continue;
      // Among overlapping frames the one whose centre is nearest wins, whatever the order of the
      // items; this lets a small item be picked on top of a large one.
      const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
      double d = std::hypot(h - cx, v - cy);
      // A graphic object is also measured from its bottom right corner: in a frame of 100 by 100
      // the point 98, 98 is about 68 from the centre but 3 from the corner, and 3 counts.
      if (it->kind == ItemObjetGraphique) d = std::min(d, std::hypot(h - r.right, v - r.bottom));
      if (bp < 0 || d < best) {
        bp = p, bi = i;
        best = d;
      }
    }
  }
  if (bp < 0) return false;
  if (page != nullptr) *page = static_cast<int16_t>(bp);
  if (item != nullptr) *item = static_cast<int16_t>(bi);
  return true;
}

// Least form: an item with a text attribute is hit by its rectangle (`PointDansCadre` and its
//   shaped frames are missing).
bool GetPositionPage(DocumentPartition* doc, int32_t point, PositionMiseEnPage* out, int32_t mode) {
  return PositionPage(doc, point, -1, out, mode);
}

// Least form: an item with a text attribute is hit by its rectangle (`PointDansCadre` and its
//   shaped frames are missing).
bool GetPositionPageType(DocumentPartition* doc, int32_t point, int32_t kind, PositionMiseEnPage* out,
                         int32_t mode) {
  return PositionPage(doc, point, kind, out, mode);
}

// Stricter than PositionPage: modes 0 and 1 take the first shown page without looking at the
// point, and the first frame holding the point, in list order, settles the answer even when it
// yields no line.
bool GetPositionPageSimple(DocumentPartition* doc, int32_t point, PositionMiseEnPage* out, int32_t mode) {
  if (out != nullptr) *out = Vide();
  PartitionHandle score = Score(doc);
  const int32_t h = H(point), v = V(point);
  for (int32_t p = 0; p < NbPages(score); ++p) {
    if (!Montree(score, p)) continue;
    if (out != nullptr) out->page = static_cast<int16_t>(p);
    if (mode == 0 || mode == 1) return true;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (!Dans(it->displayFrame, h, v)) continue;
      if (out != nullptr) out->item = static_cast<int16_t>(i);
      if (mode == 2) return true;
      if (it->kind != ItemSysteme) return false;
      for (int32_t l = 0; l < NbLignesItem(it); ++l)
        if (Dans(GetLigneItem(it, l)->displayArea, h, v)) {
          Remplit(out, p, i, l, it);
          return true;
        }
      return false;
    }
  }
  return false;
}

// Gives page and item only; the line number stays -1 and the line record empty, so the result has
// no staff to read.
bool TrouveSystemeMesure(DocumentPartition* doc, int32_t measure, PositionMiseEnPage* out) {
  PartitionHandle score = Score(doc);
  for (int32_t p = 0; p < NbPages(score); ++p) {
    if (!Montree(score, p)) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i)
      if (Tient(GetItemPage(score, p, i), measure)) {
        if (out != nullptr) *out = Vide();
        Remplit(out, p, i, -1, nullptr);
        return true;
      }
  }
  return false;
}

bool TrouveItemDeTypeAuPoint(DocumentPartition* doc, int32_t point, int16_t dh, int16_t dv, uint32_t kind,
                             ItemMiseEnPage* out) {
  PartitionHandle score = Score(doc);
  // The sums are made in 32 bits, so an offset near the edge of the 16-bit range does not wrap.
  const int32_t h = H(point) + dh, v = V(point) + dv;
  for (int32_t p = 0; p < NbPages(score); ++p) {
    if (!Montree(score, p)) continue;
    for (int32_t i = NbItemsPage(score, p) - 1; i >= 0; --i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind != kind || !Dans(it->displayFrame, h, v)) continue;
      if (out != nullptr) *out = *it;
      return true;
    }
  }
  return false;
}

// Counts the lines of the position's staff up to and including its item: for a staff present in
// all of the first three systems, a position in the third gives 3. The position must carry a
// filled line record, since the staff is read from there.
int32_t CompteApparitionsPorteeSystemes(DocumentPartition* doc, const PositionMiseEnPage* position) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || position == nullptr) return 0;
  int32_t n = 0;
  for (int32_t p = 0; p <= position->page && p < NbPages(score); ++p) {
    const int32_t fin = p == position->page ? position->item + 1 : NbItemsPage(score, p);
    for (int32_t i = 0; i < fin && i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind != ItemSysteme) continue;
      for (int32_t l = 0; l < NbLignesItem(it); ++l)
        if (GetLigneItem(it, l)->staff == position->ligne.staff) ++n;
    }
  }
  return n;
}

void GetRectIconeLignePorteePage(DocumentPartition* doc, PorteeHandle staff, int32_t measure, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{0, 0, 0, 0};
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  const int32_t m = std::clamp(measure, 0, DerniereMesure(score));
  for (int32_t p = 0; p < NbPages(score); ++p) {
    if (!Montree(score, p)) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (!Tient(it, m)) continue;
      const int32_t l = LigneDePortee(it, staff);
      // The rectangle stays empty here and when no shown system holds the measure; Dans then
      // rejects every point, so callers can test it directly.
      if (l < 0) return;
      const LignePorteeMiseEnPage* ligne = GetLigneItem(it, l);
      // The icon stands at the left edge of the page canvas, not of the system, is as high as the
      // line's area and 24 or 12 wide.
      const int16_t gauche = GetEntreeMiseEnPage(score, p)->drawnCanvas.left;
      *out = Rect{ligne->displayArea.top, gauche, ligne->displayArea.bottom,
                  C16(gauche + (IsIconeZoomAffichee() ? 24 : 12))};
      return;
    }
  }
}

bool PointSurItemPage(DocumentPartition* doc, int32_t point) {
  PartitionHandle score = Score(doc);
  if (GetVueMode(score) != 1) return false;
  for (int32_t p = 0; p < NbPages(score); ++p) {
    if (!Montree(score, p)) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i)
      if (Dans(GetItemPage(score, p, i)->displayFrame, H(point), V(point))) return true;
  }
  return false;
}

bool TrouveIconeLignePorteeAuPoint(DocumentPartition* doc, int32_t point, int16_t* staff, int32_t* measure) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || !IsPoigneesAffichees(score)) return false;
  const int32_t h = H(point), v = V(point);
  for (int32_t p = 0; p < NbPages(score); ++p) {
    if (!Montree(score, p) || !Dans(GetEntreeMiseEnPage(score, p)->drawnCanvas, h, v)) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind != ItemSysteme) continue;
      for (int32_t l = 0; l < NbLignesItem(it); ++l) {
        const int16_t n = GetLigneItem(it, l)->staff;
        if (n < 0 || n >= (*score)->staffCount) continue;
        PorteeHandle s = (*score)->staves[n];
        PositionMiseEnPage pos{};
        // Requires a shown system that holds the measure, without fallback; the position itself is
        // not used afterwards.
        if (!TrouveMesureDansMiseEnPage(doc, s, GetTempsDebutMesure(score, it->firstMeasure), true, false, &pos))
          continue;
        Rect icone{};
        GetRectIconeLignePorteePage(doc, s, it->firstMeasure, &icone);
        if (!Dans(icone, h, v)) continue;
        if (staff != nullptr) *staff = n;
        if (measure != nullptr) *measure = it->firstMeasure;
        return true;
      }
    }
  }
  return false;
}

bool TrouveSystemeAGauchePoint(DocumentPartition* doc, int32_t point, int16_t* staff, int32_t* measure) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || GetVueMode(score) == 0) return false;
  // The horizontal position goes through XMiroir before it is compared with the frames, as in
  // TrouveGroupeAGauchePoint; the icon search uses it unconverted.
  const int32_t h = XMiroir(H(point)), v = V(point);
  for (int32_t p = 0; p < NbPages(score); ++p) {
    if (!Montree(score, p)) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      const Rect& r = it->displayFrame;
      if (it->kind != ItemSysteme || NbLignesItem(it) == 0 || v < r.top || v >= r.bottom || h >= r.left) continue;
      if (staff != nullptr) *staff = GetLigneItem(it, 0)->staff;
      if (measure != nullptr) *measure = it->firstMeasure;
      return true;
    }
  }
  return false;
}

bool TrouveGroupeAGauchePoint(DocumentPartition* doc, int32_t point, int16_t* staff, int32_t* measure,
                              bool* firstOnPage) {
  PartitionHandle score = Score(doc);
  // The line icons come first: a point on one of them is never reported as a group.
  if (score == nullptr || TrouveIconeLignePorteeAuPoint(doc, point, nullptr, nullptr)) return false;
  const int32_t h = XMiroir(H(point)), v = V(point);
  for (int32_t p = 0; p < NbPages(score); ++p) {
    // Pages ending at or before the point are passed over, and the first one reaching beyond it is
    // the only one searched: with right edges at 500 and 1000, h = 620 goes to the second page,
    // and a miss there ends the search.
    if (!Montree(score, p) || GetEntreeMiseEnPage(score, p)->drawnPage.right <= h) continue;
    bool premierSysteme = true;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind != ItemSysteme) continue;
      for (int32_t l = 0; l < NbLignesItem(it); ++l) {
        const LignePorteeMiseEnPage* ligne = GetLigneItem(it, l);
        const Rect& r = ligne->displayArea;
        // The zone reaches 5 above the line's area and 4 into it from the left: for top 100 and
        // left 50 it takes v from 95 and h up to 54. Lines that do not head a group are skipped.
        if (!ligne->groupHead || v < r.top - 5 || v >= r.bottom || h > r.left + 4) continue;
        if (staff != nullptr) *staff = ligne->staff;
        if (measure != nullptr) *measure = it->firstMeasure;
        // True only for the top line of the page's first system; a second group head lower in that
        // same system gives false.
        if (firstOnPage != nullptr) *firstOnPage = premierSysteme && l == 0;
        return true;
      }
      premierSysteme = false;
    }
    return false;
  }
  return false;
}
