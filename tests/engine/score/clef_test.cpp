/*
 * Checks the pitch a clef gives to the bottom staff line and how clefs are stored, read and
 * changed on staves. The pitch follows from clef type, line shift and octave shift, and is kept in
 * the record as baseNote. The staff tests then read that note by measure or by time, and cover the
 * staff kinds that ignore clefs.
 */
#include <gtest/gtest.h>

#include "engine/score/Clef.h"
#include "engine/score/ReglagesMesures.h"
#include "support/ReglagesFixture.h"

TEST(Clef, BottomLinePitch) {
  struct Cas {
    int32_t type;
    int8_t ligne, octave;
    int attendu;
  } cas[] = {
      {ClefSol, 0, 0, 64},  {ClefFa, 0, 0, 43},  {ClefUt, 0, 0, 53},  {ClefSol, 1, 0, 60},
      {ClefUt, -2, 0, 60},  {ClefUt, 1, 0, 50},  {ClefFa, 0, -1, 31}, {ClefSol, 0, -1, 52},
      {ClefAucune, 0, 0, 64}, {ClefPercussion, 0, 0, 64}, {ClefTablature, 0, 0, 64},
      {ClefSol, -4, 0, 77}, {ClefFa, 4, 2, 53},
  };
  for (const Cas& c : cas) {
    ClefRecord clef{c.type, c.ligne, c.octave, 0, 0, 0};
    EXPECT_EQ(GetHauteurClef(&clef), c.attendu) << c.type << " " << +c.ligne << " " << +c.octave;
  }
  ClefRecord ut = Clef(ClefUt);
  EXPECT_EQ(+(ut.baseNote), 53);
  EXPECT_EQ(+(ut.lineOffset), 0);
}

TEST(Clef, EqualityComparesEveryField) {
  ClefRecord a = Clef(ClefSol), b = a;
  EXPECT_EQ(EgaliteClefs(&a, &b), 1);
  b.scale = 1;
  EXPECT_EQ(EgaliteClefs(&a, &b), 0);
  b = a;
  // The low byte of 0x100 is 0, so a comparison of that byte alone would miss the difference.
  b.staffHidden = 0x100;
  EXPECT_EQ(EgaliteClefs(&a, &b), 0);
}

class ClefsPortees : public ReglagesFixture {};

TEST_F(ClefsPortees, ReadersAndStavesWithoutClefs) {
  MakeScore(4);
  PorteeHandle s = Portee(), sansArmure = Portee(TypePorteeSansArmure);
  ClefRecord fa = Clef(ClefFa);
  SetReglagePorteeMesure(s, 2, nullptr, &fa, ReglageClef, 0, -1);
  SetReglagePorteeMesure(sansArmure, 0, nullptr, &fa, ReglageClef, 0, -1);
  EXPECT_EQ(GetNoteBaseClef(s, 1), 64);
  EXPECT_EQ(GetNoteBaseClef(s, 2), 43);
  EXPECT_EQ(GetNoteBaseClef(s, -1), 64);
  EXPECT_EQ(GetNoteRefPortee(s, 2 * 161280), 43);
  EXPECT_EQ(GetNoteRefPortee(s, 2 * 161280 - 1), 43);  // one tick before belongs to measure 2
  // The bass clef was stored in this staff's entry, yet the reader answers 64 for this kind of
  // staff.
  EXPECT_EQ(GetNoteBaseClef(sansArmure, 1), 64);

  for (int32_t kind : {TypePorteeBatterie, TypePorteeAudio}) {
    PorteeHandle autre = Portee(kind);
    ClefRecord c = Clef(ClefUt);
    ChangeClefPortee(score, autre, 1, &c, TranspositionAucune);
    // The change is ignored: no entry is added at measure 1.
    EXPECT_EQ((*autre)->settingsCount, 1) << kind;
    EXPECT_EQ(GetNoteBaseClef(autre, 1), 64) << kind;
  }
}

TEST_F(ClefsPortees, ChangeKeepsTheKeyAndWordsOfTheMeasure) {
  MakeScore(6);
  PorteeHandle s = Portee();
  ArmureRecord re = Cle(2);
  SetReglagePorteeMesure(s, 2, &re, nullptr, ReglageArmure, 5, -1);
  ClefRecord ut{ClefUt, 1, 0, 0, 0, 0};  // tenor; the base note is filled in
  ChangeClefPortee(score, s, 2, &ut, TranspositionAucune);
  EXPECT_EQ(+(ut.baseNote), 50);
  EXPECT_EQ(GetNoteBaseClef(s, 2), 50);
  EXPECT_EQ(GetNumeroArmurePortee(s, 2), 2);
  // The clef changes without ReglageClef being added; the key's flag is the only one left.
  EXPECT_EQ(GetFlagsPortee(s, 2), ReglageArmure);
  EXPECT_EQ(GetParamReglageMesure(s, 2), 5);
  EXPECT_EQ(GetNoteBaseClef(s, 5), 50);  // carried over the measures that follow
}

TEST_F(ClefsPortees, WholeStaffAndWholeScore) {
  MakeScore(6);
  PorteeHandle s = Portee(), t = Portee(), batterie = Portee(TypePorteeBatterie);
  ClefRecord ut = Clef(ClefUt);
  SetReglagePorteeMesure(s, 3, nullptr, &ut, ReglageClef, 0, -1);
  ClefRecord fa = Clef(ClefFa);
  ChangeClefPorteeEntiere(score, s, &fa);
  // The entry at measure 3 had its own drawn clef, and it is replaced too.
  for (int i = 0; i < (*s)->settingsCount; ++i) EXPECT_EQ(+(Reglage(s, i).clef.type), ClefFa) << i;

  ClefRecord sol8{ClefSol, 0, -1, 0, 0, 0};
  SetClefPartition(score, &sol8, false);
  // The treble clef an octave down gives 64 - 12 = 52.
  EXPECT_EQ(GetNoteBaseClef(t, 0), 52);
  EXPECT_EQ(GetFlagsPortee(t, 0) & ReglageClef, 0);
  EXPECT_EQ(GetNoteBaseClef(batterie, 0), 64);
  EXPECT_EQ((*score)->recalcPending & 3, 3);
}
