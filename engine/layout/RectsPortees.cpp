/*
 * Answers rectangles of staves in the current score, falling back to a shown neighbour when the
 * wanted staff is hidden. Two of the lookups read only the frame stored in the staff record. The
 * third picks the staff the same way, but in the paged views it replaces the frame with the
 * staff's line in the page layout before flattening it for a neighbour.
 */
#include "engine/layout/RectsPortees.h"

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"

namespace {

PartitionHandle Courante(DocumentPartition* doc) {
  return doc != nullptr ? doc->currentScore : nullptr;
}

const PorteeRecord* Portee(PartitionHandle score, int32_t i) { return *(*score)->staves[i]; }

LongRect Long(const Rect& r) { return LongRect{r.left, r.right, r.top, r.bottom}; }

}  // namespace

// Least form: the staves' frames in the current score; the option and the view's own geometry are
//   ignored.
bool GetRectPorteeVue(DocumentPartition* doc, int16_t n, int32_t, Rect* out) {
  PartitionHandle score = Courante(doc);
  // These refusals leave `out` untouched, while a search that finds nothing empties it.
  if (score == nullptr || out == nullptr || n < 0) return false;
  for (int32_t i = n; i < (*score)->staffCount; ++i) {
    if (Portee(score, i)->shown) {
      *out = Portee(score, i)->frame;
      return true;
    }
  }
  *out = Rect{0, 0, 0, 0};
  return false;
}

// Least form: the staves' frames in the current score; the option and the view's own geometry are
//   ignored.
void GetRectPorteeOuVoisine(DocumentPartition* doc, int16_t n, LongRect* out) {
  if (out == nullptr) return;
  *out = LongRect{0, 0, 0, 0};
  PartitionHandle score = Courante(doc);
  if (score == nullptr || n < 0) return;
  // Half the 32-bit range on each side: the full width, 2^31, does not fit an int32_t, so compare
  // with the edges instead of subtracting them.
  constexpr int32_t kToutX = 1 << 30;
  int32_t count = (*score)->staffCount;
  if (n < count && Portee(score, n)->shown) {
    const LongRect r = Long(Portee(score, n)->frame);
    *out = LongRect{-kToutX, kToutX, r.top, r.bottom};
    return;
  }
  for (int32_t i = n + 1; i < count; ++i) {
    if (Portee(score, i)->shown) {
      LongRect r = Long(Portee(score, i)->frame);
      *out = LongRect{-kToutX, kToutX, r.top, r.top};
      return;
    }
  }
  // Also reached when n is past the last staff: n = 7 in a score of 5 skips both steps above and
  // gets the bottom of the last shown staff.
  for (int32_t i = count - 1; i >= 0; --i) {
    if (Portee(score, i)->shown) {
      LongRect r = Long(Portee(score, i)->frame);
      *out = LongRect{-kToutX, kToutX, r.bottom, r.bottom};
      return;
    }
  }
}

bool GetRectPorteeAfficheeOuVoisine(DocumentPartition* doc, int16_t n, int32_t measure, Rect* out) {
  if (out == nullptr) return false;
  *out = Rect{};
  PartitionHandle score = Courante(doc);
  if (score == nullptr || n < 0 || n >= (*score)->staffCount) return false;
  const int32_t count = (*score)->staffCount;
  // The staff itself, else the next shown one (its top), else the last shown before (its bottom).
  int32_t choisie = -1;
  bool haut = false, bas = false;
  if (Portee(score, n)->shown) {
    choisie = n;
  } else {
    for (int32_t i = n + 1; i < count && choisie < 0; ++i)
      if (Portee(score, i)->shown) choisie = i, haut = true;
    // Runs only when the forward search found nothing, so `haut` and `bas` are never both set.
    for (int32_t i = n - 1; i >= 0 && choisie < 0; --i)
      if (Portee(score, i)->shown) choisie = i, bas = true;
  }
  if (choisie < 0) return false;
  Rect r = Portee(score, choisie)->frame;
  if (IsDocVueMode1(doc) || IsVueModePage(doc)) {
    PositionMiseEnPage pos{};
    // The lookup may answer the line of a later staff when this one has none in the system, hence
    // the comparison with `choisie`.
    if (!TrouveMesureDansMiseEnPage(doc, (*score)->staves[choisie], GetTempsDebutMesure(score, measure), false, true,
                                    &pos) ||
        pos.ligne.staff != choisie)
      return false;
    r = pos.ligne.area;
  }
  // Flattening comes last so that it applies to the layout's line as well as to the stored frame.
  if (haut) r.bottom = r.top;
  if (bas) r.top = r.bottom;
  *out = r;
  return true;
}
