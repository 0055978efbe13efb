#include "engine/diagrams/GrilleCalcul.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/score/Recalcul.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/TimeModel.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "toolkit/core/IxelHooks.h"

namespace {

constexpr int kNoire = 40320, kRonde = 4 * kNoire, kNoirePointee = 60480;

class GrilleCalcul : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(3); }
  void TearDown() override {
    InstallEngineHooks(EngineHooks{});
    LibereCasesGrille(score);
    ScoreFixture::TearDown();
  }
  PorteeHandle Portee(std::initializer_list<Evt> notes) {
    PorteeHandle s = AddStaff(notes);
    (*s)->fichier.InChordGrid = 1;
    return s;
  }
  std::vector<std::string> Noms(int32_t bar) {
    std::vector<std::string> v;
    const CaseGrille* c = GetCaseGrille(score, bar);
    for (int k = 0; c != nullptr && k < c->count; ++k) v.emplace_back(c->chords[k].name);
    return v;
  }
  // Three staves over bar 1 (4/4): a whole C3 under quarters E4 G4 E4 G4 and C5 C5 E5 E5; bar 2
  // rests; bar 3 in 3/4: A3 C4 E4 then F3 C4 A4, dotted quarters.
  void Trois() {
    Mesure(score, 2).signature.ActualTimeSignatureNumerator = 3;
    Mesure(score, 2).signature.ActualTimeSignatureDenominator = 4;
    (*score)->recalcPending |= RecalculTemps;
    Portee({{48, kRonde}, {-1, kRonde}, {57, kNoirePointee}, {53, kNoirePointee}});
    Portee({{64, kNoire}, {67, kNoire}, {64, kNoire}, {67, kNoire}, {-1, kRonde}, {60, kNoirePointee}, {60, kNoirePointee}});
    Portee({{72, kNoire}, {72, kNoire}, {76, kNoire}, {76, kNoire}, {-1, kRonde}, {64, kNoirePointee}, {69, kNoirePointee}});
  }
};

// Each beat is named from the pitches sounding in it: a whole note in every beat, a bar of rests
// "..." in each beat, a 3/4 bar of two beats cut at 60480 ticks. Recomputed only once out of date.
TEST_F(GrilleCalcul, EachBeatIsNamedFromTheNotesSoundingInIt) {
  Trois();
  SetNbTempsGrille(score, 4);
  GetCaseGrille(score, 2)->count = 2;
  ASSERT_EQ(GetDureeMesure(score, 2), 120960);
  EXPECT_TRUE(CalculeGrilleAccords(score));
  EXPECT_EQ(Noms(0), (std::vector<std::string>{"C", "C", "C", "C"}));
  EXPECT_EQ(Noms(1), (std::vector<std::string>{"...", "...", "...", "..."}));
  EXPECT_EQ(Noms(2), (std::vector<std::string>{"Am", "F"}));
  EXPECT_EQ((*score)->chordGridUpToDate, 1);
  EXPECT_FALSE(CalculeGrilleAccords(score)) << "up to date";
  // A fixed slot stays through a recomputation after an edit.
  PartieAccord& fixe = GetCaseGrille(score, 0)->chords[1];
  std::strcpy(fixe.name, "G7");
  fixe.User = 1;
  InvalideCalculsPartition(score, RecalculTemps);
  EXPECT_EQ((*score)->chordGridUpToDate, 0);
  EXPECT_FALSE(CalculeGrilleAccords(score));
  EXPECT_EQ(Noms(0), (std::vector<std::string>{"C", "G7", "C", "C"}));
  EXPECT_EQ(DerniereMesureGrilleFixee(score), 0);
  GetCaseGrille(score, 2)->chords[1].User = 1;
  EXPECT_EQ(DerniereMesureGrilleFixee(score), 2);
  // Freeing the slots resets every cell.
  FixeGrilleAccords(score, false);
  for (int32_t b = 0; b < 3; ++b) EXPECT_EQ(Noms(b), std::vector<std::string>{"..."}) << b;
  EXPECT_EQ(DerniereMesureGrilleFixee(score), 0);
  FixeGrilleAccords(score, true);
  EXPECT_EQ(GetCaseGrille(score, 1)->chords[0].User, 1);
}

// 4 beats, then 2, then 4 again: slots 3 and 4 are copies of slot 2; a bad count is reported.
TEST_F(GrilleCalcul, BeatsAddedCopyTheLastUsedSlotAndABadCountIsReported) {
  SetNbCasesGrille(score, 3);
  SetNbTempsGrille(score, 4);
  const char* noms[4] = {"C", "Dm", "G", "E"};
  for (int k = 0; k < 4; ++k) std::strcpy(GetCaseGrille(score, 0)->chords[k].name, noms[k]);
  SetNbTempsGrille(score, 2);
  EXPECT_EQ(Noms(0), (std::vector<std::string>{"C", "Dm"}));
  SetNbTempsGrille(score, 4);
  EXPECT_EQ(Noms(0), (std::vector<std::string>{"C", "Dm", "Dm", "Dm"}));
  SetNbTempsGrille(score, 17);  // outside 1..16: nothing
  EXPECT_EQ(GetCaseGrille(score, 0)->count, 4);
  EXPECT_TRUE(CheckGrilleAccord(score));
  static std::vector<std::string> rapports;
  rapports.clear();
  const IxelAppHooks sauve = IxelHooks();
  IxelAppHooks ih = sauve;
  ih.collapse = [](const char* m) { rapports.push_back(m); };
  InstallIxelHooks(ih);
  GetCaseGrille(score, 1)->count = 0;
  EXPECT_FALSE(CheckGrilleAccord(score));
  InstallIxelHooks(sauve);
  EXPECT_EQ(rapports, std::vector<std::string>{"CheckGrilleAccord"});
  EffaceGrilleMesures(score, 0, 99);
  EXPECT_EQ(Noms(1), std::vector<std::string>{"..."});
}

// The 1024th pitch of a beat is reported and the beat's collection starts again.
TEST_F(GrilleCalcul, TheThousandTwentyFourthPitchOfABeatIsReported) {
  static std::string source;
  source.clear();
  EngineHooks h{};
  h.bigBadError = [](const char* where, int32_t) { source = where; };
  InstallEngineHooks(h);
  for (int i = 0; i < 1024; ++i) Portee({{60 + (i % 3) * 4, kRonde}});
  CalculeGrilleAccords(score);
  EXPECT_EQ(source, "OSTGRILL");
  EXPECT_EQ(Noms(0), std::vector<std::string>{"C"});
}

}  // namespace
