/*
 * Checks the page geometry that the layout and the views share: turning a rectangle to an
 * orientation, the scale of each view mode, the page view's measure table, and the placing of
 * pages on the canvas. The placement is tried twice, first on bare records through Gauches, then
 * through a document whose page entries receive the result. Scores are built by hand here, so the
 * tests dispose of the handles themselves. The screen dpi and the zoom resolution are global
 * settings, so a value set in one test stays for the next.
 */
#include "engine/layout/MetriquesPages.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/PageLayout.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesPage.h"
#include "engine/score/Partition.h"
#include "support/ScoreRecords.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

TEST(MetriquesPages, OrientationTransposesOnlyWhenItMust) {
  struct Cas {
    int32_t orientation;
    Rect r, attendu;
  };
  // Rectangles are written top, left, bottom, right, so 842 by 595 is taller than wide and counts
  // as portrait.
  const Rect portrait{0, 0, 842, 595}, paysage{0, 0, 595, 842}, carre{0, 0, 100, 100};
  // Orientation 1 asks for portrait, 2 for landscape and 0 leaves the rectangle alone. The last
  // row shows 5 acting like 2, and that a turn swaps top with left as well as bottom with right:
  // 10, 20, 110, 80 becomes 20, 10, 80, 110.
  const Cas cas[] = {
      {2, portrait, paysage}, {1, portrait, portrait}, {0, portrait, portrait},
      {1, paysage, portrait}, {2, paysage, paysage},   {0, paysage, paysage},
      // A square is not portrait.
      {2, carre, carre},      {1, carre, carre},       {5, Rect{10, 20, 110, 80}, Rect{20, 10, 80, 110}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.r.bottom << "x" << c.r.right);
    Rect r = c.r;
    OrienteRect(c.orientation, &r);
    EXPECT_EQ(r.top, c.attendu.top);
    EXPECT_EQ(r.left, c.attendu.left);
    EXPECT_EQ(r.bottom, c.attendu.bottom);
    EXPECT_EQ(r.right, c.attendu.right);
  }
}

TEST(MetriquesPages, ScalesOfTheViewModes) {
  PartitionHandle score = testsupport::NewScoreOfMeasures(0);
  ASSERT_NE(score, nullptr);
  DocumentPartition doc{};
  doc.currentScore = score;
  doc.metriquesPages.echellePage = 0.5f;
  SetDpiEcran(96);
  (*score)->resolutionV = 300;
  struct Cas {
    int32_t mode;
    int16_t zoom;
    float vue, document;
  };
  // The view scale follows the zoom, with 72 as 100 %: mode 3 at 144 gives 300 * 144 / 72 = 600.
  // The document scale ignores it, so mode 0 keeps 0.5 at both zooms. An unknown mode gives 0 for
  // both.
  for (const Cas& c : {Cas{0, 72, 72, 0.5f}, Cas{1, 72, 96, 96 * 0.5f / 72}, Cas{2, 72, 300, 300 / 72.0f},
                       Cas{3, 144, 600, 300 / 72.0f}, Cas{0, 144, 144, 0.5f}, Cas{4, 72, 0, 0}}) {
    SCOPED_TRACE(c.mode);
    (*score)->viewKind = c.mode;
    (*score)->resolutionH = c.zoom;
    EXPECT_FLOAT_EQ(GetEchelleVue(score), c.vue);
    EXPECT_FLOAT_EQ(GetEchelleDocumentSansZoom(&doc), c.document);
  }
  // A dpi this low is replaced by 72, which is also the value left for the tests that follow.
  SetDpiEcran(3);
  EXPECT_EQ(GetDpiEcran(), 72);
  IxelDisposeHandle((*score)->measureTables[0]);
  IxelDisposeHandle(reinterpret_cast<Handle>(score));
}

TEST(MetriquesPages, PageViewTableIsACopyOfTheLayoutTable) {
  PartitionHandle score = testsupport::NewScoreOfMeasures(3);
  ASSERT_NE(score, nullptr);
  DocumentPartition doc{};
  doc.currentScore = score;
  ReechelleMesuresPageVue(&doc);
  EXPECT_EQ((*score)->measureTables[1], nullptr);  // no layout: no page table
  (*score)->measureTables[3] = IxelHandToHand((*score)->measureTables[0], FourCC("Mep1"));
  (*score)->measureTables[1] = IxelNewHandle(4, FourCC("gtm0"));  // an older one goes
  ReechelleMesuresPageVue(&doc);
  ASSERT_NE((*score)->measureTables[1], nullptr);
  // The copy needs its own handle: the loop below disposes of every table, and a shared one would
  // go twice.
  EXPECT_NE((*score)->measureTables[1], (*score)->measureTables[3]);
  EXPECT_EQ(IxelGetHandleSize((*score)->measureTables[1]), IxelGetHandleSize((*score)->measureTables[3]));
  for (Handle h : (*score)->measureTables) IxelDisposeHandle(h);
  IxelDisposeHandle(reinterpret_cast<Handle>(score));
}

// Returns the left edge of each of n pages; the scroll step that PlaceCadres returns goes to
// defilement when the caller wants it.
std::vector<int32_t> Gauches(const PlacementPages& p, int32_t n, float* defilement = nullptr) {
  std::vector<LongRect> pages(static_cast<size_t>(n)), zones(static_cast<size_t>(n));
  float d = PlaceCadres(&p, n, pages.data(), zones.data());
  if (defilement) *defilement = d;
  std::vector<int32_t> v;
  for (const LongRect& r : pages) v.push_back(r.left);
  return v;
}

TEST(MetriquesPages, PagesOnTheCanvas) {
  PlacementPages p{};
  p.papier = Rect{0, 0, 200, 100};
  p.imprimable = Rect{10, 5, 190, 95};
  p.marge = 24;
  p.vuePage = true;
  using V = std::vector<int32_t>;
  // Each page starts one width and one margin after the last: 24, then 24 + 100 + 24 = 148, then
  // 272.
  EXPECT_EQ(Gauches(p, 3), (V{24, 148, 272}));
  // Facing pages: 1-2 touch, a gap, 3-4 touch; with the first page aside, 2-3 touch.
  p.deuxParDeux = true;
  EXPECT_EQ(Gauches(p, 5), (V{24, 124, 248, 348, 472}));
  p.premiereSeule = true;
  EXPECT_EQ(Gauches(p, 4), (V{24, 148, 248, 372}));
  // The printable area keeps its place on the page.
  LongRect page{}, zone{};
  // The single page sits at 24, 24, so the printable corner is at 24 + 5 across and 24 + 10 down.
  PlaceCadres(&p, 1, &page, &zone);
  EXPECT_EQ(zone.left, 29);
  EXPECT_EQ(zone.top, 34);
  EXPECT_EQ(zone.right, 29 + 90);
  EXPECT_EQ(zone.bottom, 34 + 180);
  // A long row scrolls in coarser steps; a column never does.
  float d = 0;
  p.deuxParDeux = false;
  Gauches(p, 400, &d);
  // The row ends at 49624, past the 16-bit limit of 32767, so one scroll step covers about 1.51
  // units.
  EXPECT_FLOAT_EQ(d, (24 + 400 * 124) / 32767.0f);
  p.colonne = true;
  EXPECT_EQ(Gauches(p, 400, &d)[399], 24);
  EXPECT_FLOAT_EQ(d, 1.0f);
  std::vector<LongRect> pages(2), zones(2);
  PlaceCadres(&p, 2, pages.data(), zones.data());
  EXPECT_EQ(pages[1].top, 24 + 224);
  LongRect tout{};
  RectToutesPages(true, 2, pages.data(), &tout);
  EXPECT_EQ(tout.right, 24 + 100 + 24);
  EXPECT_EQ(tout.bottom, 248 + 200 + 24);
  // With no pages the rectangle is cleared; it still held the column's 148 before the call.
  RectToutesPages(false, 0, pages.data(), &tout);
  EXPECT_EQ(tout.right, 0);
  // Outside the page view every page shares one place.
  p.colonne = false;
  p.vuePage = false;
  p.marge = 0;
  EXPECT_EQ(Gauches(p, 3), (V{0, 0, 0}));
}

TEST(MetriquesPages, PrintablePageAndPagesOfADocument) {
  PartitionHandle score = testsupport::NewScoreOfMeasures(0);
  ASSERT_NE(score, nullptr);
  DocumentPartition doc{};
  doc.currentScore = score;
  doc.fichier.paper[0] = Rect{0, 0, 842, 595};
  doc.fichier.paper[1] = Rect{20, 10, 820, 580};
  ReglagesPageDocument* reglages = GetReglagesPageDocument(&doc);
  ASSERT_NE(reglages, nullptr);
  // Without a print record: the document's own page at 576 dpi, then oriented.
  InfoPapier info{7, 0, 0, Rect{}};
  reglages[0].PaperOrientation = 0;
  GetRectPageImprimable(&doc, &info);
  EXPECT_EQ(info.device, 7);
  EXPECT_EQ(info.resolutionV, 576);
  EXPECT_EQ(info.resolutionH, 576);
  // 576 dpi is 8 units for each 72 dpi point, hence the factor 8 on the printable rectangle's
  // edges.
  EXPECT_EQ(info.paper.bottom, 820 * 8);
  EXPECT_EQ(info.paper.right, 580 * 8);
  reglages[0].PaperOrientation = 2;
  GetRectPageImprimable(&doc, &info);
  EXPECT_EQ(info.paper.bottom, 580 * 8);
  EXPECT_EQ(info.paper.right, 820 * 8);
  reglages[0].PaperOrientation = 0;

  PageSetup ps{};
  InitReglagesPage(&ps, 0);
  Rect zone = doc.fichier.paper[1];
  ASSERT_GE(AjoutePageMiseEnPage(score, &ps, &zone), 0);
  ASSERT_GE(AjoutePageMiseEnPage(score, &ps, &zone), 0);
  SetZoomResolution(72);
  (*score)->viewKind = 1;
  EXPECT_FLOAT_EQ(PlacePagesMiseEnPage(&doc), 1.0f);
  EXPECT_EQ(GetEntreeMiseEnPage(score, 0)->canvasPage[0], 24);
  // Canvas rectangles are stored left, right, top, bottom: index 0 is the left edge, index 2 the
  // top. The second page starts at 24 + 595 + 24 = 643.
  EXPECT_EQ(GetEntreeMiseEnPage(score, 1)->canvasPage[0], 24 + 595 + 24);
  EXPECT_EQ(GetEntreeMiseEnPage(score, 1)->canvasPrintable[2], 24 + 20);
  LongRect tout{};
  GetRectToutesPages(&doc, &tout);
  EXPECT_EQ(tout.right, 24 + 2 * (595 + 24));
  // Outside the page view all pages share one place without a margin.
  (*score)->viewKind = 2;
  CalculeCadresPages(&doc);
  EXPECT_EQ(GetEntreeMiseEnPage(score, 1)->canvasPage[0], 0);
  EXPECT_EQ(GetEntreeMiseEnPage(score, 1)->canvasPage[2], 0);
  // The pages are released while the score that holds their list is still there.
  LibereMiseEnPage(score);
  IxelDisposeHandle(doc.fichier.pageSetups);
  IxelDisposeHandle((*score)->measureTables[0]);
  IxelDisposeHandle(reinterpret_cast<Handle>(score));
}

}  // namespace
