#include "engine/layout/CoordonneesFenetre.h"

#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"

namespace {

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

int32_t LargeurEntetes(PartitionHandle score) { return score != nullptr ? (*score)->widestHeader : 0; }

// Score x of a window x of the scrolled view.
int32_t XScoreDeFenetre(DocumentPartition* doc, int32_t h) {
  return h + EngineXDefilement(doc) - doc->rectVue.left - LargeurEntetes(Score(doc)) - LargeurBandeIcones();
}

}  // namespace

int32_t LargeurBandeIcones() { return IsIconeZoomAffichee() ? 24 : 12; }

int32_t BarIndexAtWindowX(DocumentPartition* doc, int16_t x) {
  if (Score(doc) == nullptr) return 0;
  return GetMesureAtX(Score(doc), XScoreDeFenetre(doc, x));
}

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
