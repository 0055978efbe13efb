// Swing of the selected notes: the timing offset and played length each event gets, the staff
// kinds left alone, the random spread's bounds, the selection walk and the dialog's knobs.
#include "engine/tools/fit/Swing.h"

#include <gtest/gtest.h>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/Selection.h"
#include "support/DialogScript.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {
namespace t_swing {

constexpr int32_t kCroche = 20160, kNoire = 40320, kMesure = 161280;

class SwingTest : public ScoreFixture {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  testsupport::ScriptDialogue script;

  void SetUp() override {
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    doc->currentScore = score;
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SupprimePartitionDuDocument(doc, score);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    score = nullptr;
  }
  // A staff of notes placed at the given ticks with the given written lengths.
  PorteeHandle Portee(std::initializer_list<std::pair<int32_t, int32_t>> notes, int16_t kind = 0) {
    PorteeHandle s = CreePortee(score, static_cast<int16_t>((*score)->staffCount));
    EXPECT_NE(s, nullptr);
    for (const auto& [debut, duree] : notes) {
      EvenementRecord e{};
      InitSymbole(&e, 60, duree);
      EXPECT_GE(AjouteNoteAuTemps(s, &e, debut, true), 0);
    }
    AjusteNbMesures(score, true);
    (*s)->kind = kind;
    return s;
  }
  static EvenementRecord& E(PorteeHandle s, int32_t n) { return reinterpret_cast<EvenementRecord*>(*(*s)->events)[n]; }
};

// (start, written length, swing value) -> (offset, played length), 4/4.
TEST_F(SwingTest, EachEventGetsTheOffsetAndThePlayedLengthOfItsPlaceInTheBeat) {
  struct Cas {
    int32_t debut, duree, swing;
    float decalage, duree100;
  };
  const Cas cas[] = {
      {0, kCroche, 64, 0, 150},                 // on the beat before an off-beat eighth: held to it
      {kCroche, kCroche, 64, 64, 50},           // off-beat eighth: late, still ends at its end
      {kNoire, kCroche, 64, 0, 150},            // the second beat is no off-beat
      {kCroche, kNoire, 64, 64, 125},           // an off-beat quarter is late too
      {kMesure + kCroche, kCroche, 64, 64, 50},  // counted from its own measure
      {kCroche, kCroche, 0, 0, 100},            // swing 0: strict timing
      {0, kCroche, 0, 0, 100},
      {kCroche, kCroche, 128, 128, 1},          // a whole eighth late: the played length stays 1 %
      {3 * kCroche, 3 * kCroche, 32, 32, 92},   // 100 - 5040 * 100 / 60480
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.debut << " " << c.duree << " " << c.swing);
    PorteeHandle s = Portee({{c.debut, c.duree}});
    int32_t n = -1;
    for (int32_t i = 0; i < (*s)->eventCount; ++i)
      if (Ev(s, i).pitch >= 0 && GetDebutEvenement(s, i) == c.debut) n = i;
    ASSERT_GE(n, 0);
    ValeurSwing v{score, c.swing, 0};
    uint8_t drapeau = 7;
    EXPECT_EQ(SwingEvenement(s, n, &v, &drapeau), 0);
    EXPECT_EQ(drapeau, 0);
    EXPECT_EQ(Ev(s, n).startDelay, c.decalage);
    EXPECT_EQ(Ev(s, n).playedLength, c.duree100);
  }
}

TEST_F(SwingTest, AudioTracksAndStavesOfKinds3And4AreNeverChanged) {
  for (const int16_t kind : {int16_t{3}, int16_t{4}, int16_t{10}}) {
    SCOPED_TRACE(kind);
    PorteeHandle s = Portee({{kCroche, kCroche}}, kind);
    for (int32_t i = 0; i < (*s)->eventCount; ++i) {
      E(s, i).playedLength = 70.0f;
      E(s, i).startDelay = 3.0f;
      ValeurSwing v{score, 64, 20};
      SwingEvenement(s, i, &v, nullptr);
      EXPECT_EQ(Ev(s, i).playedLength, 70.0f);
      EXPECT_EQ(Ev(s, i).startDelay, 3.0f);
    }
  }
}

// The selection's events swing, with a random part within the spread; the others keep theirs.
TEST_F(SwingTest, TheSelectionSwingsWithinTheSpreadAndTheRestStays) {
  PorteeHandle s = Portee({{0, kCroche}, {kCroche, kCroche}, {kNoire, kCroche}, {kNoire + kCroche, kCroche},
                           {kMesure, kCroche}, {kMesure + kCroche, kCroche}});
  SetScoreSelection(doc, 0, 0, kMesure, 0, 0);
  EXPECT_EQ(HumaniseSelectionScore(score, 50, 10), 1);
  int32_t notes = 0;
  for (int32_t i = 0; i < (*s)->eventCount; ++i) {
    if (Ev(s, i).pitch < 0) continue;
    const int32_t debut = GetDebutEvenement(s, i);
    SCOPED_TRACE(debut);
    const float base = (debut % kNoire) == kCroche ? 64.0f : 0.0f;
    if (debut < kMesure) {
      ++notes;
      EXPECT_GE(Ev(s, i).startDelay, base);
      EXPECT_LE(Ev(s, i).startDelay, base + 10.0f);
    } else {
      EXPECT_EQ(Ev(s, i).startDelay, 0.0f);
      EXPECT_EQ(Ev(s, i).playedLength, 100.0f);
    }
  }
  EXPECT_EQ(notes, 4);
}

// The spread comes from the toolkit's seeded generator: one seed, one spread. The strict-timing
// command then gives every selected event the new event's 100 and 0, the others keep theirs.
TEST_F(SwingTest, ASeededSpreadRepeatsAndTheStrictTimingCommandUndoesIt) {
  PorteeHandle s = Portee({{0, kCroche}, {kCroche, kCroche}, {kNoire, kCroche}, {kNoire + kCroche, kCroche},
                           {kMesure, kCroche}, {kMesure + kCroche, kCroche}});
  auto decalages = [&] {
    std::vector<float> v;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) v.push_back(Ev(s, i).startDelay);
    return v;
  };
  SetScoreSelection(doc, 0, 0, 2 * kMesure, 0, 0);
  SetRandomSeed(1234);
  HumaniseSelectionScore(score, 0, 100);
  const std::vector<float> premier = decalages();
  SetRandomSeed(1234);
  HumaniseSelectionScore(score, 0, 100);
  EXPECT_EQ(decalages(), premier);
  EXPECT_NE(std::count(premier.begin(), premier.end(), 0.0f), static_cast<long>(premier.size()));

  SetScoreSelection(doc, 0, 0, kMesure, 0, 0);
  EXPECT_EQ(CommandeSansSwing(score), 1);
  for (int32_t i = 0; i < (*s)->eventCount; ++i) {
    SCOPED_TRACE(i);
    if (GetDebutEvenement(s, i) < kMesure) {
      EXPECT_EQ(Ev(s, i).startDelay, 0.0f);
      EXPECT_EQ(Ev(s, i).playedLength, 100.0f);
    } else {
      EXPECT_EQ(Ev(s, i).startDelay, premier[static_cast<size_t>(i)]);
    }
  }
}

// The presets set the swing knob; OK keeps both knobs for the next opening, Cancel keeps nothing.
TEST_F(SwingTest, TheDialogsPresetsSetTheKnobAndOkKeepsBothValues) {
  int16_t vu = -1;
  script.pas = {{8, nullptr},
                {1, [&vu](DialogPtr d) {
                   vu = GetShortPotardItem(d, 3);
                   TournePotard(d, 10, 12);
                 }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  int16_t swing = -1, ecart = -1;
  ASSERT_TRUE(DialogueSwing(&swing, &ecart));
  EXPECT_EQ(vu, 50);
  EXPECT_EQ(swing, 50);
  EXPECT_EQ(ecart, 12);
  EXPECT_EQ(GetSwingMemorise(), 50);
  EXPECT_EQ(GetEcartSwingMemorise(), 12);

  // Reopened: the knobs start from the kept values; the light preset, then Cancel.
  int16_t debut = -1;
  script = testsupport::ScriptDialogue{};
  script.pas = {{6, [&debut](DialogPtr d) { debut = GetShortPotardItem(d, 3); }}, {2, nullptr}};
  swing = ecart = -1;
  EXPECT_FALSE(DialogueSwing(&swing, &ecart));
  EXPECT_EQ(debut, 50);
  EXPECT_EQ(swing, -1);
  EXPECT_EQ(GetSwingMemorise(), 50);
  EXPECT_EQ(GetEcartSwingMemorise(), 12);
}

}  // namespace t_swing
}  // namespace
