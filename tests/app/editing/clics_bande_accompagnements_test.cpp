// The accompaniments band in a shown score window: the hit test finds its grip, header and
// rows; a click on an empty cell and a double click on a range open the choice dialog 1008 on
// that range; the cell popup gives a cell an accompaniment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/drawing/Accompagnements.h"
#include "engine/accompanimentband/BandeAccompagnements.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/links/Plages.h"
#include "engine/click/CibleClic.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/FenetreShellDefilee.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelKeyMap.h"

using namespace testsupport;

namespace {

// Dialog 1008 as the tests answer it: the measures it showed, then a change and an answer.
struct Choix {
  int dialogues = 0;
  int32_t premiere = 0, derniere = 0;
  const char* nouveauDebutMotif = nullptr;
  int16_t reponse = 2;
};
Choix gChoix;

int16_t RepondChoix(DialogPtr dialog) {
  if (CountDialogItems(dialog) != 20) return 2;  // not 1008
  ++gChoix.dialogues;
  gChoix.premiere = GetValTexteItemLong(dialog, 13);
  gChoix.derniere = GetValTexteItemLong(dialog, 14);
  if (gChoix.nouveauDebutMotif != nullptr) SetTexteItem(dialog, 15, gChoix.nouveauDebutMotif);
  return gChoix.reponse;
}

std::vector<std::vector<std::string>> gPopups;
std::vector<int16_t> gGauchesPopups;  // the screen x each popup opened at
int32_t gReponsePopup = 0;
int32_t RepondPopup(MenuRef menu, int16_t, int16_t left, int16_t, void*) {
  gGauchesPopups.push_back(left);
  std::vector<std::string> t;
  for (int16_t i = 1; i <= CountMenuItems(menu); i++) {
    char s[256];
    GetMenuItemTextUTF8(menu, i, s, sizeof s);
    t.emplace_back(s);
  }
  gPopups.push_back(t);
  return gReponsePopup;
}

class ClicsBandeAccompagnements : public FenetreShellDefilee {
 protected:
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    PartitionHandle score = d->currentScore;
    ASSERT_NE((*score)->rangeList0, nullptr);
    d->fichier.IsAccompaniementsMatrixDisplayed = 1;
    for (const char* nom : {"Strings", "Bass"}) {
      const int16_t n = AjouteAccompagnement(score);
      ASSERT_GE(n, 0);
      NommeAccompagnement(score, n, nom);
    }
    gChoix = Choix{};
    gPopups.clear();
    gReponsePopup = 0;
    ServicesDialogues services{};
    services.dialogueModal = RepondChoix;
    InstalleServicesDialogues(services);
    SetPopupScript(RepondPopup, nullptr);
    PlacePorteesVueDefilee(d);
  }
  void TearDown() override {
    SetPopupScript(nullptr, nullptr);
    SetExtraClicks(-1);
    InstalleServicesDialogues(ServicesDialogues{});
    FenetreShellDefilee::TearDown();
  }
  Rect Bande() {
    Rect r{};
    RectMatriceAccompagnements(d, &r);
    return r;
  }
  Handle Liste() { return (*d->currentScore)->rangeList0; }
  // The middle of measure m's cell in the first row, where the staves show the measure.
  Point Cellule(int16_t m) {
    const int32_t x0 = XFenetreDeXScore(d, BarStartX(d->currentScore, m));
    const int32_t x1 = XFenetreDeXScore(d, BarStartX(d->currentScore, static_cast<int16_t>(m + 1)));
    return Point{static_cast<int16_t>(Bande().top + 5), static_cast<int16_t>((x0 + x1) / 2)};
  }
  uint32_t Kind(Point local) {
    CibleClic c{};
    ChercheCibleClicComplete(d, PackePointFenetre(local.h, local.v), &c);
    return c.kind;
  }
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
};

TEST_F(ClicsBandeAccompagnements, TheHitTestFindsTheGripTheHeaderAndTheRows) {
  const Rect b = Bande();
  ASSERT_GT(b.bottom, b.top);
  EXPECT_EQ(Kind(Cellule(1)), 108u);
  EXPECT_EQ(Kind(Point{static_cast<int16_t>(b.top + 4), static_cast<int16_t>(d->rectVue.left + 4)}), 106u);
  EXPECT_EQ(Kind(Point{static_cast<int16_t>(b.bottom - 1), static_cast<int16_t>(d->rectVue.left + 4)}), 107u);
  // The options menu's item hides the band (the staves move up) and shows it again.
  const Point rangee = Cellule(1);
  SetBandeAffichee(d, kBandeAccompagnements, false);
  EXPECT_FALSE(IsBandeAffichee(d, kBandeAccompagnements));
  EXPECT_FALSE(EstSurLignesBandeAccompagnements(d, PackePointFenetre(rangee.h, rangee.v)));
  EXPECT_EQ(HauteurMatriceAccompagnements(d), 0);
  SetBandeAffichee(d, kBandeAccompagnements, true);
  EXPECT_EQ(Kind(rangee), 108u);
}

TEST_F(ClicsBandeAccompagnements, AClickOnAnEmptyCellOpensTheChoiceDialogOnThatMeasure) {
  // Cancelled: the new range goes again.
  Clic(Cellule(2), false);
  ASSERT_EQ(gChoix.dialogues, 1);
  EXPECT_EQ(gChoix.premiere, 3);
  EXPECT_EQ(gChoix.derniere, 3);
  EXPECT_EQ(NbPlages(Liste()), 0);
  // OK with no accompaniment chosen leaves no range either.
  gChoix.reponse = 1;
  Clic(Cellule(2), false);
  EXPECT_EQ(gChoix.dialogues, 2);
  EXPECT_EQ(NbPlages(Liste()), 0);
}

TEST_F(ClicsBandeAccompagnements, ADoubleClickOnARangeEditsItAndCancelKeepsIt) {
  ASSERT_EQ(AjoutePlage(Liste(), -1, 0, 0, 0, 1), 0);
  InvalideZonePartition(d, 15);
  SetExtraClicks(1);
  // OK with the range's own accompaniment and a pattern start typed: the range takes it.
  gChoix.reponse = 1;
  gChoix.nouveauDebutMotif = "3";
  Clic(Cellule(0), false);
  ASSERT_EQ(gChoix.dialogues, 1);
  EXPECT_EQ(gChoix.premiere, 1);
  EXPECT_EQ(gChoix.derniere, 1);
  ASSERT_EQ(NbPlages(Liste()), 1);
  EXPECT_EQ(PlagesDe(Liste())[0].key, 1);
  EXPECT_EQ(PlagesDe(Liste())[0].patternOffset, 2);
  // Cancelled: the range stays as it was.
  gChoix.reponse = 2;
  gChoix.nouveauDebutMotif = "5";
  Clic(Cellule(0), false);
  EXPECT_EQ(gChoix.dialogues, 2);
  ASSERT_EQ(NbPlages(Liste()), 1);
  EXPECT_EQ(PlagesDe(Liste())[0].key, 1);
  EXPECT_EQ(PlagesDe(Liste())[0].patternOffset, 2);
}

TEST_F(ClicsBandeAccompagnements, AnOptionClickOnAnEmptyCellGivesItAnAccompaniment) {
  gReponsePopup = 4;  // "New accompaniment...", "-", "Strings", "Bass": Bass
  gGauchesPopups.clear();
  Clic(Cellule(2), true);
  ASSERT_EQ(gPopups.size(), 1u);
  // At the click on the screen, not at the window's own coordinates.
  ASSERT_EQ(gGauchesPopups.size(), 1u);
  EXPECT_EQ(gGauchesPopups[0], Global(Cellule(2)).h);
  ASSERT_EQ(gPopups[0].size(), 4u);
  EXPECT_EQ(gPopups[0][2], "Strings");
  EXPECT_EQ(gChoix.dialogues, 0);
  ASSERT_EQ(NbPlages(Liste()), 1);
  EXPECT_EQ(PlagesDe(Liste())[0].key, 1);
  EXPECT_EQ(PlagesDe(Liste())[0].first, 2);
  // The next cell offers to extend it; taking that joins the two.
  gReponsePopup = 2;
  Clic(Cellule(3), true);
  ASSERT_EQ(gPopups.size(), 2u);
  ASSERT_EQ(gPopups[1].size(), 5u);
  EXPECT_NE(gPopups[1][1].find("Bass"), std::string::npos);
  ASSERT_EQ(NbPlages(Liste()), 1);
  EXPECT_EQ(PlagesDe(Liste())[0].last, 3);
  // On the range: its own popup, whose last item removes it.
  gReponsePopup = 5;
  Clic(Cellule(3), true);
  ASSERT_EQ(gPopups.size(), 3u);
  EXPECT_EQ(gPopups[2].size(), 5u);
  EXPECT_EQ(NbPlages(Liste()), 0);
}

}  // namespace
