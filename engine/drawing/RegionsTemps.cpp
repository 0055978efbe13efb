/*
 * Turns a score rectangle into window rectangles and appends them to the caller's list.
 * TimeRangeRects supplies the pieces, or PointsToTimeRangeRect a single rectangle for one staff.
 * The list is not emptied first, so a true result may come from rectangles it already held.
 */
#include "engine/drawing/RegionsTemps.h"

#include <algorithm>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Document.h"

namespace {

constexpr int32_t kMaxPieces = 256;

void Ajoute(DocumentPartition* doc, const LongRect* r, int32_t width, ListeRects liste) {
  Rect pieces[kMaxPieces];
  const int32_t n = TimeRangeRects(doc, r, width, pieces, kMaxPieces);
  for (int32_t i = 0; i < n; ++i) AjouteRectListe(&pieces[i], liste);
}

}  // namespace

bool TimeRangeToRegion(DocumentPartition* doc, const LongRect* r, ListeRects liste) {
  if (liste == nullptr) return false;
  Ajoute(doc, r, 0, liste);
  return NbRectsListe(liste) > 0;
}

bool TimeRangeToRegionWidth(DocumentPartition* doc, const LongRect* r, int16_t width, ListeRects liste) {
  if (liste == nullptr) return false;
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  const bool pages = IsVueMode1(score) || IsPartitionVueModePage(score);
  // Page modes add nothing for a width of 0 or less; other views raise it to 1, since 0 is what
  // TimeRangeToRegion passes for pieces without a set width.
  if (!pages || width > 0) Ajoute(doc, r, std::max<int32_t>(width, 1), liste);
  return NbRectsListe(liste) > 0;
}

void AddStaffRectToList(DocumentPartition* doc, PorteeHandle staff, int32_t xOrigin, const LongRect* r,
                        ListeRects liste) {
  if (r == nullptr || liste == nullptr) return;
  Rect w{};
  PointsToTimeRangeRect(doc, staff, xOrigin, r, &w);
  AjouteRectListe(&w, liste);
}

void AddStaffRectWidthToList(DocumentPartition* doc, PorteeHandle staff, int32_t xOrigin, const LongRect* r,
                             int16_t width, ListeRects liste) {
  if (r == nullptr || liste == nullptr) return;
  Rect w{};
  PointsToTimeRangeRect(doc, staff, xOrigin, r, &w);
  // Added in 32 bits, then held in range: left 32760 with width 100 gives 32767, not a negative
  // edge.
  w.right = static_cast<int16_t>(std::clamp(w.left + width, -32768, 32767));
  AjouteRectListe(&w, liste);
}
