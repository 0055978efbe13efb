// The symbol change dialog driven through the event queue: tabs, apply boxes, the pitch
// filter's refusal, the values kept from one opening to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dialogs/editing/DialogueModification.h"
#include "engine/dialoghelpers/DefileurSymboles.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/symbolchanges/ModificationSymboles.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Document.h"
#include "support/DialogScript.h"
#include "support/ReglagesFixture.h"
#include "support/ScoreHelpers.h"

namespace {

constexpr int32_t kNoireDialogue = 40320;

class DialogueModification : public ReglagesFixture {
 protected:
  RessourcesApplication res;
  DocumentPartition doc{};
  PorteeHandle s = nullptr;

  void SetUp() override {
    MakeScore(4);
    doc.currentScore = score;
    (*score)->document = &doc;
    s = Portee(0, {{120, kNoireDialogue}, {-1, kNoireDialogue}, {-2, kNoireDialogue}, {60, kNoireDialogue}});
    (*s)->index = 0;
  }
  void TearDown() override { SetDialogScript(nullptr, nullptr); }

  // Opens the dialog on `tab` and plays the steps.
  bool Lance(int16_t tab, testsupport::ScriptDialogue& script) {
    ReglagesModification().dernierOnglet = tab;
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    return DialogueModificationSymboles(&doc);
  }
  static void Texte(DialogPtr d, int16_t item, const char* t) { SetTexteItem(d, item, t); }
};

TEST_F(DialogueModification, TranspositionThroughTheResetsTab) {
  testsupport::ScriptDialogue script;
  script.pas = {{8, [](DialogPtr d) { Texte(d, 8, "12"); }}, {1, nullptr}};
  ASSERT_TRUE(Lance(OngletModifRaz, script));
  EXPECT_EQ(Ev(s, 0).pitch, 127);
  EXPECT_EQ(Ev(s, 1).pitch, -1);
  EXPECT_EQ(Ev(s, 3).pitch, 72);
}

TEST_F(DialogueModification, RestsOnlyFilterAndAValueHitTurningItsBoxOn) {
  std::vector<int> boxes;
  testsupport::ScriptDialogue script;
  // Filter tab: rests only; next tab twice to playback is backwards: go by the previous button.
  script.pas = {{8, nullptr},
                {3, nullptr},  // 4 playback
                {9, [](DialogPtr d) { Texte(d, 9, "100"); }},
                {1, [&](DialogPtr d) { boxes.push_back(GetValItem(d, 8)); }}};
  ASSERT_TRUE(Lance(OngletModifFiltre, script));
  EXPECT_EQ(boxes, (std::vector<int>{1}));
  EXPECT_EQ(Ev(s, 0).velocity, 64);
  EXPECT_EQ(Ev(s, 1).velocity, 100);  // only the plain rest
  EXPECT_EQ(Ev(s, 2).velocity, 64);
  EXPECT_EQ(Ev(s, 3).velocity, 64);
}

TEST_F(DialogueModification, UnreadablePitchTextKeepsTheDialogOpen) {
  std::vector<int16_t> onglets;
  const int32_t avant = GetNbAvertissements();
  testsupport::ScriptDialogue script;
  script.pas = {{9, [](DialogPtr d) { Texte(d, 9, "C4, Q7"); }},
                {1, nullptr},  // refused
                {3, [&](DialogPtr) { onglets.push_back(GetOngletCourant(false)); }},  // leaving is refused too
                {9, [&](DialogPtr d) {
                   onglets.push_back(GetOngletCourant(false));
                   Texte(d, 9, "");
                 }},
                {3, nullptr},  // to the playback tab
                {9, [](DialogPtr d) { Texte(d, 9, "90"); }},
                {1, nullptr}};
  ASSERT_TRUE(Lance(OngletModifFiltre, script));
  EXPECT_EQ(GetNbAvertissements(), avant + 2);
  EXPECT_STREQ(GetDernierAvertissement(), "Illegal data");
  EXPECT_EQ(onglets, (std::vector<int16_t>{OngletModifFiltre, OngletModifFiltre}));
  // The empty text then meant every pitch: both notes changed, the rests did not pass.
  EXPECT_EQ(Ev(s, 0).velocity, 90);
  EXPECT_EQ(Ev(s, 1).velocity, 64);
  EXPECT_EQ(Ev(s, 3).velocity, 90);
}

TEST_F(DialogueModification, GracePlayDurationIsKeptInRange) {
  for (auto [texte, attendu] : {std::pair{"0", 1}, std::pair{"600", 512}, std::pair{"40", 40}}) {
    testsupport::ScriptDialogue script;
    script.pas = {{7, [t = texte](DialogPtr d) { Texte(d, 7, t); }}, {1, nullptr}};
    ASSERT_TRUE(Lance(OngletModifAppogiatures, script));
    EXPECT_EQ(ReglagesModification().objet.GraceNoteStdPlayDuration, attendu) << texte;
    EXPECT_EQ(ReglagesModification().applique[ModAppJeu], 1);
  }
}

TEST_F(DialogueModification, ReopeningKeepsTheRunValuesWithEveryBoxOff) {
  testsupport::ScriptDialogue script;
  script.pas = {{6, nullptr},                                          // marks: add
                {25, [](DialogPtr d) { Texte(d, 25, "7"); }},          // offsets, box 24 on
                {2, nullptr}};                                         // cancel
  EXPECT_FALSE(Lance(OngletModifMarques, script));
  EXPECT_EQ(ReglagesModification().modeMarques, ModeMarquesAjoute);
  std::vector<int> vus;
  testsupport::ScriptDialogue again;
  again.pas = {{2, [&](DialogPtr d) {
    for (int16_t i : {6, 8, 24, 12}) vus.push_back(GetValItem(d, i));
    vus.push_back(IsItemActif(d, 10) ? 1 : 0);  // all kinds is offered only outside add mode
  }}};
  ReglagesModification().dernierOnglet = OngletModifMarques;
  SetDialogScript(testsupport::JoueScriptDialogue, &again);
  EXPECT_FALSE(DialogueModificationSymboles(&doc));
  EXPECT_EQ(vus, (std::vector<int>{1, 0, 0, 0, 0}));
  // Nothing was applied by either cancel.
  EXPECT_EQ(Ev(s, 0).pitch, 120);
}

TEST_F(DialogueModification, TheTupletDialogFillsTheTemplateAndTurnsItsRowOn) {
  Ev(s, 3).rest[15] = 0x40;  // a bit outside the tuplet flags stays
  testsupport::ScriptDialogue script;
  script.pas = {{50, nullptr}, {6, nullptr}, {1, nullptr},  // the tuplet dialog: full ratio, OK
                {1, nullptr}};
  ASSERT_TRUE(Lance(OngletModifSymboles, script));
  EXPECT_EQ(ReglagesModification().applique[ModNolet], 1);
  EXPECT_EQ(Ev(s, 3).rest[15], 0x40 | (ReglagesModification().noletDrapeaux & 0x3F));
  EXPECT_EQ(ReglagesModification().noletDrapeaux & 0x01, 0x01);
}

TEST_F(DialogueModification, OkWithNothingChosenChangesNoValue) {
  testsupport::ScriptDialogue script;
  script.pas = {{4, nullptr}, {4, nullptr}, {1, nullptr}};  // through two tabs, then OK
  ASSERT_TRUE(Lance(OngletModifSymboles, script));
  EXPECT_EQ(Ev(s, 0).pitch, 120);
  EXPECT_EQ(Ev(s, 0).velocity, 64);
  for (int i = 0; i < NbModifSymbole; ++i) EXPECT_EQ(ReglagesModification().applique[i], 0) << i;
}

}  // namespace

// The split duration is picked on the picker's scroll bar, drawn as a note beside it, and
// moving the bar turns its row on.
TEST_F(DialogueModification, TheSplitDurationIsPickedAsANoteValue) {
  std::vector<int> seen;
  testsupport::ScriptDialogue script;
  script.pas = {{36, [](DialogPtr) { SetSymboleDefileur(20160); }},
                {1, [&](DialogPtr d) {
                   seen.push_back(GetValItem(d, 34));
                   seen.push_back(GetSymboleDefileur());
                   seen.push_back(NbSymbolesDefileur());
                 }}};
  ASSERT_TRUE(Lance(OngletModifSymboles, script));
  EXPECT_EQ(seen, (std::vector<int>{1, 20160, 30}));
  EXPECT_EQ(Ev(s, 0).splitOffset, 20160);
  EXPECT_EQ(Ev(s, 3).splitOffset, 20160);
}
