// The velocity dialog's four rules on the selected symbols: set, scale, offset, and a ramp from
// each staff's first to its last selected symbol; the dialog driven by a script of hits.
#include "engine/dialogs/common/DialogueVelocite.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/SelectionPartition.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "support/ScoreHelpers.h"
#include "tests/engine/selection/selection_fixture.h"

namespace {

class Velocites : public SelectionFixture {
 protected:
  void SetUp() override {
    SelectionFixture::SetUp();
    GetValeursVelocite() = ValeursVelocite{};
  }
  void TearDown() override {
    InstalleServicesDialogues(ServicesDialogues{});
    ResetServicesDialogues();
    SelectionFixture::TearDown();
  }
  static std::vector<int> Velocites_(PorteeHandle s) {
    std::vector<int> v;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) v.push_back(Ev(s, i).velocity);
    return v;
  }
  static void Fixe(PorteeHandle s, std::initializer_list<int> v) {
    int32_t i = 0;
    for (int x : v) Ev(s, i++).velocity = static_cast<uint8_t>(x);
  }
};

TEST_F(Velocites, EachRuleKeepsTheVelocityWithinItsRange) {
  struct Cas {
    RegleVelocite regle;
    int16_t ValeursVelocite::*champ;
    int16_t valeur;
    int avant, apres;
  } const cas[] = {
      {VelocitePourcentage, &ValeursVelocite::pourcentage, 150, 100, 127},
      {VelocitePourcentage, &ValeursVelocite::pourcentage, 50, 1, 0},
      {VelocitePourcentage, &ValeursVelocite::pourcentage, 50, 101, 50},
      {VelociteDecalage, &ValeursVelocite::decalage, -20, 10, 0},
      {VelociteDecalage, &ValeursVelocite::decalage, 40, 100, 127},
      {VelociteConstante, &ValeursVelocite::constante, 33, 90, 33},
  };
  for (const Cas& c : cas) {
    GetValeursVelocite().*c.champ = c.valeur;
    EXPECT_EQ(c.regle(0, c.avant), c.apres) << c.valeur << " on " << c.avant;
  }
}

TEST_F(Velocites, TheRampRunsFromEachStaffsFirstToItsLastSelectedSymbol) {
  PorteeHandle a = Shown({{60, kQ}, {62, kQ}, {64, kQ}, {65, kQ}});
  PorteeHandle b = Shown({{48, kQ}, {50, kQ}, {52, kQ}, {53, kQ}});
  MesuresRegulieres(2);
  // All of the first staff, the last three symbols of the second one by one.
  for (int32_t i = 0; i < 4; ++i) Ev(a, i).marks |= MarqueSelection;
  for (int32_t i = 1; i < 4; ++i) Ev(b, i).marks |= MarqueSelection;
  UpdateSymbolSelectionFlags(score);
  GetValeursVelocite().debutRampe = 20;
  GetValeursVelocite().finRampe = 100;
  AppliqueVelociteSelection(score, VelociteProgressive);
  EXPECT_EQ(Velocites_(a), (std::vector<int>{20, 46, 73, 100}));
  const int avant = Ev(b, 0).velocity;
  EXPECT_EQ(Velocites_(b), (std::vector<int>{avant, 20, 60, 100}));
  // Symbols that start together have no span: each takes the start value.
  Fixe(a, {1, 1, 1, 1});
  for (int32_t i = 0; i < 4; ++i) Ev(a, i).marks &= static_cast<uint8_t>(~MarqueSelection);
  for (int32_t i = 0; i < 4; ++i) Ev(b, i).marks &= static_cast<uint8_t>(~MarqueSelection);
  Ev(a, 2).marks |= MarqueSelection;
  UpdateSymbolSelectionFlags(score);
  AppliqueVelociteSelection(score, VelociteProgressive);
  EXPECT_EQ(Velocites_(a), (std::vector<int>{1, 1, 20, 1}));
}

// Dialog 1014 (13 items): each step sets an edit field's text, then hits an item.
struct PasV {
  int16_t champ;
  const char* texte;
  int16_t item;
};
std::vector<PasV> gPasV;
int gHorsScriptV = 0;
int16_t JoueV(DialogPtr d) {
  if (gPasV.empty() || CountDialogItems(d) != 13) {
    ++gHorsScriptV;
    return 2;
  }
  const PasV p = gPasV.front();
  gPasV.erase(gPasV.begin());
  if (p.champ > 0) SetTexteItem(d, p.champ, p.texte);
  return p.item;
}

TEST_F(Velocites, TypingTheRampsEndChoosesTheRampAndOkKeepsTheValues) {
  RessourcesApplication res;
  PorteeHandle a = Shown({{60, kQ}, {62, kQ}, {64, kQ}, {65, kQ}});
  MesuresRegulieres(2);
  Select(0, 0, 0, 4 * kQ);
  ServicesDialogues sd{};
  sd.dialogueModal = JoueV;
  InstalleServicesDialogues(sd);
  gHorsScriptV = 0;
  // The constant rule is on at the opening; a hit in the ramp's end field picks the ramp.
  gPasV = {{8, "10", 8}, {9, "40", 9}, {0, "", 1}};
  EXPECT_TRUE(DialogueVelocite(&doc));
  EXPECT_EQ(gHorsScriptV, 0);
  EXPECT_EQ(Velocites_(a), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(GetValeursVelocite().debutRampe, 10);
  EXPECT_EQ(GetValeursVelocite().finRampe, 40);
  // Cancel changes nothing, and the next opening starts again on the constant rule.
  gPasV = {{4, "99", 5}, {0, "", 2}};
  EXPECT_FALSE(DialogueVelocite(&doc));
  EXPECT_EQ(Velocites_(a), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(GetValeursVelocite().constante, 64);
  gPasV = {{4, "77", 0}, {0, "", 1}};
  gPasV[0].item = 4;
  EXPECT_TRUE(DialogueVelocite(&doc));
  EXPECT_EQ(Velocites_(a), (std::vector<int>{77, 77, 77, 77}));
}

}  // namespace
