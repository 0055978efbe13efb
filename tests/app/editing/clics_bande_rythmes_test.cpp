// The rhythm band in a shown score window: the hit test finds its grip, header and rows, and
// clicks reach the range popup and the band menu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/shell/Evenements.h"
#include "engine/chords/Chords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/rhythmband/BandeRythmes.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/BarGeometry.h"
#include "engine/links/Plages.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/Partition.h"
#include "engine/click/CibleClic.h"
#include "support/FenetreShellDefilee.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelKeyMap.h"

using namespace testsupport;

namespace {

// Lives in the fixture and is reached by the popup script through its user pointer, so a test can
// queue answers before a click and read the texts and positions after it.
struct Popups {
  std::vector<int32_t> reponses;  // one per popup, in order
  std::vector<std::vector<std::string>> textes;
  std::vector<int16_t> gauches;  // the screen x each popup opened at
};

// Records the popup before answering it. Menu items count from 1, so the 0 returned once the
// queued answers run out matches no item.
int32_t RepondBande(MenuRef menu, int16_t, int16_t left, int16_t, void* user) {
  auto* p = static_cast<Popups*>(user);
  p->gauches.push_back(left);
  std::vector<std::string> t;
  for (int16_t i = 1; i <= CountMenuItems(menu); i++) {
    char s[256];
    GetMenuItemTextUTF8(menu, i, s, sizeof s);
    t.emplace_back(s);
  }
  p->textes.push_back(t);
  // Taken after the push, so the first popup of a test has index 0 and reads reponses[0].
  const size_t n = p->textes.size() - 1;
  return n < p->reponses.size() ? p->reponses[n] : 0;
}

// At namespace scope because the confirmation lambda captures nothing; SetUp resets it for each
// test.
int gConfirmations = 0;

class ClicsBandeRythmes : public FenetreShellDefilee {
 protected:
  Popups popups;
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    d->fichier.IsRythmMatrixDisplayed = 1;
    PartitionHandle score = d->currentScore;
    // The order matters: the tests expect "Rock" as key 0 and "Valse" as key 1, listed in that
    // order in the cell popup.
    for (const char* nom : {"Rock", "Valse"}) {
      const int16_t k = AjouteRythme(score, 0);
      ASSERT_GE(k, 0);
      std::strcpy(GetRythme(score, k)->name, nom);
    }
    SetPopupScript(RepondBande, &popups);
    gConfirmations = 0;
    ServicesDialogues services{};
    services.confirmeMessage = [](int16_t) {
      ++gConfirmations;
      return true;
    };
    InstalleServicesDialogues(services);
  }
  void TearDown() override {
    // The script holds the address of this fixture's popups, so it is detached before the fixture
    // goes away.
    SetPopupScript(nullptr, nullptr);
    InstalleServicesDialogues(ServicesDialogues{});
    FenetreShellDefilee::TearDown();
  }
  Rect Bande() {
    Rect r{};
    GetRectBandeRythmes(d, &r);
    return r;
  }
  uint32_t Kind(Point local) {
    CibleClic c{};
    ChercheCibleClicComplete(d, PackePointFenetre(local.h, local.v), &c);
    return c.kind;
  }
  // The option key is set in the platform state, the key map and the event alike, then released in
  // the first two so that a later plain click does not inherit it. The event takes screen
  // coordinates, hence the conversion from window ones.
  void Clic(Point local, bool option) {
    const Point global = Global(local);
    UpdatePlatformInputState(option ? optionKey : 0, global, 0);
    if (option) SetKeyCodeDown(kToucheOption, true);
    EventRecord e{};
    e.what = mouseDown;
    e.where = global;
    e.modifiers = option ? optionKey : 0;
    DispatchEvent(&e, nullptr, nullptr);
    if (option) SetKeyCodeDown(kToucheOption, false);
    UpdatePlatformInputState(0, global, 0);
  }
  Handle Liste() { return (*d->currentScore)->rangeList1; }
};

TEST_F(ClicsBandeRythmes, TheHitTestFindsTheGripTheHeaderAndTheRows) {
  const Rect b = Bande();
  ASSERT_GT(b.bottom, b.top);
  // Point takes the vertical coordinate first.
  EXPECT_EQ(Kind(Point{static_cast<int16_t>(b.top + 4), static_cast<int16_t>(b.left + 80)}), 111u);
  EXPECT_EQ(Kind(Point{static_cast<int16_t>(b.top + 4), static_cast<int16_t>(d->rectVue.left + 4)}), 109u);
  EXPECT_EQ(Kind(Point{static_cast<int16_t>(b.bottom - 1), static_cast<int16_t>(d->rectVue.left + 4)}), 110u);
  d->fichier.IsRythmMatrixDisplayed = 0;
  // Only the rows' kind is ruled out; what the same point hits once the band is hidden is left
  // open.
  EXPECT_NE(Kind(Point{static_cast<int16_t>(b.top + 4), static_cast<int16_t>(b.left + 80)}), 111u);
}

TEST_F(ClicsBandeRythmes, AnOptionClickOnAnEmptyCellChoosesItsRhythm) {
  const Rect b = Bande();
  // The cell of measure 2, where the staves show it.
  const Point cellule{static_cast<int16_t>(b.top + 4),
                      static_cast<int16_t>(XFenetreDeXScore(d, BarStartX(d->currentScore, 2)) + 5)};
  popups.reponses = {4};  // "New rhythm...", "-", "Rock", "Valse": Valse
  Clic(cellule, true);
  ASSERT_EQ(popups.textes.size(), 1u);
  ASSERT_EQ(popups.textes[0].size(), 4u);
  EXPECT_EQ(popups.textes[0][2], "Rock");
  ASSERT_EQ(NbPlages(Liste()), 1);
  // Two items come before the rhythms and items count from 1, so item 4 gives key 4 - 3 = 1.
  EXPECT_EQ(PlagesDe(Liste())[0].key, 1);
  EXPECT_EQ(PlagesDe(Liste())[0].first, 2);
  EXPECT_EQ(PlagesDe(Liste())[0].last, 2);
  // The range now has a rhythm: its popup is the rhythm's menu; item 6 removes it.
  popups.reponses.push_back(6);
  Clic(cellule, true);
  ASSERT_EQ(popups.textes.size(), 2u);
  // Both open at the click on the screen (the rhythm's menu 4 pixels right of the pointer).
  ASSERT_EQ(popups.gauches.size(), 2u);
  EXPECT_EQ(popups.gauches[0], Global(cellule).h);
  EXPECT_EQ(popups.gauches[1], Global(cellule).h + 4);
  EXPECT_EQ(popups.textes[1].size(), 6u);
  EXPECT_EQ(NbPlages(Liste()), 0);
}

TEST_F(ClicsBandeRythmes, TheBandMenuClearsOnlyABandThatHoldsRanges) {
  const Rect b = Bande();
  const Point tete{static_cast<int16_t>(b.top + 4), static_cast<int16_t>(d->rectVue.left + 4)};
  // One answer for each of the three header clicks below.
  popups.reponses = {5, 5, 6};
  Clic(tete, false);
  EXPECT_EQ(gConfirmations, 0);  // an empty band asks nothing
  // Added straight to the list, which opens no popup and leaves the queued answers in step.
  ASSERT_GE(AjoutePlage(Liste(), -1, 0, 0, 1, 0), 0);
  Clic(tete, false);
  EXPECT_EQ(gConfirmations, 1);
  EXPECT_EQ(NbPlages(Liste()), 0);
  // Item 6 adds a row's height.
  const int16_t h = GetHauteurPlages(Liste());
  Clic(tete, false);
  EXPECT_EQ(GetHauteurPlages(Liste()), h + 14);
  // Three clicks, three menus: the empty band opened its menu too and only the confirmation was
  // skipped.
  EXPECT_EQ(popups.textes.size(), 3u);
}

}  // namespace
