/*
 * Decides which effect objects count as selected, then measures, deletes, hit-tests and draws
 * them. Two kinds of selection exist: a flag on the object, and a time range over a run of staves;
 * FXDansSelection gives the range priority, and most of the other functions go through it.
 * Horizontal extents are in score time and vertical ones in staff indices until GetRectFXPage or
 * ZoneFX turns an object into window pixels. In page view an object is placed on the line that
 * shows its left edge, and both drawing and mouse hits rely on that same rectangle.
 */
#include "engine/playback/SelectionFX.h"

#include <algorithm>

#include "engine/playback/EffetsFX.h"
#include "engine/drawing/ListesRectangles.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Document.h"
#include "engine/utils/EngineUtils.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

// Grows the caller's rectangle around the flagged objects, ignoring any time range. The rectangle
// is input too: left > right means empty. Top and bottom are staff indices, both inclusive:
// objects at 100..200 on staff 1 and 50..120 on staff 3 give left 50, right 200, top 1, bottom 3.
void UnionSelectionFX(PartitionHandle score, LongRect* rect) {
  if (score == nullptr || rect == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int16_t i = 0; i < NbFX(s); ++i) {
      const ObjetFX* e = GetFX(s, i);
      if (!e->IsSelected) continue;
      if (rect->left > rect->right) {
        *rect = LongRect{e->AreaLeft, e->AreaRight, k, k};
        continue;
      }
      rect->left = std::min(rect->left, e->AreaLeft);
      rect->right = std::max(rect->right, e->AreaRight);
      rect->top = std::min<int32_t>(rect->top, k);
      rect->bottom = std::max<int32_t>(rect->bottom, k);
    }
  }
}

// A range needs a positive length and a first staff; a negative firstSelectedStaff means there is
// none.
bool ExisteSelectionTempsFX(PartitionHandle score) {
  return score != nullptr && (*score)->selectionStart < (*score)->selectionEnd && (*score)->firstSelectedStaff >= 0;
}

// An object belongs to the range if it starts inside it, or if the range starts within the
// object's first quarter.
bool FXDansSelectionTemps(PartitionHandle score, int16_t k, const ObjetFX* fx) {
  if (score == nullptr || fx == nullptr) return false;
  const int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
  // A last staff below the first is taken as a selection of the first staff alone.
  if (k < (*score)->firstSelectedStaff || k > std::max((*score)->lastSelectedStaff, (*score)->firstSelectedStaff))
    return false;
  // A range one unit long or less selects nothing. The 64-bit sum keeps debut + 1 from overflowing
  // at the top of the 32-bit range.
  if (static_cast<int64_t>(debut) + 1 >= fin) return false;
  if (fx->AreaLeft >= debut && fx->AreaLeft <= fin) return true;
  const int32_t quart = static_cast<int32_t>(fx->AreaLeft + (static_cast<int64_t>(fx->AreaRight) - fx->AreaLeft) / 4);
  // For an object at 0..400 the quarter point is 100. A range of 80..90 takes it, since 100 >= 80
  // and the range starts after the object does; a range of 150..300 does not, since 100 < 150. An
  // object starting after the range fails both halves of the last test.
  return quart >= debut && (quart <= fin || debut >= fx->AreaLeft);
}

// While a time range exists it alone decides, and a flagged object outside it is not selected.
// Without one, or with a null score, the flag decides.
bool FXDansSelection(PartitionHandle score, int16_t k, const ObjetFX* fx) {
  if (fx == nullptr) return false;
  return ExisteSelectionTempsFX(score) ? FXDansSelectionTemps(score, k, fx) : fx->IsSelected != 0;
}

// Wider than FXDansSelection: the flag or the time range is enough, so a flagged object outside
// the range still counts here.
bool InfoDeplacementFX(PartitionHandle score, int16_t k, const ObjetFX* fx) {
  if (fx == nullptr) return false;
  return fx->IsSelected != 0 || (ExisteSelectionTempsFX(score) && FXDansSelectionTemps(score, k, fx));
}

bool SupprimeFXSelectionnes(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  bool supprime = false;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int16_t i = 0; i < NbFX(s);) {
      if (FXDansSelection(score, k, GetFX(s, i))) {
        // Removal brings the next object down to index i, so i stays put and NbFX is asked again;
        // advancing would skip that object.
        SupprimeFX(s, i);
        supprime = true;
      } else {
        ++i;
      }
    }
  }
  return supprime;
}

// Uses the same test as SupprimeFXSelectionnes, so true means that function would find something
// to delete.
bool ExisteFXSelectionnes(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  for (int16_t k = 0; k < (*score)->staffCount; ++k)
    for (int16_t i = 0; i < NbFX((*score)->staves[k]); ++i)
      if (FXDansSelection(score, k, GetFX((*score)->staves[k], i))) return true;
  return false;
}

// Unlike UnionSelectionFX, this follows FXDansSelection, its bottom is one past the last staff,
// and left == right also counts as empty. A single object on staff 2 gives top 2, bottom 3.
void RectFXSelectionnes(PartitionHandle score, LongRect* rect) {
  if (score == nullptr || rect == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int16_t i = 0; i < NbFX(s); ++i) {
      const ObjetFX* e = GetFX(s, i);
      if (!FXDansSelection(score, k, e)) continue;
      const LongRect r{e->AreaLeft, e->AreaRight, k, k + 1};
      if (rect->left >= rect->right) {
        *rect = r;
        continue;
      }
      rect->left = std::min(rect->left, r.left);
      rect->right = std::max(rect->right, r.right);
      rect->top = std::min(rect->top, r.top);
      rect->bottom = std::max(rect->bottom, r.bottom);
    }
  }
}

namespace {

// The frame of a selected object and its four corner handles.
void CadrePoigneesFX(const Rect& r) {
  FrameRect(&r);
  // Right and bottom lie one past the last pixel, hence the - 1. Handles are 5 pixels square
  // around the corner pixel: for x = 10 the rectangle runs from 8 to 13 and covers pixels 8 to 12.
  for (int16_t x : {r.left, static_cast<int16_t>(r.right - 1)})
    for (int16_t y : {r.top, static_cast<int16_t>(r.bottom - 1)}) {
      const Rect poignee{static_cast<int16_t>(y - 2), static_cast<int16_t>(x - 2), static_cast<int16_t>(y + 3),
                         static_cast<int16_t>(x + 3)};
      PaintRect(&poignee);
    }
}

// Stops short of the 16-bit limits, so the few pixels added around an edge for the handles do not
// wrap.
int16_t Court16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32000, 32000)); }

}  // namespace

// Places one object in the window for page view. Returns false, with out untouched, when the top
// or bottom of its left edge has no place on the page.
bool GetRectFXPage(DocumentPartition* doc, PorteeHandle staff, int16_t n, Rect* out) {
  const ObjetFX* e = staff != nullptr ? GetFX(staff, n) : nullptr;
  if (doc == nullptr || e == nullptr || out == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  const int32_t haut = (*staff)->metriquesVue.bande.top;
  const int32_t x = TimeToPixel(score, e->AreaLeft);
  Point coin{}, bas{}, fin{};
  int16_t ligne = -1, ligneFin = -1;
  if (!StaffPointToWindow(doc, staff, PointPartition{x, haut + PointsToViewUnits(score, e->AreaTop)}, &coin, &ligne) ||
      !StaffPointToWindow(doc, staff, PointPartition{x, haut + PointsToViewUnits(score, e->AreaBottom)}, &bas, nullptr))
    return false;
  // The right edge on the same page line, else the object's width from its left edge.
  int64_t droite = int64_t{coin.h} + TimeToPixel(score, e->AreaRight) - x;
  // When the object runs on to another line, fin.h belongs to that line and cannot be paired with
  // coin.h. The fallback uses the unbroken width: edges at 900 and 1100 with the left one at
  // window pixel 50 give 50 + 1100 - 900 = 250.
  if (StaffPointToWindow(doc, staff, PointPartition{TimeToPixel(score, e->AreaRight), haut}, &fin, &ligneFin) &&
      ligneFin == ligne)
    droite = fin.h;
  out->left = Court16(int64_t{coin.h} + PointsToViewUnits(score, e->decalageGauche));
  // Together with the line for bottom, asks for at least one pixel of width and height, so a very
  // short object can still be drawn and clicked.
  out->right = Court16(std::max<int64_t>(droite + PointsToViewUnits(score, e->decalageDroite), out->left + 1));
  out->top = coin.v;
  out->bottom = std::max<int16_t>(bas.v, static_cast<int16_t>(coin.v + 1));
  return true;
}

// Returns the index of the first object under the point, in list order, or -1. part is set to 0 at
// once, so it is defined on the early returns as well.
int16_t FXSousSourisPage(DocumentPartition* doc, PorteeHandle staff, Point window, int16_t* part) {
  if (part != nullptr) *part = 0;
  if (doc == nullptr || staff == nullptr || (*staff)->fichier.IsHideFXProcessor) return -1;
  const bool poignees = IsPoigneesAffichees((*staff)->score);
  const LongPoint p{window.h, window.v};
  for (int16_t i = 0; i < NbFX(staff); ++i) {
    // An object that is not shown can still be hit while the handles are displayed.
    if (!GetFX(staff, i)->shown && !poignees) continue;
    Rect r{};
    if (!GetRectFXPage(doc, staff, i, &r)) continue;
    const LongRect lr{r.left, r.right, r.top, r.bottom};
    if (!PtInLongRect(p, &lr)) continue;
    if (part != nullptr) *part = PartieRectSousPoint(p, &lr, 3);
    return i;
  }
  return -1;
}

int32_t PixelsPageEnUnites(DocumentPartition* doc, PorteeHandle staff, int32_t pixels) {
  if (doc == nullptr || staff == nullptr) return pixels;
  // The page's scale from a height of the staff, which a line never breaks.
  constexpr int32_t kEtalon = 1000;
  PartitionHandle score = (*staff)->score;
  const int32_t haut = (*staff)->metriquesVue.bande.top;
  const int32_t x = TimeToPixel(score, 0);
  Point a{}, b{};
  // The last test also protects the division below from a zero or negative height. In each failure
  // the pixel count comes back unconverted.
  if (!StaffPointToWindow(doc, staff, PointPartition{x, haut}, &a, nullptr) ||
      !StaffPointToWindow(doc, staff, PointPartition{x, haut + kEtalon}, &b, nullptr) || b.v <= a.v)
    return pixels;
  // If 1000 units span 250 pixels, 20 pixels give 20 * 1000 / 250 = 80 units. The product is
  // formed in 64 bits, and the division drops the fraction.
  return static_cast<int32_t>(int64_t{pixels} * kEtalon / (b.v - a.v));
}

// Draws the frames and handles at once, rather than marking an area for later drawing. Clip and
// pen are saved first and restored at the end.
void InvalideFXSelectionnes(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return;
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  RgnHandle clip = PushClipRect(&zone);
  PenState pen{};
  GetPenState(&pen);
  PenNormal();
  // The colour of the other objects' selection frames (palette entry 2, a pale yellow, could
  // not be seen on the page).
  PaletteForeColor(CouleurSelectionDiscontinue());
  // The page view parks the staves' frames between drawings: there each object is placed on
  // the page line that shows it.
  const bool page = IsVueMode1(score);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr || (!page && !(*staff)->shown) || (*staff)->fichier.IsHideFXProcessor) continue;
    for (int16_t i = 0; i < NbFX(staff); ++i) {
      if (!FXDansSelection(score, k, GetFX(staff, i))) continue;
      if (page) {
        Rect r{}, dedans{};
        // The intersection is just a visibility test. The full rectangle is drawn and left to the
        // clip, so that a partly visible object does not gain a false edge at the border of the
        // zone.
        if (GetRectFXPage(doc, staff, i, &r) && SectRect(&r, &zone, &dedans)) CadrePoigneesFX(r);
        continue;
      }
      // One list per object, freed after drawing; an object whose list cannot be created is passed
      // over. An object may yield several rectangles, and those touching the zone get their own
      // frame and handles.
      ListeRects zones = NouvelleListeRects();
      if (zones == nullptr) continue;
      ZoneFX(doc, staff, i, -1, true, zones);
      for (int32_t j = 0; j < NbRectsListe(zones); ++j) {
        const Rect r = *GetRectListe(zones, j);
        Rect dedans{};
        if (SectRect(&r, &zone, &dedans)) CadrePoigneesFX(r);
      }
      LibereListeRects(zones);
    }
  }
  SetPenState(&pen);
  // The earlier foreground colour is not saved, so drawing that follows starts from palette entry
  // 1.
  PaletteForeColor(1);
  PopClip(clip);
}
