/*
 * Turns page setup margins and scale into device rectangles. Both functions take the scale from
 * EchelleMarges and bound each edge to 16 bits through Borne16.
 */
#include "engine/prefs/MargesPage.h"

#include <algorithm>
#include <cmath>

namespace {

float EchelleMarges(const PageSetup* setup) {
  // The negated comparison also catches a NaN scale, which gives 0.1 like any scale below it; a
  // null setup gives 1.
  return setup == nullptr || !(setup->Scale >= 0.1f) ? (setup == nullptr ? 1.0f : 0.1f) : setup->Scale;
}

int16_t Borne16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32767, 32767)); }

int32_t VersPoints(int16_t dixiemes, float echelle, int16_t resolution) {
  // An inch is 254 tenths of a millimetre: a margin of 100 at scale 0.5 and 72 dots per inch gives
  // 56.69, rounded to 57.
  return static_cast<int32_t>(std::lround(static_cast<double>(dixiemes) / echelle * resolution / 254.0));
}

}  // namespace

// Least form: computed from the page setup alone; the printer settings of the preferences are not
//   consulted.
void GetRectPageMarges(const PageSetup* setup, int32_t page, const InfoPapier* paper, InfoPapier* out) {
  if (paper == nullptr || out == nullptr) return;
  *out = *paper;
  // Without a page setup the result stays the whole paper, copied just above.
  if (setup == nullptr) return;
  const float e = EchelleMarges(setup);
  const int16_t res = paper->resolutionH > 0 ? paper->resolutionH : 72;
  int32_t gauche = VersPoints(setup->LeftMargin, e, res);
  int32_t droite = VersPoints(setup->RightMargin, e, res);
  if (setup->SwapLeftRightMargin && (page & 1) != 0) std::swap(gauche, droite);
  Rect& r = out->paper;
  // The sums are made in 64 bits so that a large margin meets the clamp instead of wrapping.
  r.left = Borne16(static_cast<int64_t>(paper->paper.left) + gauche);
  r.right = Borne16(static_cast<int64_t>(paper->paper.right) - droite);
  r.top = Borne16(static_cast<int64_t>(paper->paper.top) + VersPoints(setup->TopMargin, e, res));
  r.bottom = Borne16(static_cast<int64_t>(paper->paper.bottom) - VersPoints(setup->BottomMargin, e, res));
  // Margins that meet or cross leave a width of one unit beside the left edge.
  if (r.right <= r.left) r.right = Borne16(r.left + 1);
  if (r.bottom <= r.top) r.bottom = Borne16(r.top + 1);
}

// Least form: computed from the page setup alone; the printer settings of the preferences are not
//   consulted.
void GetRectPapierEchelle(const PageSetup* setup, const InfoPapier* paper, Rect* out) {
  if (paper == nullptr || out == nullptr) return;
  const float e = EchelleMarges(setup);
  const Rect& p = paper->paper;
  *out = Rect{Borne16(std::lround(p.top / e)), Borne16(std::lround(p.left / e)),
              Borne16(std::lround(p.bottom / e)), Borne16(std::lround(p.right / e))};
}
