// A score view for the staves-group signs: three staves 100 units apart, the first two one
// piano part, staves' left edge at x 52 (header 40 plus the 12-unit icon strip).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "engine/drawing/CadreSelection.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "support/ScoreFixture.h"
#include "support/ScoreGroups.h"
#include "toolkit/memory/IxelMemory.h"

namespace testsupport {

class GroupSignsFixture : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  // Staff i spans y 100 i .. 100 i + 60; its lines lie 8 .. 40 below its top.
  void SetUp() override {
    MakeScore(4);
    MesuresRegulieres(4);
    (*score)->resolutionH = 72;
    (*score)->viewScale = 1.0f;
    (*score)->widestHeader = 40;
    doc.currentScore = score;
    doc.rectVue = Rect{0, 0, 400, 600};
    (*score)->document = &doc;
    for (int i = 0; i < 3; ++i) {
      PorteeHandle s = AddStaff();
      (*s)->index = static_cast<int16_t>(i);
      (*s)->shown = 1;
      (*s)->baseLine = 40;
      (*s)->formesBande.ligneBaseEcran = 40;  // the screen form at 72 dpi
      (*s)->lineSpacing = 8;
      (*s)->fichier.SymbolDefaultSize = 96;  // line spacing 8 points
      (*s)->frame = Rect{static_cast<int16_t>(100 * i), 52, static_cast<int16_t>(100 * i + 60), 600};
      (*s)->metriquesVue.bande = LongRect{0, 268435455, 100 * i, 100 * i + 60};
    }
    JoinStaves(score, 0, {2, 1});
    SetZoomResolution(72);
  }
  void TearDown() override {
    AfficheCadreSelection(nullptr, nullptr, 0);  // the frame shown by a hit forgets this document
    InstallEngineHooks(EngineHooks{});
    LibereGroupesPortees(score);
    LibereMiseEnPage(score);
    ScoreFixture::TearDown();
  }
  // The page view of one shown page holding one first system with these staff lines (staff
  // and display area, the bottom line 40 points below its top); the system.
  ItemMiseEnPage* SystemeSeul(Rect frame, std::initializer_list<std::pair<int16_t, Rect>> lignes) {
    (*score)->viewKind = 1;
    doc.layoutDisabled = 1;
    LibereMiseEnPage(score);
    if (AjoutePageMiseEnPage(score, nullptr, nullptr) != 0) return nullptr;
    EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, 0);
    e->shown = 1;
    e->drawnPage = e->drawnCanvas = Rect{0, 0, 800, 600};
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = ItemSysteme;
    it.endMeasure = 4;
    it.firstSystem = 1;
    it.staffLines = IxelNewHandleClear(static_cast<int32_t>(lignes.size() * sizeof(LignePorteeMiseEnPage)),
                                       FourCC("mpor"));
    int i = 0;
    for (const auto& [staff, area] : lignes) {
      LignePorteeMiseEnPage& l = reinterpret_cast<LignePorteeMiseEnPage*>(*it.staffLines)[i++];
      l.staff = staff;
      l.displayArea = area;
      l.baseLine = 40;  // the bottom line in points below the line's top
    }
    const int32_t n = AjouteItemPage(score, 0, &it, 0, false);
    IxelDisposeHandle(it.staffLines);
    ItemMiseEnPage* s = GetItemPage(score, 0, n);
    if (s != nullptr) s->displayFrame = frame;
    // The page stands as made here: no recomputation places the pages again.
    SuspendCalculs(score);
    return s;
  }
  int16_t Groupe(int32_t symbol, int16_t first, int16_t last, int16_t offset = 0) {
    return AjouteGroupePorteesSansTitre(score, symbol, 0, first, last, offset);
  }
  static int32_t P(int16_t h, int16_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 | static_cast<uint16_t>(v));
  }
};

}  // namespace testsupport
