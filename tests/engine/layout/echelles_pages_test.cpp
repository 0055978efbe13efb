// The page setup each page was laid out with, and rescaling a layout between resolutions.
#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/DessinPages.h"
#include "engine/layout/EchellesPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Recalcul.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class ReglagesPages : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  ObservateursModele observateurs;
  void SetUp() override {
    observateurs = Observateurs();
    ObservateursModele t = observateurs;
    // Each stored setup tells its kind by its left margin.
    t.reglagesPageDocument = [](DocumentPartition*, int32_t kind, PageSetup* out) {
      InitReglagesPage(out, static_cast<uint32_t>(kind));
      out->LeftMargin = static_cast<int16_t>(1000 + kind);
      return true;
    };
    InstalleObservateurs(t);
    MakeScore(4);
    MesuresRegulieres(4);
    doc.currentScore = score;
    (*score)->document = &doc;
  }
  void TearDown() override {
    InstalleObservateurs(observateurs);
    ResetDessinPages();
    LibereVuesDocument(&doc);
    LibereMiseEnPage(score);
    ScoreFixture::TearDown();
  }
  // A page holding one item of each kind given, in that order.
  void Page(std::initializer_list<uint32_t> kinds) {
    const int32_t p = AjoutePageMiseEnPage(score, nullptr, nullptr);
    ASSERT_GE(p, 0);
    for (uint32_t k : kinds) {
      ItemMiseEnPage it{};
      InitItemMiseEnPage(&it);
      it.kind = k;
      ASSERT_GE(AjouteItemPage(score, p, &it, 0, false), 0);
    }
  }
  MesureRecord& Vue(int32_t i) { return reinterpret_cast<MesureRecord*>(*(*score)->measureTables[3])[i]; }
};

TEST_F(ReglagesPages, EachPageTakesTheSetupOfItsFirstSpecialItem) {
  Page({ItemSysteme});
  Page({ItemSysteme, ItemPageParoles, ItemGrilleAccords});
  Page({ItemGrilleAccords, ItemPageDiagrammes});
  Page({ItemGrillePortee});
  struct Cas {
    int32_t page;
    int16_t marge, margeExport;
  } cases[] = {
      {1, 1000, 1001}, {2, 1005, 1005}, {3, 1003, 1003}, {4, 1005, 1005},
      {0, 1000, 1001}, {5, 1000, 1001},  // outside the layout: the default setup
  };
  for (const Cas& c : cases) {
    EXPECT_EQ(GetPageSetupPage(&doc, c.page).LeftMargin, c.marge) << c.page;
    EXPECT_EQ(GetPageSetupPageExport(&doc, c.page).LeftMargin, c.margeExport) << c.page;
  }
  EXPECT_FALSE(SetExportReglagesPrincipaux(true));
  EXPECT_EQ(GetPageSetupPageExport(&doc, 1).LeftMargin, 1000);
  EXPECT_EQ(GetPageSetupPageExport(&doc, 2).LeftMargin, 1005);
  EXPECT_EQ(GetPageSetupPage(nullptr, 1).kind, 0u);
}

// Pages counted and numbered across views: the general view's stored count first, then each view's; the
// layout here is held as built in every view, so page n of a view is the layout's page n.
TEST_F(ReglagesPages, PagesAcrossViewsTakeTheSetupOfTheirViewsPage) {
  Page({ItemSysteme});
  Page({ItemPageParoles});
  Page({ItemGrilleAccords});
  ASSERT_EQ(NouvelleVue(&doc), 0);
  ASSERT_EQ(doc.currentView, -1);
  SuspendCalculs(score);
  SetNbPagesVue(-1, 2);
  SetNbPagesVue(0, 1);
  struct Cas {
    int32_t page;
    int16_t marge, vue;
  } cases[] = {
      {1, 1000, -1}, {2, 1005, -1},               // the general view, current already
      {3, 1000, 0},                              // the view's only page
      {4, 1000, 0},  {5, 1000, 0}, {0, 1000, 0},  // past every view's pages, and before the first
  };
  for (const Cas& c : cases) {
    EXPECT_EQ(GetPageSetupPageVues(&doc, c.page).LeftMargin, c.marge) << c.page;
    EXPECT_EQ(doc.currentView, c.vue) << c.page;
  }
  EXPECT_EQ(GetPageSetupPageVues(&doc, 1).LeftMargin, 1000);
  EXPECT_EQ(doc.currentView, -1);
  EXPECT_EQ(GetPageSetupPageVues(nullptr, 1).kind, 0u);
  // Counting stores each view's pages and comes back to the view current before.
  ComptePagesVues(&doc);
  EXPECT_EQ(GetNbPagesVue(-1), 3);
  EXPECT_EQ(GetNbPagesVue(0), 3);
  EXPECT_EQ(doc.currentView, -1);
  ReprendCalculs(score);
}

TEST_F(ReglagesPages, FirstSystemPage) {
  Page({ItemTitre});
  Page({ItemTitre, ItemSysteme});
  GetItemPage(score, 1, 1)->firstSystem = 1;
  EXPECT_FALSE(IsPagePremierSysteme(&doc, 1));
  EXPECT_TRUE(IsPagePremierSysteme(&doc, 2));
  EXPECT_FALSE(IsPagePremierSysteme(&doc, 3));
}

TEST_F(ReglagesPages, MeasureTablesScalePiecewiseAtSystemBreaks) {
  (*score)->measureTables[3] = IxelHandToHand((*score)->measureTables[0], FourCC("Mep1"));
  Handle t = (*score)->measureTables[3];
  // Factor 1 keeps every width but the note area, which follows the others.
  for (int i = 0; i < 4; ++i) Vue(i).largeurNotes = 7;
  Vue(1).largeurChangements = 9;
  Vue(1).reserve = 5;
  EXPECT_FLOAT_EQ(EchelleMesures(score, t, 1.0f), 1.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Vue(i).xDebut, 200 * i);
    EXPECT_EQ(Vue(i).largeurTotale, 200);
    EXPECT_EQ(Vue(i).largeurActions, 10);
    EXPECT_EQ(Vue(i).decalageNotes, 30);
    EXPECT_EQ(Vue(i).largeurNotes, 160);
  }
  EXPECT_EQ(Vue(1).reserve, 5);

  // A break after bar 1, bar 2 starting again at 30: the second run starts where the first
  // ends. A third of the widths: positions stay contiguous in spite of the truncations.
  Vue(1).IsEndOfLine = 1;
  Vue(2).xDebut = 30;
  Vue(3).xDebut = 230;
  EchelleMesures(score, t, 1.0f / 3.0f);
  const int32_t x[] = {0, 66, 133, 199};
  const int32_t total[] = {66, 67, 66, 67};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Vue(i).xDebut, x[i]) << i;
    EXPECT_EQ(Vue(i).largeurTotale, total[i]) << i;
    EXPECT_EQ(Vue(i).largeurActions, 3) << i;
    EXPECT_EQ(Vue(i).largeurZoneDebut, 4) << i;
    EXPECT_EQ(Vue(i).decalageNotes, 10) << i;
    EXPECT_EQ(Vue(i).espaceFin, 3) << i;
    EXPECT_EQ(Vue(i).largeurNotes, total[i] - 13) << i;
  }
  EXPECT_EQ(Vue(1).largeurChangements, 9);  // the courtesy width without clef stays
  EXPECT_EQ(Vue(1).reserve, 1);

  // No measures: nothing to scale.
  Handle vide = IxelNewHandle(0, FourCC("Mep1"));
  EXPECT_FLOAT_EQ(EchelleMesures(score, vide, 2.0f), 2.0f);
  EXPECT_EQ(IxelGetHandleSize(vide), 0);
  IxelDisposeHandle(vide);
  EXPECT_FLOAT_EQ(EchelleMesures(score, nullptr, 2.0f), 2.0f);
}

TEST_F(ReglagesPages, LayoutAt576DotsRescaledTo72KeepsItsProportions) {
  (*score)->measureTables[3] = IxelHandToHand((*score)->measureTables[0], FourCC("Mep1"));
  Page({ItemTitre});
  EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, 0);
  const int32_t canvas[4] = {800, 4800, 1600, 6401};
  for (int i = 0; i < 4; ++i) {
    e->canvasPage[i] = canvas[i];
    e->canvasPrintable[i] = canvas[i] + 80;
    e->printable[i] = canvas[i] - 800;
  }
  e->drawnPage = Rect{1600, 800, 6400, 4800};
  e->drawnCanvas = Rect{1604, 804, 6396, 4796};
  e->drawnPrintable = Rect{-3, 0, 4, 12};
  ItemMiseEnPage it{};
  InitItemMiseEnPage(&it);
  it.kind = ItemSysteme;
  it.frame = Rect{800, 576, 1600, 4032};
  it.displayFrame = Rect{804, 580, 1604, 4036};
  LignePorteeMiseEnPage ligne{};
  ligne.area = Rect{800, 576, 1200, 4032};
  ligne.displayArea = Rect{1200, 576, 1600, 4032};
  it.staffLines = IxelNewHandle(sizeof ligne, FourCC("mpor"));
  *reinterpret_cast<LignePorteeMiseEnPage*>(*it.staffLines) = ligne;
  ASSERT_GE(AjouteItemPage(score, 0, &it, 0, false), 0);
  IxelDisposeHandle(it.staffLines);

  EchelleMiseEnPage(&doc, 576, 72);
  e = GetEntreeMiseEnPage(score, 0);
  const int32_t attendu[4] = {100, 600, 200, 800};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e->canvasPage[i], attendu[i]) << i;
    EXPECT_EQ(e->canvasPrintable[i], attendu[i] + 10) << i;
    EXPECT_EQ(e->printable[i], attendu[i] - 100) << i;
  }
  auto rect = [](const Rect& r) { return std::vector<int>{r.top, r.left, r.bottom, r.right}; };
  EXPECT_EQ(rect(e->drawnPage), (std::vector<int>{200, 100, 800, 600}));
  EXPECT_EQ(rect(e->drawnCanvas), (std::vector<int>{201, 101, 800, 600}));  // halves round up
  EXPECT_EQ(rect(e->drawnPrintable), (std::vector<int>{0, 0, 1, 2}));
  const ItemMiseEnPage* s = GetItemPage(score, 0, 1);
  EXPECT_EQ(rect(s->frame), (std::vector<int>{100, 72, 200, 504}));
  EXPECT_EQ(rect(s->displayFrame), (std::vector<int>{101, 73, 201, 505}));
  EXPECT_EQ(rect(GetLigneItem(s, 0)->area), (std::vector<int>{100, 72, 150, 504}));
  EXPECT_EQ(rect(GetLigneItem(s, 0)->displayArea), (std::vector<int>{150, 72, 200, 504}));
  EXPECT_EQ(Vue(1).xDebut, 25);
  EXPECT_EQ(Vue(1).largeurTotale, 25);

  // A resolution that is not positive changes nothing.
  EchelleMiseEnPage(&doc, 0, 72);
  EchelleMiseEnPage(&doc, 72, -1);
  EXPECT_EQ(GetEntreeMiseEnPage(score, 0)->canvasPage[0], 100);
}

TEST_F(ReglagesPages, ScoreWithoutMeasuresOrPagesIsLeftAlone) {
  IxelSetHandleSize((*score)->measureTables[0], 0);
  (*score)->measureTables[3] = IxelHandToHand((*score)->measureTables[0], FourCC("Mep1"));
  EchelleMiseEnPage(&doc, 576, 72);
  EXPECT_EQ(IxelGetHandleSize((*score)->measureTables[3]), 0);
  EXPECT_EQ(NbEntreesTablePages(score), 0);
  EchelleMiseEnPage(nullptr, 576, 72);
}

}  // namespace
