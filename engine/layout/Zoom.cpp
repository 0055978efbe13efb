/*
 * Converts lengths between points or ticks and screen units, and prepares pens and text at those
 * sizes. The screen conversions use one zoom resolution shared by the whole process in gZoom,
 * while the view conversions read the zoom held by the score they are given. SetZoomFromView
 * carries a score's zoom and scale over to the shared value. SetViewZoom and SetViewScale change
 * the score itself and ask for a new layout. ComputeZoomSteps has to fill the step table before
 * ZoomStepForPercent and NextZoomStep can return useful steps.
 */
#include "engine/layout/Zoom.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/MetriquesPages.h"
#include "engine/layout/Miroir.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

// The start resolution of 144 is 200 %, so DocToScreen(10) gives 20 until a caller sets another
// one.
struct EtatZoom {
  int16_t zoomResolution = 144;
  bool nonZeroRounding = true;
  float lastPenHeight = 0.0f;
  uint8_t tailleExacte = 0;
  int16_t pasZoom[kNbPasZoom] = {};
};
EtatZoom gZoom;

// Falling back to 72 makes the view conversions one to one when there is no score.
int16_t ZoomScore(PartitionHandle score) {
  return score != nullptr && *score != nullptr ? (*score)->resolutionH : 72;
}

// The view family's zero rule: a non-zero length that rounded to 0.
int32_t RegleZero(int32_t result, int32_t signe) {
  // The sign comes from the length before conversion, since the result is already 0 here. At zoom
  // 12, 1 point is 0.17 unit and becomes 1, and -1 point becomes -1.
  if (result != 0 || signe == 0 || !gZoom.nonZeroRounding) return result;
  return signe > 0 ? 1 : -1;
}

// x times the zoom in single precision, then times 1/72 in double precision.
float VersZoomF(float x, int32_t zoom) {
  // The product is rounded to float before the division is done in double; merging the factors
  // could change the last bits of the result.
  return static_cast<float>(static_cast<double>(x * static_cast<float>(zoom)) * (1.0 / 72.0));
}

// Unlike VersZoomF, this stays in double until the end and rounds to float once.
float DepuisZoomF(float x, int32_t zoom) {
  return static_cast<float>(static_cast<double>(x) * 72.0 / static_cast<double>(zoom));
}

// value x Z / base, in single precision.
float Echelle(float value, int16_t base) {
  // The base must not be 0: each pen setter that calls this first replaces 0 by 72. A width of 1
  // at base 72 is 2 units at zoom resolution 144.
  return value * static_cast<float>(gZoom.zoomResolution) / static_cast<float>(base);
}

}  // namespace

void ResetZoomGlobals() {
  // This also empties the zoom step table, so ComputeZoomSteps has to run again before a step is
  // read.
  gZoom = EtatZoom{};
  ResetMiroir();
}

int16_t GetZoomResolution() { return gZoom.zoomResolution; }

int16_t SetZoomResolution(int16_t z) {
  const int16_t avant = gZoom.zoomResolution;
  // A zero would become the divisor in ScreenToDoc and ScreenToDocF.
  gZoom.zoomResolution = z == 0 ? 1 : z;
  return avant;
}

int16_t SetZoomFromView(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) {
    gZoom.zoomResolution = 72;
    return 72;
  }
  // A zoom of 75 with a scale of 0.5 gives 37.5, stored as 37.
  const float z = static_cast<float>((*score)->resolutionH) * (*score)->viewScale;
  // Truncated; a NaN or out-of-range factor counts as a zero result.
  int32_t t = std::isfinite(z) && std::fabs(z) < 32768.0f ? static_cast<int32_t>(z) : 0;
  gZoom.zoomResolution = static_cast<int16_t>(t == 0 ? 1 : t);
  return gZoom.zoomResolution;
}

bool SetNonZeroRounding(bool on) {
  const bool avant = gZoom.nonZeroRounding;
  gZoom.nonZeroRounding = on;
  return avant;
}

bool GetNonZeroRounding() { return gZoom.nonZeroRounding; }

void SetTailleExacte(uint8_t value) { gZoom.tailleExacte = value; }
uint8_t GetTailleExacte() { return gZoom.tailleExacte; }

void SetLastPenHeight(float h) { gZoom.lastPenHeight = h; }

int32_t GetLastPenHeight() {
  const float h = gZoom.lastPenHeight;
  // 2147483520 is the largest float below 2^31. Converting a float outside the integer range is
  // undefined, so such heights return 0.
  return std::isfinite(h) && std::fabs(h) < 2147483520.0f ? static_cast<int32_t>(h) : 0;
}

// Below this size a length at 72 dpi goes through MulDivRound unchanged (its float product is
// exact up to 7,456,540): the layouts at 72 dpi skip it.
constexpr int32_t kExact72 = 1 << 22;

int32_t DocToScreen(int32_t points) {
  if (points == 0) return 0;
  if (gZoom.zoomResolution == 72 && points > -kExact72 && points < kExact72) return points;
  const int32_t r = MulDivRound(points, gZoom.zoomResolution, 72);
  // The substitute is 1 even for a negative length, and the SetNonZeroRounding switch has no
  // effect here: only RegleZero reads it.
  return r == 0 ? 1 : r;
}

int32_t ScreenToDoc(int32_t units) {
  if (units == 0) return 0;
  if (gZoom.zoomResolution == 72 && units > -kExact72 && units < kExact72) return units;
  const int32_t r = MulDivRound(units, 72, gZoom.zoomResolution);
  // At zoom resolution 800 one unit is 0.09 point and comes back as 1, so small lengths do not
  // survive a round trip.
  return r == 0 ? 1 : r;
}

float DocToScreenF(float points) { return VersZoomF(points, gZoom.zoomResolution); }

float ScreenToDocF(float units) { return DepuisZoomF(units, gZoom.zoomResolution); }

// Each side is converted as a coordinate. Rectangles that share an edge still share it afterwards,
// but equal widths may differ by a unit: at 100, the sides 0, 1 and 2 become 0, 1 and 3.
int16_t DocToScreenRect16(Rect* r) {
  if (r == nullptr) return 0;
  r->top = static_cast<int16_t>(DocToScreen(r->top));
  r->left = static_cast<int16_t>(DocToScreen(r->left));
  r->bottom = static_cast<int16_t>(DocToScreen(r->bottom));
  r->right = static_cast<int16_t>(DocToScreen(r->right));
  return r->right;
}

int16_t ScreenToDocRect16(Rect* r) {
  if (r == nullptr) return 0;
  r->top = static_cast<int16_t>(ScreenToDoc(r->top));
  r->left = static_cast<int16_t>(ScreenToDoc(r->left));
  r->bottom = static_cast<int16_t>(ScreenToDoc(r->bottom));
  r->right = static_cast<int16_t>(ScreenToDoc(r->right));
  return r->right;
}

void DocToScreenRect32(LongRect* r) {
  if (r == nullptr) return;
  r->left = DocToScreen(r->left);
  r->right = DocToScreen(r->right);
  r->top = DocToScreen(r->top);
  r->bottom = DocToScreen(r->bottom);
}

void ScreenToDocRect32(LongRect* r) {
  if (r == nullptr) return;
  r->left = ScreenToDoc(r->left);
  r->right = ScreenToDoc(r->right);
  r->top = ScreenToDoc(r->top);
  r->bottom = ScreenToDoc(r->bottom);
}

void ScaleRect16(Rect* r, float factor) {
  if (r == nullptr) return;
  auto scale = [factor](int16_t v) {
    // Adding 0.5 before the floor sends halves upward for both signs: with a factor of 0.5, 5
    // becomes 3 and -5 becomes -2.
    const double d = std::floor(static_cast<double>(static_cast<float>(v) * factor) + 0.5);
    // Kept in 16 bits: saturated, never wrapped (a NaN factor gives 0).
    if (!(d == d)) return static_cast<int16_t>(0);
    return static_cast<int16_t>(d < -32767.0 ? -32767.0 : (d > 32767.0 ? 32767.0 : d));
  };
  r->top = scale(r->top);
  r->left = scale(r->left);
  r->bottom = scale(r->bottom);
  r->right = scale(r->right);
}

void MoveScaled(int16_t dh, int16_t dv) {
  Move(static_cast<int16_t>(DocToScreen(dh)), static_cast<int16_t>(DocToScreen(dv)));
}

int32_t PointsToViewUnits(PartitionHandle score, int32_t points) {
  if (points == 0) return 0;
  return RegleZero(MulDivRound(points, ZoomScore(score), 72), points);
}

int32_t PointsToDrawingUnits(PartitionHandle score, int32_t points) {
  // View kind 2 takes the shared zoom resolution, which the caller must have set for the output,
  // instead of the score's own zoom.
  if (score != nullptr && *score != nullptr && (*score)->viewKind == 2) return points == 0 ? 0 : DocToScreen(points);
  return PointsToViewUnits(score, points);
}

int32_t ViewUnitsToPoints(PartitionHandle score, int32_t units) {
  if (units == 0) return 0;
  return RegleZero(MulDivRound(units, 72, ZoomScore(score)), units);
}

float PointsToViewUnitsF(PartitionHandle score, float points) {
  return VersZoomF(points, ZoomScore(score));
}

float ViewUnitsToPointsF(PartitionHandle score, float units) {
  return DepuisZoomF(units, ZoomScore(score));
}

int32_t TicksToViewUnits(PartitionHandle score, int32_t ticks) {
  // Ticks are first rounded to whole points, then zoomed: 3024 ticks are 3 points, or 6 units at
  // zoom 144. A duration of 400 ticks rounds to 0 points and returns 0 at every zoom, even with
  // the zero rule on.
  const int32_t p = MulDivRound(ticks, 10, 10080);
  if (p == 0) return 0;
  return RegleZero(MulDivRound(p, ZoomScore(score), 72), p);
}

int32_t ViewUnitsToTicks(PartitionHandle score, int32_t units) {
  // Multiplying up to ticks before dividing by the zoom keeps the precision: 6 units at zoom 144
  // give 6048, then 3024 ticks.
  const int32_t t = MulDivRound(units, 10080, 10);
  if (t == 0) return 0;
  return RegleZero(MulDivRound(t, 72, ZoomScore(score)), t);
}

int32_t TicksToViewUnitsInBar(PartitionHandle score, int32_t ticks, int32_t bar) {
  const int32_t u = TicksToViewUnits(score, ticks);
  if (score == nullptr || *score == nullptr || (*score)->measureTables[0] == nullptr) return u;
  if (bar < 0 || bar >= NbEntreesTableMesures(score)) return u;
  const MesureRecord& m = reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0])[bar];
  // The stretch is stored in thousandths, so 1500 turns 6 units into 9. The product is truncated,
  // and a result that cannot be held leaves the unstretched length.
  const float v = static_cast<float>(u) * (m.echelleNotes * 0.001f);
  return std::isfinite(v) && std::fabs(v) < 2147483520.0f ? static_cast<int32_t>(v) : u;
}

void SetViewZoom(PartitionHandle score, float zoom) {
  if (score == nullptr || *score == nullptr) return;
  // Departs: NaN and infinities are refused (a NaN would pass the clamp and be truncated).
  if (!std::isfinite(zoom)) return;
  if (zoom < 12.0f) zoom = 12.0f;
  if (zoom > 800.0f) zoom = 800.0f;
  const auto entier = static_cast<int16_t>(zoom);
  PartitionRecord* p = *score;
  bool change = false;
  // The current zoom is resolutionH in all modes. Outside page mode the value is also kept in a
  // field of the mode's own, resolution with its fraction or scrollZoom as a whole number.
  if (IsPartitionVueModePage(score)) {
    if (static_cast<float>(p->resolutionH) == zoom) return;
    p->resolutionH = entier;
  } else {
    if (IsVueMode1(score)) {
      change = p->resolution != zoom;
      p->resolution = zoom;
    } else {
      change = static_cast<float>(p->scrollZoom) != zoom;
      p->scrollZoom = entier;
    }
    // The mode's own field and the current zoom can differ before the call, so the layout is
    // skipped only when neither of them changes.
    if (static_cast<float>(p->resolutionH) != zoom) {
      p->resolutionH = entier;
    } else if (!change) {
      return;
    }
  }
  // The layout is in the old zoom's units: it is redone before the headers' width is taken.
  InvalideCalculsPartition(score, RecalculHorizontal);
  RecalculePortees(score);
  // This request stays pending for a later recalculation, whereas SetViewScale runs
  // RecalculePartition itself.
  InvalideCalculsPartition(score, RecalculHorizontal);
}

void SetViewScale(PartitionHandle score, float scale) {
  if (score == nullptr || *score == nullptr) return;
  // The test is written as a negated comparison so that a NaN scale also returns here.
  if (!(std::fabs((*score)->viewScale - scale) > 1e-4f)) return;
  (*score)->viewScale = scale;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  RecalculePartition(score, RecalculHorizontal | RecalculPages);
}

float GetViewScale(PartitionHandle score) {
  return score != nullptr && *score != nullptr ? (*score)->viewScale : 1.0f;
}

void SetPenSizeScaled(int16_t base, float w, float h) {
  if (base == 0) base = 72;
  if (w != 0.0f) w = Echelle(w, base);
  if (h != 0.0f) h = Echelle(h, base);
  IxelPenSizeF(w, h);
  // Only this pen setter records the height that GetLastPenHeight returns; the other ones leave
  // the earlier value in place.
  gZoom.lastPenHeight = h;
}

void SetPenSizeZoomed(int16_t w, int16_t h, int16_t base) {
  if (base == 0) base = 72;
  // A zero or negative side stays 0 here, while SetPenSizeAndStyleColor raises it to 1.
  IxelPenSizeF(w <= 0 ? 0.0f : Echelle(w, base), h <= 0 ? 0.0f : Echelle(h, base));
}

void SetPenSizeAndColor(int16_t w, int16_t h, int16_t base, int16_t colorIndex) {
  SetPenSizeZoomed(w, h, base);
  if (colorIndex < 0) return;
  RGBColor c{};
  GetPaletteColor(colorIndex, &c);
  IxelSetForeRGBAlpha(&c, 255);
}

void SetPenSizeAndStyleColor(int16_t w, int16_t h, int16_t base, const StyleCouleur* style,
                             const RGBColor* fallback) {
  if (base == 0) base = 72;
  // The minimum of 1 applies at the base resolution, before scaling: at base 72 and zoom
  // resolution 36 the thinnest pen is 0.5 unit.
  IxelPenSizeF(Echelle(w <= 1 ? 1.0f : w, base), Echelle(h <= 1 ? 1.0f : h, base));
  SetPenColorFromStyle(style, fallback);
}

bool SetPenColorFromStyle(const StyleCouleur* style, const RGBColor* fallback) {
  if (style == nullptr || (!style->enabled && fallback == nullptr)) return false;
  PenPatBlack();
  // The fallback may be the CouleurDuStyle marker, which is not a real address. It is compared
  // first and must never be dereferenced; it selects the style's colour even when the style is
  // disabled.
  const RGBColor* c = style->enabled || fallback == CouleurDuStyle() ? &style->color : fallback;
  IxelSetForeRGBAlpha(c, 255);
  return true;
}

bool SetBackColorFromStyle(const StyleCouleur* style, const RGBColor* fallback) {
  if (style == nullptr || (!style->enabled && fallback == nullptr)) return false;
  BackPatWhite();
  // The same marker rule applies as for the pen: the fallback is read only when it is a real
  // colour.
  const bool propre = style->enabled || fallback == CouleurDuStyle();
  IxelSetBackRGBAlpha(propre ? &style->color : fallback, 255);
  return true;
}

void SetTextSizeScaled(PartitionHandle score, int16_t size) {
  if (size == 0) size = 12;
  if (score != nullptr) {
    // With a score the size follows that score's zoom; with a null one it follows the shared zoom
    // resolution, at least 1. Size 12 at 144 gives 24 either way.
    TextSize(static_cast<float>(PointsToViewUnits(score, size)));
    return;
  }
  const int32_t s = MulDivRound(size, gZoom.zoomResolution, 72);
  TextSize(s == 0 ? 1.0f : static_cast<float>(s));
}

void SetTextFontSizeFace(PartitionHandle score, int16_t font, int16_t size, int16_t face) {
  // When the hook returns true, font and size are left as they stand and only the face is applied.
  if (!EngineChoisitPoliceMusique(font, size)) {
    TextFont(font);
    SetTextSizeScaled(score, size);
  }
  TextFace(face);
}

void SetTextStyleScaled(PartitionHandle score, const StyleTexte* style) {
  if (style == nullptr) return;
  TextFont(style->font);
  SetTextSizeScaled(score, style->size);
  TextFace(style->face);
  const RGBColor c{style->red, style->green, style->blue};
  RGBForeColor(&c);
}

void SetTextStyleSized(const StyleTexte* style, int16_t size) {
  if (style == nullptr) return;
  TextFont(style->font);
  // The null score selects the shared zoom resolution, unlike SetTextStyleScaled, which can follow
  // a score.
  SetTextSizeScaled(nullptr, size);
  TextFace(style->face);
  const RGBColor c{style->red, style->green, style->blue};
  RGBForeColor(&c);
}

// ---- Zoom steps ----------------------------------------------------------------

const int16_t kPourcentagesZoom[kNbPasZoom] = {15,  20,  25,  30,  33,  40,  45,  50,  58,  65,
                                               75,  85,  100, 115, 130, 150, 175, 200, 230, 260,
                                               300, 350, 400, 470, 500, 600, 700, 800};

namespace {

// Preset j's range: above the midpoint with preset j - 1 (7.5 for the first), up to the
// midpoint with preset j + 1 (1200 for the last).
bool DansTranche(int32_t j, double pct) {
  // The ranges exclude their lower bound and include the upper one, so a percentage falls into one
  // preset at most. Preset 100 holds what is above 92.5 and up to 107.5.
  const double bas = j == 0 ? 7.5 : (kPourcentagesZoom[j - 1] + kPourcentagesZoom[j]) / 2.0;
  const double haut =
      j == kNbPasZoom - 1 ? 1200.0 : (kPourcentagesZoom[j] + kPourcentagesZoom[j + 1]) / 2.0;
  return pct > bas && pct <= haut;
}

// The size most shown staves of kind 0 share (for each staff, itself and the later ones of
// its size; the earliest wins a tie); 72 without any. A size of 0 or less counts as 72.
int32_t TailleCourante(PartitionHandle score) {
  if (score == nullptr || *score == nullptr || (*score)->staves == nullptr) return 72;
  const int16_t n = (*score)->staffCount;
  auto taille = [&](int16_t i) -> int32_t {
    const int16_t t = (*(*score)->staves[i])->fichier.SymbolDefaultSize;
    return t > 0 ? t : 72;
  };
  auto compte = [&](int16_t i) { return IsPorteeAffichee(score, i) && (*(*score)->staves[i])->kind == 0; };
  int32_t meilleure = 72, plus = 0;
  for (int16_t i = 0; i < n; ++i) {
    if (!compte(i)) continue;
    int32_t nb = 0;
    // Counting starts at i, so the first staff of a size gets that size's full total. Sizes 72,
    // 60, 60 give counts 1, 2, 1, and 60 is kept.
    for (int16_t k = i; k < n; ++k)
      if (compte(k) && taille(k) == taille(i)) ++nb;
    if (nb > plus) {
      plus = nb;
      meilleure = taille(i);
    }
  }
  return meilleure;
}

}  // namespace

const int16_t* ZoomSteps() { return gZoom.pasZoom; }

void ComputeZoomSteps(PartitionHandle score) {
  int16_t* pas = gZoom.pasZoom;
  // Zero marks a preset not filled yet, both in the search loop and in the final pass.
  std::fill(pas, pas + kNbPasZoom, int16_t{0});
  const int32_t c = TailleCourante(score);
  const bool page = score != nullptr && *score != nullptr && IsVueMode1(score);
  float diviseur = static_cast<float>(GetDpiEcran());
  if (page && (*score)->document != nullptr) diviseur *= (*score)->document->metriquesPages.echellePage;
  // Bounded: a page scale near 0 or an odd size may never reach 800.
  for (int32_t k = 2; k <= 100000; ++k) {
    // For staff size 72 this gives 12 times k, each a whole number: k = 5 gives 60, or 83 %, which
    // fills preset 85, and k = 6 gives 72 for preset 100.
    const double z = static_cast<double>(k) * 864.0 / c;
    const double Z = std::nearbyint(z);
    if (std::fabs(z - Z) > 0.01) continue;
    float g = static_cast<float>(Z);
    // In this mode the whole number is counted in screen pixels and brought back to the 72 scale:
    // at 96 dpi and page scale 1, 96 becomes 72. A divisor of 0 or less gives 0, which fits no
    // preset.
    if (page) g = diviseur > 0.0f ? g * 72.0f / diviseur : 0.0f;
    const double e = std::nearbyint(static_cast<double>(g));
    const double o = static_cast<double>(g) * 100.0 / 72.0;
    // The first candidate inside a preset's range wins, hence the lowest one.
    for (int32_t j = 0; j < kNbPasZoom; ++j)
      if (pas[j] == 0 && DansTranche(j, o)) pas[j] = static_cast<int16_t>(std::min(e, 32767.0));
    if (e >= 800.0 || Z >= 32767.0) break;
  }
  // A preset without a candidate gets its plain percentage, truncated: 15 % becomes 10.
  for (int32_t j = 0; j < kNbPasZoom; ++j)
    if (pas[j] == 0) pas[j] = static_cast<int16_t>(kPourcentagesZoom[j] * 72 / 100);
  // Entry 12 is the 100 % preset; in this mode it is forced to exactly 72, whatever the search
  // found.
  if (page) pas[12] = 72;
}

int16_t ZoomStepForPercent(int16_t percent) {
  // Until ComputeZoomSteps has run, a percentage inside a range returns 0.
  for (int32_t j = 0; j < kNbPasZoom; ++j)
    if (DansTranche(j, percent)) return gZoom.pasZoom[j];
  return 72;
}

int16_t NextZoomStep(int16_t zoom, bool up) {
  const int16_t* pas = gZoom.pasZoom;
  if (up) {
    for (int32_t j = 0; j < kNbPasZoom; ++j)
      if (pas[j] > zoom) return pas[j];
    return pas[kNbPasZoom - 1];
  }
  // The loop starts at 1 so that a previous step exists; a zoom at or below the second step
  // returns the first one. With the table for staff size 72, going down from 72 gives 60.
  for (int32_t j = 1; j < kNbPasZoom; ++j)
    if (pas[j] >= zoom) return pas[j - 1];
  return 72;
}
