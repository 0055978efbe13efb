// The pattern editing window of an accompaniment under the test X server: its staff is drawn
// when the window opens, the first time and again on the kept pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/shell/Demarrage.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Partition.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

// Rows of the window holding a near-black run of at least 100 pixels (a measure's width) with
// lighter pixels two rows above and below: the staff's lines.
int32_t LignesNoires(WindowPtr w) {
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&w->port);
  const Rect r = w->port.portRect;
  const int16_t largeur = static_cast<int16_t>(r.right - r.left), hauteur = static_cast<int16_t>(r.bottom - r.top);
  std::vector<uint8_t> sombre(static_cast<size_t>(largeur) * hauteur);
  for (int16_t y = 0; y < hauteur; ++y)
    for (int16_t x = 0; x < largeur; ++x) {
      RGBColor c{};
      GetCPixel(static_cast<int16_t>(r.left + x), static_cast<int16_t>(r.top + y), &c);
      const uint16_t v = std::max({c.red, c.green, c.blue});
      sombre[static_cast<size_t>(y) * largeur + x] = v < 0x1000 ? 1 : v >= 0x2000 ? 0 : 2;
    }
  SetPort(avant);
  const auto at = [&](int x, int y) { return sombre[static_cast<size_t>(y) * largeur + x]; };
  int32_t lignes = 0;
  for (int y = 2; y + 2 < hauteur; ++y) {
    int32_t suite = 0, plus = 0;
    for (int x = 0; x < largeur; ++x) {
      suite = at(x, y) == 1 && at(x, y - 2) == 0 && at(x, y + 2) == 0 ? suite + 1 : 0;
      plus = std::max(plus, suite);
    }
    lignes += plus >= 100;
  }
  return lignes;
}

int32_t gTours = 0;
int32_t gLignes = 0;
int16_t gCode = 0;

// Turns the loop until the window shows staff lines (or long enough), then closes it.
bool TourJusquALignes(int16_t* item) {
  WindowPtr w = FrontNonFloatingWindow();
  gLignes = w != nullptr ? LignesNoires(w) : 0;
  if (gLignes >= 5 || ++gTours > 200) {
    *item = gCode;
    return false;
  }
  return RunEventLoopOnce(item);
}

class FenetreMotifDisplay : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = 0;
  std::vector<DocumentPartition*> docs;
  static void SetUpTestSuite() {
    if (!testsupport::HasDisplay() || X11DisplayWindow() != 0) return;
    testsupport::OpenTestDisplayWindowWithFonts("Tessaro pattern window");
  }
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
  }
  void TearDown() override {
    for (DocumentPartition* doc : docs) FermeDocument(doc);
    InstalleRappelsEditionMotif(RappelsEditionMotif{});
    testsupport::DefaitMenusEtFenetres();
    if (langue > 0) CloseResFile(langue);
  }
};

TEST_F(FenetreMotifDisplay, ThePatternStaffIsDrawnInANewAndInAKeptPattern) {
  DocumentPartition* doc = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(doc, nullptr);
  PartitionHandle score = doc->currentScore;
  ASSERT_EQ(AjouteAccompagnement(score), 0);
  NommeAccompagnement(score, 0, "Acc 1");
  reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments)->mode = 3;
  RappelsEditionMotif r{};
  r.tourDeBoucle = TourJusquALignes;
  r.metAJourMenus = MetAJourMenus;
  InstalleRappelsEditionMotif(r);
  // Kept, then opened again on the kept pattern in the remembered bounds.
  for (int16_t code : {5, 0}) {
    gTours = 0;
    gLignes = 0;
    gCode = code;
    EXPECT_EQ(EditeMotifAccompagnement(score, 0), code == 5);
    EXPECT_GE(gLignes, 5) << "after " << gTours << " turns, closed with " << code;
  }
}

}  // namespace
