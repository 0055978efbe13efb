#include "engine/editing/BandesDocument.h"

#include "engine/editing/Defilement.h"
#include "engine/hooks/Hooks.h"
#include "engine/layout/Layout.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/Score.h"
#include "toolkit/drawing/IxelRects.h"

Handle PlaceBandeDocument(DocumentPartition* doc, const BandeDocument& bande) {
  Handle list = bande.liste(doc);
  if (list == nullptr) return nullptr;
  Rect r{};
  bande.rect(doc, &r);
  reinterpret_cast<ListePlages*>(*list)->bandRect = r;
  return list;
}

namespace {

bool DansRect(DocumentPartition* doc, void (*rect)(DocumentPartition*, Rect*), int32_t point) {
  Rect r{};
  rect(doc, &r);
  return PtInRect(UnpackPoint(point), &r);
}

}  // namespace

bool EstSurLignesBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point) {
  if (!bande.affichee(doc)) return false;
  if (IsDocVueMode1(doc)) {
    int32_t measure = 0;
    Rect band{}, bar{};
    return TrouveMesureBandeMatrice(doc, point, bande.matrice, &measure, &band, &bar);
  }
  return DansRect(doc, bande.rect, point);
}

bool EstSurEtiquetteBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point) {
  if (!bande.affichee(doc)) return false;
  if (IsDocVueMode1(doc)) return bande.iconeVuePage(doc, point);
  return DansRect(doc, bande.rectEtiquette, point);
}

bool EstSurPoigneeBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point) {
  if (!bande.affichee(doc)) return false;
  if (IsDocVueMode1(doc)) return bande.poigneeVuePage(doc, point);
  Handle list = PlaceBandeDocument(doc, bande);
  Rect r{};
  GetRectPoigneePlages(doc, list, &r);
  return PtInRect(UnpackPoint(point), &r);
}

int16_t GetCurseurBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point) {
  Handle list = PlaceBandeDocument(doc, bande);
  return list == nullptr ? 11 : GetCurseurBandePlages(doc, list, point, nullptr);
}

void RedimensionneBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point) {
  if (bande.liste(doc) == nullptr) return;
  EngineRememberUndoStep(doc, static_cast<uint32_t>(-0x40001), 90, 0);
  RedimensionneBandePlages(doc, PlaceBandeDocument(doc, bande), point);
  AjusteDefilementVertical(doc->currentScore);
  EngineActiveDocument(doc, nullptr);
}
