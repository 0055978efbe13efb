/*
 * Runs the settings dialog of a range list from scripted hits and checks the list record and the
 * undo step it records. The fixture makes a fresh list for each test and a hook that notes the
 * count, scope and label of the steps. Changes must reach the record on OK alone, with one step
 * for all of them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/ListesPlages.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct EtapesPlages {
  int n = 0;
  uint32_t scope = 0;
  int16_t label = 0;
};
EtapesPlages gEtapesPlages;

class ReglagesPlages : public ::testing::Test {
 protected:
  RessourcesApplication res;
  Handle liste = nullptr;
  void SetUp() override {
    liste = NouvelleListePlages(0);
    ASSERT_NE(liste, nullptr);
    gEtapesPlages = EtapesPlages{};
    EngineHooks h{};
    h.rememberUndoStep = [](DocumentPartition*, uint32_t scope, int16_t label, int16_t) {
      gEtapesPlages.n++;
      gEtapesPlages.scope = scope;
      gEtapesPlages.label = label;
      return true;
    };
    InstallEngineHooks(h);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetSuiviSouris(nullptr, 0);
    InstallEngineHooks(EngineHooks{});
    LibereListePlages(&liste);
  }
  // Dereferences the handle anew at each call, so no pointer into the block is kept across a
  // dialog.
  ListePlages& L() { return *reinterpret_cast<ListePlages*>(*liste); }
  bool Lance(testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueReglagesPlages(nullptr, liste);
  }
  // The grid is released on its first cell (entry 0).
  static std::function<void(DialogPtr)> PremiereCase() {
    return [](DialogPtr) {
      // Static, because the path is read after this callback has returned.
      static const Point suivi[] = {Point{5, 5}};
      SetSuiviSouris(suivi, 1);
    };
  }
};

}  // namespace

TEST_F(ReglagesPlages, AnUnlistedRowHeightOpensWithNoRadioAndIsKept) {
  L().rowHeight = 11;
  L().showPosition = 0;
  std::vector<int32_t> radios;
  auto litRadios = [&](DialogPtr d) {
    radios.clear();
    for (int16_t i = 3; i <= 6; ++i) radios.push_back(GetValItem(d, i));
  };
  testsupport::ScriptDialogue s;
  s.pas = {{13, litRadios}, {1, nullptr}};
  ASSERT_TRUE(Lance(s));
  // 11 matches no radio, so none is on, and OK must keep it rather than round it to a listed
  // height. Item 13 flips showPosition from 0 to 1.
  EXPECT_EQ(radios, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(L().rowHeight, 11);
  EXPECT_EQ(L().showPosition, 1);
  EXPECT_EQ(gEtapesPlages.n, 1);
  EXPECT_EQ(gEtapesPlages.label, 90);
  // All scope bits except 0x8 and 0x40000, that is 0xFFFBFFF7.
  EXPECT_EQ(gEtapesPlages.scope, ~(0x8u | 0x40000u));

  // a listed height opens its radio; another radio stores its height
  L().rowHeight = 12;
  testsupport::ScriptDialogue t;
  t.pas = {{5, litRadios}, {1, nullptr}};
  ASSERT_TRUE(Lance(t));
  EXPECT_EQ(radios, (std::vector<int32_t>{0, 1, 0, 0}));
  EXPECT_EQ(L().rowHeight, 14);
}

TEST_F(ReglagesPlages, CancelAfterPickingColoursLeavesTheRecordAndTheHistory) {
  L().rowHeight = 12;
  L().showPosition = 1;
  // Five different non-zero values, so a pick of entry 0 shows, and so would a pick stored in the
  // wrong field.
  L().backgroundColour = 37, L().gridColour = 38, L().frameColour = 39, L().textColour = 40, L().fillColour = 41;
  std::vector<uint8_t> avant(reinterpret_cast<uint8_t*>(*liste), reinterpret_cast<uint8_t*>(*liste) + sizeof(ListePlages));
  testsupport::ScriptDialogue s;
  s.pas = {{7, PremiereCase()}, {11, PremiereCase()}, {6, nullptr}, {13, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(std::memcmp(avant.data(), *liste, sizeof(ListePlages)), 0);
  EXPECT_EQ(gEtapesPlages.n, 0);

  // the same steps confirmed store the picks
  testsupport::ScriptDialogue t = s;
  // The copy also carries the position the first run reached, so it is rewound to replay from the
  // first step.
  t.pos = 0;
  t.pas.back().item = 1;
  ASSERT_TRUE(Lance(t));
  EXPECT_EQ(L().backgroundColour, 0);
  // Not picked, so it keeps 38 while items 7 and 11 set the background and fill to 0.
  EXPECT_EQ(L().gridColour, 38);
  EXPECT_EQ(L().fillColour, 0);
  EXPECT_EQ(L().rowHeight, 16);
  EXPECT_EQ(L().showPosition, 0);
  EXPECT_EQ(gEtapesPlages.n, 1);
}
