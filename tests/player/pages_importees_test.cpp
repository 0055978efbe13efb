// The player's pages of an imported score: the page setups of a new document (its title on
// page 1, systems never cut between pages), one page frame from a page's picture to the next,
// and the systems placed in that frame, where the play cursor is mapped from.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/score/Document.h"
#include "player/GluePlayer.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

// A duo of 48 bars of quarters, its second voice in the bass clef, titled.
std::string Duo() {
  std::string haut, bas;
  for (int m = 0; m < 48; ++m) {
    haut += m % 2 == 0 ? "c d e f | " : "g a b c' | ";
    bas += m % 2 == 0 ? "C, D, E, F, | " : "G, A, B, C | ";
  }
  return "X:1\nT:Long Duo\nC:Test\nM:4/4\nL:1/4\nQ:1/4=480\nK:C\nV:1\n" + haut + "\nV:2 clef=bass\n" + bas + "\n";
}

TEST(PagesImportees, AnImportedDuoKeepsItsSystemsWholeAndItsPagesOneFrame) {
  testsupport::TempFolder dir;
  const std::string path = dir.File("duo.abc");
  std::ofstream(path) << Duo();
  InstalleHooksMoteur();
  InstallShellHooks();
  IxelInitGraphics(nullptr, 0);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  PortRecord* port = NewOffscreenPort(400, 500, 32, 1);
  ASSERT_NE(port, nullptr);
  SetPort(port);
  PlayerInit(nullptr);
  ASSERT_TRUE(PlayerLoadFile(path.c_str(), true));
  PlayerInstance* p = GetEmbeddedPlayer();
  PartitionHandle score = p->document->currentScore;
  const Rect frame{10, 10, 490, 390};
  PlayerSetFrame(&frame);
  PlugInDoDraw();
  ASSERT_GE(p->pageCount, 2);
  // Each page's picture has the frame of the first (a preview used to shrink the document's
  // page by its setup's scale at every page drawn).
  Rect premier{};
  for (int16_t page = 1; page <= p->pageCount + 1; ++page) {
    PicHandle image = RendPageDocumentCache(p->document, page == p->pageCount + 1 ? 1 : page, 0);
    ASSERT_NE(image, nullptr);
    Rect r{};
    GetPictureFrame(image, &r);
    KillPicture(image);
    if (page == 1) premier = r;
    EXPECT_TRUE(r.left == premier.left && r.top == premier.top && r.right == premier.right && r.bottom == premier.bottom)
        << "page " << page << ": " << r.right << " x " << r.bottom << " beside " << premier.right << " x " << premier.bottom;
  }
  EXPECT_EQ(p->pageRect.right - p->pageRect.left, premier.right - premier.left) << "the cursor's page is the picture's";
  EXPECT_EQ(p->pageRect.bottom - p->pageRect.top, premier.bottom - premier.top);
  bool titre = false;
  int32_t mesures = 0;
  for (int32_t pg = 0; pg < NbEntreesMiseEnPage(score); ++pg)
    for (int32_t i = 0; i < NbItemsPage(score, pg); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, pg, i);
      titre = titre || (pg == 0 && it->kind == ItemTitre);
      if (it->kind != ItemSysteme) continue;
      EXPECT_EQ(NbLignesItem(it), 2) << "page " << pg + 1 << ", bars " << it->firstMeasure + 1 << " to " << it->endMeasure;
      EXPECT_LE(it->frame.bottom, premier.bottom) << "page " << pg + 1 << ", bars " << it->firstMeasure + 1;
      EXPECT_GE(it->frame.top, premier.top);
      mesures += it->endMeasure - it->firstMeasure;
    }
  EXPECT_TRUE(titre) << "the title on page 1";
  EXPECT_EQ(mesures, 48) << "every bar in one system";
  // The pages are the page record's (at 300 dpi at least, drawn in the layout's points divided
  // by the page setup's scale): its shape, and the count shown is the layout's.
  EXPECT_GE(p->pageInfo.resolutionH, 300);
  const double large = p->pageInfo.page.right - p->pageInfo.page.left, haut = p->pageInfo.page.bottom - p->pageInfo.page.top;
  EXPECT_NEAR(static_cast<double>(premier.right - premier.left) / (premier.bottom - premier.top), large / haut, 0.01);
  EXPECT_EQ(p->pageCount, NbEntreesMiseEnPage(score));
  PlayerUnload();
  SetPort(avant);
  DisposePort(port);
}

}  // namespace
