// A score's page layout made of n empty pages, for tests of what goes onto pages.
#pragma once

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

namespace testsupport {

// Frees the score's layout, then appends n empty pages.
inline void PagesVides(PartitionHandle score, int n) {
  LibereMiseEnPage(score);
  for (int i = 0; i < n; ++i) AjoutePageMiseEnPage(score, nullptr, nullptr);
}

// One shown page (800 x 600) holding two systems of one staff line (staff 0, base line 30):
// bars 0-1 and bars 2-3, drawn from window y top0 and top1, 60 high, from left to right.
inline bool DeuxSystemesPage(PartitionHandle score, PageSetup* ps, int16_t top0, int16_t top1, int16_t left,
                             int16_t right) {
  InitReglagesPage(ps, 0);
  Rect imprimable{0, 0, 800, 600};
  if (AjoutePageMiseEnPage(score, ps, &imprimable) != 0) return false;
  for (int16_t s = 0; s < 2; ++s) {
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = ItemSysteme;
    it.firstMeasure = static_cast<int16_t>(2 * s);
    it.endMeasure = static_cast<int16_t>(2 * s + 2);
    LignePorteeMiseEnPage ligne{};
    ligne.staff = 0;
    ligne.baseLine = 30;
    it.staffLines = IxelNewHandle(sizeof ligne, FourCC("mpor"));
    *reinterpret_cast<LignePorteeMiseEnPage*>(*it.staffLines) = ligne;
    const bool ajoute = AjouteItemPage(score, 0, &it, 0, false) >= 0;
    IxelDisposeHandle(it.staffLines);
    if (!ajoute) return false;
  }
  EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, 0);
  e->shown = 1;
  e->drawnPage = Rect{0, 0, 800, 600};
  for (int32_t i = 0; i < NbItemsPage(score, 0); ++i) {
    ItemMiseEnPage* it = GetItemPage(score, 0, i);
    if (it->kind != ItemSysteme) continue;
    const int16_t top = it->firstMeasure == 0 ? top0 : top1;
    it->displayFrame = Rect{top, left, static_cast<int16_t>(top + 60), right};
    GetLigneItem(it, 0)->displayArea = it->displayFrame;
  }
  return true;
}

// The document's pages laid out at 72 dpi in the page rendering mode, read at that resolution:
// the zoom resolution it replaced, to be set back with SetViewZoom's mode 0.
inline int16_t PagesA72(DocumentPartition* doc) {
  PartitionHandle score = doc->currentScore;
  (*score)->resolutionV = 72;
  SetVueMode(score, 2);
  InvalideMiseEnPage(doc);
  RecalculePartition(score, RecalculHorizontal | RecalculPages);
  return SetZoomResolution(72);
}

}  // namespace testsupport
