#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/stafftypes/GrillePortee.h"
#include "engine/score/Groupes.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"

namespace {

class Grid : public ScoreFixture {
 protected:
  void Signature(int m, int num, int den) {
    Mesure(score, m).signature.ActualTimeSignatureNumerator = static_cast<int16_t>(num);
    Mesure(score, m).signature.ActualTimeSignatureDenominator = static_cast<int16_t>(den);
    (*score)->recalcPending |= RecalculTemps;
  }
  // A staff setting from measure m whose subdivision byte is v.
  static void Reglage(PorteeHandle staff, int m, int v) {
    ClefRecord clef{};
    InitClefDefaut(&clef);
    clef.lineOffset = static_cast<int8_t>(v);
    ASSERT_GE(SetReglagePorteeMesure(staff, static_cast<int16_t>(m), nullptr, &clef, 0, 0, -1), 0);
  }
  PorteeHandle Batterie() {
    PorteeHandle s = AddStaff({}, TypePorteeBatterie);
    (*s)->gridSubdivision = 4;
    return s;
  }
  void TearDown() override {
    for (PorteeHandle s : staves) LibereReglagesPortee(s);
    SetReponseConfirmeTexte(1);
    ScoreFixture::TearDown();
  }
};

}  // namespace

TEST_F(Grid, StepOfAMeasure) {
  MakeScore(4);
  Signature(1, 6, 8);
  Signature(2, 3, 4);
  Signature(3, 5, 8);
  PorteeHandle s = AddStaff({}, TypePorteeBatterie);
  struct Cas {
    int m, sub, pas, reste;
  } cas[] = {
      {0, 4, 10080, 0},  // 4/4: a sixteenth
      {1, 2, 30240, 0},  // 6/8: beats of 60480 in two
      {2, 3, 13440, 0},  // 3/4: triplet eighths
      {3, 7, 2880, 0},   // 5/8, grouping 5: 100800 / 35
      {0, 0, 40320, 0},  // a subdivision of 0 counts as 1
      {3, 11, 1832, 40},  // 100800 / 55 leaves a remainder
  };
  for (const Cas& c : cas) {
    (*s)->gridSubdivision = static_cast<int16_t>(c.sub);
    int32_t reste = -1;
    EXPECT_EQ(GetPasGrilleMesure(s, c.m, &reste), c.pas) << c.m << " " << c.sub;
    EXPECT_EQ(reste, c.reste) << c.m << " " << c.sub;
  }
  (*s)->gridSubdivision = 2;
  EXPECT_EQ(GetPasGrillePortee(s, 161280 + 1000, nullptr), 30240);
}

TEST_F(Grid, MeasureSettingsOverrideTheDefault) {
  MakeScore(4);
  PorteeHandle s = Batterie();
  Reglage(s, 0, 0);
  Reglage(s, 1, 8);
  Reglage(s, 3, 0);
  EXPECT_EQ(GetSubdivisionMesure(s, 0), 4);  // byte 0: the staff's default
  EXPECT_EQ(GetSubdivisionMesure(s, 2), 8);
  EXPECT_EQ(GetSubdivisionMesure(s, 3), 4);
  (*s)->kind = TypePorteeSansArmure;
  EXPECT_EQ(GetSubdivisionMesure(s, 2), 4);  // kind 8 keeps its default
}

TEST_F(Grid, SnapsWithATwoTickAllowance) {
  MakeScore(2);
  PorteeHandle s = Batterie();  // 4/4, subdivision 4
  const int32_t g = 161280 + 3 * 10080;
  struct Cas {
    int32_t t, cale, ecart;
  } cas[] = {
      {g, g, 2},
      {g - 2, g, 0},  // two ticks early snaps forward
      {g - 3, g - 10080, 10079},  // three back
      {g + 5000, g, 5002},
      {161280 - 2, 161280, 0},  // across the bar line
  };
  for (const Cas& c : cas) {
    int32_t ecart = -1;
    EXPECT_EQ(CaleTempsGrillePortee(s, c.t, &ecart), c.cale) << c.t;
    EXPECT_EQ(ecart, c.ecart) << c.t;
  }
}

TEST_F(Grid, NeededSubdivision) {
  MakeScore(2);
  PorteeHandle seize = AddStaff({{60, 10080}, {62, 10080}, {64, 20160}, {-1, 121200}});
  EXPECT_EQ(CalculeSubdivisionPortee(seize, 3), 12);  // lcm of 4 and 3
  EXPECT_EQ(CalculeSubdivisionPortee(seize, 8), 8);   // already a multiple
  PorteeHandle triolet = AddStaff({{-1, 13440}, {60, 13440}});
  EXPECT_EQ(CalculeSubdivisionPortee(triolet, 4), 12);
  PorteeHandle vide = AddStaff({});
  EXPECT_EQ(CalculeSubdivisionPortee(vide, 40), 32);
  EXPECT_EQ(CalculeSubdivisionPortee(vide, 0), 1);
  // A note one 64th triplet off needs more than 32: capped.
  PorteeHandle fin = AddStaff({{-1, 840}, {60, 40320}});
  EXPECT_EQ(CalculeSubdivisionPortee(fin, 1), 32);
}

TEST_F(Grid, NotesOffTheGridAskTheUser) {
  RessourcesApplication ressources;
  MakeScore(2);
  PorteeHandle s = AddStaff({{60, 20160}, {62, 20160}, {-1, 10080}, {64, 10080}});
  std::strcpy((*s)->name, "Caisse claire");
  int32_t avant = GetNbQuestionsConfirmees();
  EXPECT_EQ(VerifieNotesSurGrille(s, 4), 1);
  EXPECT_EQ(GetNbQuestionsConfirmees(), avant);
  SetReponseConfirmeTexte(0);
  EXPECT_EQ(VerifieNotesSurGrille(s, 2), 0);
  EXPECT_EQ(GetNbQuestionsConfirmees(), avant + 1);
  EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find("\"Caisse claire\""),
            std::string::npos);
}

TEST_F(Grid, SubdivisionLimitedToTheTimeSignatures) {
  RessourcesApplication ressources;
  MakeScore(3);
  PorteeHandle s = Batterie();
  std::strcpy((*s)->name, "%s%n");  // a name is text, never a format
  struct Cas {
    int s, attendu;
  } cas[] = {{11, 8}, {5, 5}, {3, 3}, {40, 32}, {-2, 1}};
  for (const Cas& c : cas) {
    int16_t v = static_cast<int16_t>(c.s);
    EXPECT_EQ(AjusteSubdivisionValide(s, &v, 0), 1) << c.s;
    EXPECT_EQ(v, c.attendu) << c.s;
  }
  EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find("\"%s%n\""), std::string::npos);
  // Only the measures up to the next setting change count.
  Signature(2, 32, 32);
  Reglage(s, 0, 0);
  Reglage(s, 2, 0);
  int16_t v = 32;
  EXPECT_EQ(AjusteSubdivisionValide(s, &v, 0), 1);
  EXPECT_EQ(v, 32);
  EXPECT_EQ(AjusteSubdivisionValide(s, &v, 2), 1);
  EXPECT_EQ(v, 24);  // 5040 ticks a beat
  SetReponseConfirmeTexte(0x100);  // low byte 0: refused
  v = 11;
  EXPECT_EQ(AjusteSubdivisionValide(s, &v, 0), 0x100);
  EXPECT_EQ(v, 11);
}

TEST_F(Grid, GroupRebuildDropsRestsAndReinsertsNotes) {
  MakeScore(2);
  PorteeHandle a = AddStaff({{60, 40320}, {62, 40320, EvtChaine}, {64, 40320}, {-1, 40320}, {-2, 40320}});
  PorteeHandle b = AddStaff({{-2, 161280}, {67, 40320}});
  (*a)->joinToNext = 1;
  (*a)->groupRole = 2;
  (*b)->groupRole = 1;
  (*a)->index = 0;
  (*b)->index = 1;
  ReinsereEvenementsGroupe(b);
  ASSERT_GT((*a)->eventCount, 0);
  // Every note is back at its old time; the rests are made again by the insertion.
  auto notes = [](PorteeHandle s) {
    std::vector<std::pair<int, int>> v;
    int32_t t = 0;
    for (int32_t i = 0; i < (*s)->eventCount; i++) {
      if (Ev(s, i).pitch >= 0) v.emplace_back(+Ev(s, i).pitch, t);
      if (!(Ev(s, i).flags & EvtChaine)) t += Ev(s, i).duration;
    }
    return v;
  };
  EXPECT_EQ(notes(a), (Contenus{{60, 0}, {64, 40320}, {62, 40320}}));  // chords sorted
  EXPECT_EQ(notes(b), (Contenus{{67, 161280}}));
  EXPECT_EQ((*a)->cachedEndTime, -1);
}

TEST_F(Grid, GroupRebuildNeverLosesNotes) {
  MakeScore(1);
  // Drum and kind-11 notes go through the kind's own insertion: the drum staff keeps them
  // as hits (pitch 0), the kind-11 one refuses them and the staff keeps its old events.
  struct Cas {
    int32_t kind;
    Contenus notes;
  } cas[] = {{TypePorteeBatterie, {{0, 0}, {0, 80640}}}, {TypePorteePianoRoll, {{38, 0}, {42, 80640}}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.kind);
    PorteeHandle s = AddStaff({{38, 40320}, {-1, 40320}, {42, 40320}, {-2, 40320}}, c.kind);
    if (c.kind == TypePorteeBatterie) (*s)->fichier.DefaultDrumDivision = 4;
    ReinsereEvenementsGroupe(s);
    std::vector<std::pair<int, int>> notes;
    int32_t t = 0;
    for (int32_t i = 0; i < (*s)->eventCount; i++) {
      if (Ev(s, i).pitch >= 0) notes.emplace_back(+Ev(s, i).pitch, t);
      if (!(Ev(s, i).flags & EvtChaine)) t += Ev(s, i).duration;
    }
    EXPECT_EQ(notes, c.notes);
  }
}
