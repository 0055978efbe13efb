// The accordion part: its defaults, the left-hand buttons' note lists in either naming, their
// scores against sounding pitches and the choice of the best button.
#include "engine/instruments/Accordeon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/score/Score.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"

namespace {

std::vector<int> Classes(const char* text) {
  int16_t v[7];
  const int32_t n = ParseNotesBouton(text, v);
  std::vector<int> out;
  for (int32_t i = 0; i < n; ++i) out.push_back(v[i] % 12);
  EXPECT_EQ(v[n], -1);
  return out;
}

void Cote(CoteBoutonBasse* c, const char* nom, const char* notes) {
  std::snprintf(c->nom, sizeof c->nom, "%s", nom);
  std::snprintf(c->notes, sizeof c->notes, "%s", notes);
}

class Accordeon : public ScoreFixture {
 protected:
  RessourcesApplication res;
  uint8_t naming = 0;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    naming = ReglagesGeneraux().NoteAmericaine;
    ReglagesGeneraux().NoteAmericaine = 1;
    RemplitNomsNotes();
  }
  void TearDown() override {
    ReglagesGeneraux().NoteAmericaine = naming;
    RemplitNomsNotes();
  }
};

TEST_F(Accordeon, ButtonNotesReadInTheNamingTheirTextUses) {
  const std::vector<int> sol = {7, 11, 2};
  EXPECT_EQ(Classes("G B D"), sol);
  EXPECT_EQ(Classes("SOL SI RE"), sol);
  EXPECT_EQ(Classes("sol-si-r\x8e"), sol) << "lower case, accents and separators";
  EXPECT_EQ(ReglagesGeneraux().NoteAmericaine, 1) << "the naming setting is back";
  ReglagesGeneraux().NoteAmericaine = 0;
  RemplitNomsNotes();
  EXPECT_EQ(Classes("G B D"), sol);
  EXPECT_EQ(ReglagesGeneraux().NoteAmericaine, 0);
  EXPECT_EQ(Classes("C D E F G A B C").size(), 6u) << "at most six notes";
  EXPECT_EQ(Classes("C ? X9 E"), (std::vector<int>{0, 4})) << "tokens that do not read are skipped";
  EXPECT_TRUE(Classes("").empty());
  int16_t v[7] = {5, 5, 5, 5, 5, 5, 5};
  EXPECT_EQ(ParseNotesBouton(nullptr, v), 0);
  EXPECT_EQ(v[0], -1);
}

TEST_F(Accordeon, AButtonScoresItsHitsOnlyOnTheBeatsItServes) {
  const int16_t gbd[3] = {67, 71, 62};
  struct Cas {
    std::vector<int16_t> sons;
    const char* bouton;
    bool basse;
    int32_t score;
  };
  const Cas cas[] = {
      {{67, 71, 62}, "G B D", false, 3315},  // 110 + 100 + 100 + 1005 + 1000 + 1000
      {{67, 71, 62}, "G B D", true, 0},      // a chord button is no bass note
      {{43}, "G", true, 110 + 1005},
      {{43}, "G", false, 0},
      {{67, 64}, "G B D", false, 110 - 1 + 1005},  // a pitch that matches nothing costs 1
      {{60, 64}, "G B D", false, -2},              // nothing hit
      {{}, "G B D", false, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.bouton);
    EXPECT_EQ(ScoreBoutonBasse(c.sons.data(), static_cast<int32_t>(c.sons.size()), c.bouton, c.basse), c.score);
  }
  EXPECT_EQ(ScoreBoutonBasse(gbd, 3, "", false), 0);
}

TEST_F(Accordeon, TheBestButtonSideIsChosenAndNamesFindTheirNotes) {
  DefinitionAccordeon d{};
  d.NbRangeesMainGauche = 2;
  Cote(&d.mainGauche[0][0].pousse, "G", "G");
  Cote(&d.mainGauche[0][0].tire, "D", "D");
  Cote(&d.mainGauche[0][1].pousse, "Gmaj", "G B D");
  Cote(&d.mainGauche[0][1].tire, "Dmaj", "D F# A");
  Cote(&d.mainGauche[1][0].pousse, "C", "C");
  Cote(&d.mainGauche[1][2].pousse, "Unused", "D F# A");  // past NbRangeesMainGauche
  const int16_t re[3] = {62, 66, 69};
  char nom[12];
  ChoisitBoutonBasseDefinition(&d, false, re, 3, true, true, nom);
  EXPECT_STREQ(nom, "Dmaj");
  ChoisitBoutonBasseDefinition(&d, false, re, 3, false, true, nom);
  EXPECT_STREQ(nom, "Gmaj") << "only the push side: the G chord shares its D";
  ChoisitBoutonBasseDefinition(&d, true, re, 1, true, true, nom);
  EXPECT_STREQ(nom, "D");
  const int16_t fa[1] = {65};
  ChoisitBoutonBasseDefinition(&d, true, fa, 1, true, true, nom);
  EXPECT_STREQ(nom, "") << "no button scores above 0";

  int16_t v[7];
  EXPECT_EQ(NotesBoutonBasseDefinition(&d, "Dmaj", v), 3) << "a name only the pull side carries";
  EXPECT_EQ(v[0] % 12, 2);
  EXPECT_EQ(v[1] % 12, 6);
  EXPECT_EQ(NotesBoutonBasseDefinition(&d, "", v), 0);
  EXPECT_EQ(v[0], -1);
  EXPECT_EQ(NotesBoutonBasseDefinition(&d, "Dma", v), 0);
  EXPECT_EQ(NotesBoutonBasseDefinition(nullptr, "D", v), 0);
}

TEST_F(Accordeon, InFourFourTheFirstAndThirdBeatsAreBassBeats) {
  MakeScore(2);
  const int32_t noire = 40320;
  const bool attendus[8] = {true, false, true, false, true, false, true, false};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(EstTempsBasse(score, i * noire + 100), attendus[i]) << i;
  EXPECT_FALSE(EstTempsBasse(nullptr, 0));
}

TEST_F(Accordeon, ANewPartTakesTheAccordionDefaults) {
  TablatureRecord part{};
  part.partKind = 1001;
  EXPECT_EQ(DonneesAccordeonPartie(&part), nullptr);
  InitPartieAccordeon(&part);
  EXPECT_EQ(part.partKind, 3000);
  const DonneesAccordeon* a = DonneesAccordeonPartie(&part);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->IsDisplayModePushPull, 0);
  EXPECT_EQ(a->IsDisplayLines, 1);
  EXPECT_EQ(a->PushPullChange, 1);
  EXPECT_EQ(a->StackChords, 1);
  EXPECT_EQ(a->ComputeRightHandAlongLeftHand, 1);
  EXPECT_EQ(a->LeftHandChordDuration, -1);
}

// A definition of two rows starting at button 1: (column, row, push, pull) entries.
DefinitionAccordeon MainDroite(std::initializer_list<std::array<int, 4>> boutons) {
  DefinitionAccordeon d{};
  d.BaseNum = 1;
  d.NbRangeesMainDroite = 2;
  for (const auto& b : boutons) {
    d.mainDroite[b[0]][b[1]][0] = static_cast<uint8_t>(b[2]);
    d.mainDroite[b[0]][b[1]][1] = static_cast<uint8_t>(b[3]);
  }
  return d;
}

TEST_F(Accordeon, TheBestButtonPrefersTheDirectionThenTheLowerRowThenTheLowerColumn) {
  const DefinitionAccordeon d = MainDroite({{2, 0, 60, 0}, {1, 1, 0, 60}, {4, 0, 62, 0}, {5, 0, 62, 0}});
  struct Cas {
    int16_t pitch;
    int32_t allowed, preferred;
    bool trouve;
    int16_t colonne, rangee, sens;
  };
  const Cas cas[] = {
      {60, 0, 2, true, 1, 1, 2},    // pull preferred: 1109 against 1100
      {60, 0, 0, true, 2, 0, 1},    // no preference: the lower row
      {60, 1, 2, true, 2, 0, 1},    // push only
      {62, 2, 0, false, -1, -1, 0},  // pull only, the pitch only on the push
      {60, 3, 0, false, -1, -1, 0},
      {62, 0, 1, true, 4, 0, 1},    // a tie: the lower column
      {61, 0, 0, false, -1, -1, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.pitch << " " << c.allowed << " " << c.preferred);
    int16_t col = 9, row = 9, sens = 9;
    EXPECT_EQ(ChercheBouton(&d, c.pitch, c.allowed, c.preferred, &col, &row, &sens), c.trouve);
    EXPECT_EQ(col, c.colonne);
    EXPECT_EQ(row, c.rangee);
    EXPECT_EQ(sens, c.sens);
  }
  // A third row past the count holds nothing the search can take.
  DefinitionAccordeon e = MainDroite({{0, 2, 70, 0}});
  int16_t col = 0, row = 0, sens = 0;
  EXPECT_FALSE(ChercheBouton(&e, 70, 0, 0, &col, &row, &sens));
}

TEST_F(Accordeon, PositionsGiveTheirNotesAndTheWalkCyclesThroughThem) {
  const DefinitionAccordeon d = MainDroite({{0, 0, 60, 0}, {3, 0, 0, 60}, {5, 1, 64, 0}});
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x00, 1), 60);
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x10, 4), 60);
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x10, 1), -1) << "no pull note";
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x02, 1), -1) << "a row past the count";
  EXPECT_EQ(NoteDePositionDefinition(&d, 255, 255), -1);
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x00, 0), -1) << "before the first column";
  EXPECT_EQ(NoteDePositionDefinition(&d, 0x00, 17), -1) << "past the last column";

  uint8_t rangee = 0, bouton = 0;
  EXPECT_EQ(PremierePositionDefinition(&d, 60, &rangee, &bouton), 60);
  EXPECT_EQ(rangee, 0x10) << "column 0 row 0 push is tried last";
  EXPECT_EQ(bouton, 4);
  EXPECT_EQ(PremierePositionDefinition(&d, 61, &rangee, &bouton), -1);
  EXPECT_EQ(rangee, 255);
  EXPECT_EQ(bouton, 255);

  rangee = 0x00, bouton = 1;
  EXPECT_EQ(PositionSuivanteDefinition(&d, 60, &rangee, &bouton), 1);
  EXPECT_EQ(rangee, 0x10);
  EXPECT_EQ(bouton, 4);
  EXPECT_EQ(PositionSuivanteDefinition(&d, 60, &rangee, &bouton), 1);
  EXPECT_EQ(rangee, 0x00) << "after column 15 comes column 0";
  EXPECT_EQ(bouton, 1);
  EXPECT_EQ(PositionSuivanteSensDefinition(&d, 60, 0, &rangee, &bouton), 0) << "no other push position";
  EXPECT_EQ(rangee, 0x00);
  EXPECT_EQ(bouton, 1);
  EXPECT_EQ(PositionSuivanteSensDefinition(&d, 60, 1, &rangee, &bouton), 1);
  EXPECT_EQ(bouton, 4);

  // Alone at row 1: the start is kept and answered 1; alone at row 0 on the push: 0.
  const DefinitionAccordeon seul = MainDroite({{5, 1, 64, 0}, {7, 0, 66, 0}});
  rangee = 0x01, bouton = 6;
  EXPECT_EQ(PositionSuivanteDefinition(&seul, 64, &rangee, &bouton), 1);
  EXPECT_EQ(rangee, 0x01);
  EXPECT_EQ(bouton, 6);
  rangee = 0x00, bouton = 8;
  EXPECT_EQ(PositionSuivanteDefinition(&seul, 66, &rangee, &bouton), 0);
  EXPECT_EQ(bouton, 8);
  rangee = 255, bouton = 255;
  EXPECT_EQ(PositionSuivanteDefinition(&seul, 66, &rangee, &bouton), 1) << "no position: unchanged";
  EXPECT_EQ(rangee, 255);
}

}  // namespace
