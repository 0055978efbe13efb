// The dynamics dialog: the mark names and the kind pop-up's order, the angle's stops, and the
// dialog driven as a user would (a hairpin whose levels cross changes direction, the played
// box dims what follows it and keeps the values).
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/score/OrdreJeu.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Tablature.h"
#include "support/DialogScript.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ScoreHelpers.h"

namespace {

TEST(NomsNuances, ThePopUpListsTheTwentyFourNamesInItsOrder) {
  std::vector<std::string> noms;
  for (int32_t kind : kOrdreMenuNuances) noms.emplace_back(NomNuance(kind));
  EXPECT_EQ(noms, (std::vector<std::string>{"p", "pp", "ppp", "pppp", "ppppp", "pppppp", "f", "ff", "fff", "ffff",
                                             "fffff", "ffffff", "mp", "mf", "sf", "sfp", "sfpp", "fp", "fpp", "rf",
                                             "rfz", "sfz", "sffz", "fz"}));
  for (int32_t kind : {0, 1, 2, 18, 22, 24, 34, -1}) EXPECT_STREQ(NomNuance(kind), "??") << kind;
}

TEST(NomsNuances, TheAngleStopsAtNinetyGoingUpAndAtTwoSeventyGoingDown) {
  struct Cas {
    int32_t in;
    int16_t out;
  };
  for (const Cas& c : {Cas{0, 0}, Cas{90, 90}, Cas{91, 90}, Cas{179, 90}, Cas{180, 180}, Cas{181, 270},
                       Cas{269, 270}, Cas{270, 270}, Cas{359, 359}, Cas{360, 0}, Cas{-10, 350}, Cas{725, 5}})
    EXPECT_EQ(NormaliseAngleNuance(c.in), c.out) << c.in;
  EXPECT_EQ(PasAngleNuance(90, 5), 90);
  EXPECT_EQ(PasAngleNuance(270, -5), 270);
  EXPECT_EQ(PasAngleNuance(180, -5), 90);
  EXPECT_EQ(PasAngleNuance(355, 10), 5);
}

TEST(NomsNuances, AHairpinWhoseLevelsCrossChangesDirection) {
  struct Cas {
    int32_t kind;
    int16_t start, end;
    int32_t expected;
  };
  for (const Cas& c : {Cas{1, 100, 60, 2}, Cas{1, 60, 100, 1}, Cas{2, 60, 100, 1}, Cas{2, 100, 60, 2}, Cas{1, 80, 80, 1}}) {
    NuanceRecord r{};
    InitNuance(&r, c.kind);
    ValideNiveauxSoufflet(&r, c.start, c.end);
    EXPECT_EQ(r.Type, c.expected) << c.kind << " " << c.start << " " << c.end;
    EXPECT_EQ(r.StartValue, c.start);
    EXPECT_EQ(r.EndValue, c.end);
  }
}

class DialogueNuanceTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  NuanceRecord record{};
  void SetUp() override {
    score = NouvellePartition(nullptr);
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, 0, 1, true);
    ASSERT_NE(staff, nullptr);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    LiberePartition(score);
  }
  bool Lance(testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueNuance(score, staff, &record);
  }
};

TEST_F(DialogueNuanceTest, ACrescendoEditedToOneHundredThenSixtyLeavesAsADecrescendo) {
  InitNuance(&record, 1);
  testsupport::ScriptDialogue s;
  s.pas = {{1, [](DialogPtr d) {
              TournePotard(d, 5, 100);
              TournePotard(d, 6, 60);
            }}};
  ASSERT_TRUE(Lance(s));
  EXPECT_EQ(record.Type, 2);
  EXPECT_EQ(record.StartValue, 100);
  EXPECT_EQ(record.EndValue, 60);
  // Cancel leaves the record.
  const NuanceRecord avant = record;
  s = testsupport::ScriptDialogue{};
  s.pas = {{2, [](DialogPtr d) { TournePotard(d, 5, 20); }}};
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(std::memcmp(&record, &avant, sizeof record), 0);
}

TEST_F(DialogueNuanceTest, UncheckingPlayedDimsTheKnobsScopeAndPassesButKeepsTheirValues) {
  InitNuance(&record, 7);
  record.StartValue = 90;
  record.ValeurNuance32 = 0x5;
  record.AppliedTo = 3;
  struct Vu {
    bool avant[4], apres[4];
  } vu{};
  testsupport::ScriptDialogue s;
  s.pas = {{3,
            [&](DialogPtr d) {
              int k = 0;
              for (int16_t item : {4, 5, 9, 13}) vu.avant[k++] = IsItemActif(d, item);
            }},
           {1, [&](DialogPtr d) {
              int k = 0;
              for (int16_t item : {4, 5, 9, 13}) vu.apres[k++] = IsItemActif(d, item);
            }}};
  ASSERT_TRUE(Lance(s));
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(vu.avant[k]) << k;
    EXPECT_FALSE(vu.apres[k]) << k;
  }
  EXPECT_EQ(record.IsPlayed, 0);
  EXPECT_EQ(record.StartValue, 90);
  EXPECT_EQ(record.ValeurNuance32, 0x5);
  EXPECT_EQ(record.AppliedTo, 3);
  EXPECT_EQ(record.Type, 7);
}

// The pass boxes follow the play order: a mark in a measure played three times (a repeat and a
// second ending back to it) offers passes 1 to 3 only, one in a measure played once pass 1, and
// unchecking "played" dims them all.
TEST_F(DialogueNuanceTest, ThePassBoxesFollowTheTimesItsMeasureIsPlayed) {
  constexpr int32_t kMesure = 161280;  // one 4/4 measure
  const int32_t ordre[] = {0, 1, 0, 1, 0, 2};
  const int32_t n = static_cast<int32_t>(std::size(ordre));
  (*score)->playOrder = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(EntreeOrdreJeu)), FourCC("T099"));
  ASSERT_NE((*score)->playOrder, nullptr);
  auto* e = reinterpret_cast<EntreeOrdreJeu*>(*(*score)->playOrder);
  for (int32_t i = 0; i < n; ++i) e[i] = EntreeOrdreJeu{i * kMesure, 0, ordre[i], ordre[i] * kMesure};
  (*score)->playOrderCount = static_cast<int16_t>(n);
  ASSERT_EQ(NbPassagesMesure(score, 0), 3);
  struct Cas {
    int32_t mesure;
    int16_t passes;
  };
  for (const Cas c : {Cas{0, 3}, Cas{2, 1}}) {
    InitNuance(&record, 7);
    record.AreaLeft = c.mesure * kMesure;
    record.AreaRight = record.AreaLeft + kMesure / 2;
    bool actif[30] = {}, apres[30] = {};
    testsupport::ScriptDialogue s;
    s.pas = {{3,
              [&](DialogPtr d) {
                for (int16_t i = 0; i < 30; ++i) actif[i] = IsItemActif(d, static_cast<int16_t>(13 + i));
              }},
             {1, [&](DialogPtr d) {
                for (int16_t i = 0; i < 30; ++i) apres[i] = IsItemActif(d, static_cast<int16_t>(13 + i));
              }}};
    ASSERT_TRUE(Lance(s)) << c.mesure;
    for (int16_t i = 0; i < 30; ++i) {
      EXPECT_EQ(actif[i], i < c.passes) << "measure " << c.mesure << " pass " << i + 1;
      EXPECT_FALSE(apres[i]) << "measure " << c.mesure << " pass " << i + 1;
    }
  }
}

// Kind 23's level is a knob of its own showing its value, kind 24 has none; a fixed-level mark
// keeps the plain level slider. The knob's value is the level taken on OK.
TEST_F(DialogueNuanceTest, ASpanOfKindTwentyThreeTurnsItsOwnLevelKnob) {
  struct Cas {
    int32_t kind;
    bool potard;
  };
  for (const Cas& c : {Cas{23, true}, Cas{7, false}}) {
    InitNuance(&record, c.kind);
    record.StartValue = 100;
    bool potard = !c.potard;
    std::string texte;
    testsupport::ScriptDialogue s;
    s.pas = {{1, [&](DialogPtr d) {
                ControlHandle k = nullptr;
                GetDialogItemAsControl(d, 5, &k);
                potard = k != nullptr && IsPotard(k);
                TournePotard(d, 5, 150);
                char b[256] = "";
                if (potard && TexteValeurPotard(k, kPotardValeur, b)) texte = b;
              }}};
    ASSERT_TRUE(Lance(s));
    EXPECT_EQ(potard, c.potard) << c.kind;
    EXPECT_EQ(record.StartValue, 150) << c.kind;
    if (c.potard) {
      EXPECT_EQ(texte, "150");
    }
  }
}

// The rows of hidden items close up: a hairpin hides no whole row (its hidden kind pop-up sits
// beside the text) and keeps its layout; a span, without levels or passes, has its OK button
// far higher; OK on a span asks the staff's tablature for a new
// fingering.
TEST_F(DialogueNuanceTest, HiddenRowsCloseUpAndASpanAsksForANewFingering) {
  GetStaffTable(staff, PartieFrettee);
  TablatureRecord** part = GetPartStaffRecord(staff);
  ASSERT_NE(part, nullptr);
  struct Cas {
    int32_t kind;
    bool asked;
  };
  int16_t hautOK[2] = {0, 0};
  int k = 0;
  for (const Cas& c : {Cas{1, false}, Cas{19, true}}) {
    InitNuance(&record, c.kind);
    (*part)->upToDate = 1;
    testsupport::ScriptDialogue s;
    int16_t* haut = &hautOK[k++];
    s.pas = {{1, [haut](DialogPtr d) {
                Rect r{};
                GetItemRect(d, 1, &r);
                *haut = r.top;
              }}};
    ASSERT_TRUE(Lance(s));
    EXPECT_EQ((*part)->upToDate == 0, c.asked) << c.kind;
  }
  EXPECT_EQ(hautOK[0], 364);
  EXPECT_LT(hautOK[1], hautOK[0] - 60);
}

// The arrow keys on the angle dial step it a degree at a time and stop at 90 going up and at 270
// going down; another key leaves it.
TEST_F(DialogueNuanceTest, ArrowKeysStepTheAngleDialToItsStops) {
  struct Cas {
    int16_t avant;
    char touche;
    int16_t apres;
  };
  for (const Cas& c : {Cas{89, 0x1E, 90}, Cas{271, 0x1F, 270}, Cas{10, 0x1C, 8}, Cas{359, 0x1D, 1}, Cas{40, 'a', 40}}) {
    InitNuance(&record, 7);
    record.Rotation = c.avant;
    testsupport::ScriptDialogue s;
    bool pris = true;
    s.pas = {{1, [&](DialogPtr d) {
                pris = ToucheItemAngleNuance(d, c.touche);
                ToucheItemAngleNuance(d, c.touche);
              }}};
    ASSERT_TRUE(Lance(s));
    EXPECT_EQ(record.Rotation, c.apres) << c.avant << " key " << +c.touche;
    EXPECT_EQ(pris, c.touche != 'a');
  }
}

// The dial's key filter leaves Return and Escape to the dialog: Return takes OK with the dial
// focused, Escape cancels.
TEST_F(DialogueNuanceTest, ReturnAndEscapeStillAnswerTheDialogWithTheDialFocused) {
  for (const bool retour : {true, false}) {
    InitNuance(&record, 7);
    record.StartValue = 90;
    testsupport::ScriptDialogue s;
    // A click on the dial gives it the keys; then the key, then a click the key comes before.
    s.pas = {{12, nullptr},
             {retour ? int16_t{2} : int16_t{1}, [&](DialogPtr d) {
                TournePotard(d, 5, 120);
                PostEventFull(keyDown, retour ? 0x240D : 0x351B, activeFlag, TickCount(), nullptr);
              }}};
    EXPECT_EQ(Lance(s), retour);
    EXPECT_EQ(record.StartValue, retour ? 120 : 90);
  }
}

}  // namespace
