// The duration palette: what its buttons give the next notes (value, dots, tuplet, grace
// notes, repetition marks), the edit mode they give, and its state lines.
#include <gtest/gtest.h>

#include <string>

#include "app/palettes/EtatPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

// The buttons shown chosen, as a string of item numbers.
std::string Allumes() {
  std::string s;
  for (int16_t i = 2; i <= 18; ++i)
    if (EtatItemPalette(TrouvePalette(6002), i) > 0) s += (s.empty() ? "" : " ") + std::to_string(i);
  return s;
}

std::string AllumesSilence() {
  std::string s;
  for (int16_t i = 2; i <= 12; ++i)
    if (EtatItemPalette(TrouvePalette(6004), i) > 0) s += (s.empty() ? "" : " ") + std::to_string(i);
  return s;
}

TEST(PaletteDuree, ClicksChooseTheNextNotesValueDotsTupletGraceNotesAndRepetitions) {
  EnregistrePalettes();
  struct Cas {
    int16_t item;
    int32_t duree, points;
    int16_t grace, mode;
    const char* allumes;
  } const cas[] = {
      {7, 20160, 0, 0, 1, "7"},         {7, 0, 0, 0, 1, ""},              {6, 40320, 0, 0, 1, "6"},
      {12, 40320, 1, 0, 1, "6 12"},     {13, 40320, 2, 0, 1, "6 13"},     {13, 40320, 0, 0, 1, "6"},
      {12, 40320, 1, 0, 1, "6 12"},     {5, 80640, 0, 0, 1, "5"},         {2, 645120, 0, 0, 1, "2"},
      {14, 0, 0, 1, 17, "14"},          {15, 0, 0, 2, 17, "15"},          {15, 0, 0, 0, 1, ""},
      {10, 2520, 0, 0, 1, "10"},        {16, 0, 0, 0, 18, "16"},          {17, 0, 0, 0, 19, "17"},
      {18, 0, 0, 0, 20, "18"},          {18, 0, 0, 0, 1, ""},             {8, 10080, 0, 0, 1, "8"},
  };
  for (const Cas& c : cas) {
    ExecuteItemPalette(6002, c.item);
    EXPECT_EQ(GetDureeBrute(), c.duree) << "item " << c.item;
    EXPECT_EQ(GetCodePointeCourant(), c.points) << "item " << c.item;
    EXPECT_EQ(GetModeNoteGrace(), c.grace) << "item " << c.item;
    EXPECT_EQ(GetModeEditionCourant(), c.mode) << "item " << c.item;
    EXPECT_EQ(Allumes(), c.allumes) << "item " << c.item;
  }
  // The tuplet switch goes on and off and keeps the value.
  ExecuteItemPalette(6002, 11);
  TupletRecord t{};
  EXPECT_TRUE(GetRatioNoteCourant(&t));
  EXPECT_EQ(t.ratio, 0x23);
  EXPECT_EQ(Allumes(), "8 11");
  ExecuteItemPalette(6002, 11);
  EXPECT_FALSE(GetRatioNoteCourant(nullptr));
  EXPECT_EQ(GetDureeBrute(), 10080);
}

// The duration of the next note: the value scaled by the tuplet in force, then dotted; while
// a rest is chosen its own tuplet and dots are in force.
TEST(PaletteDuree, TheDurationInForceScalesByTheTupletThenAddsTheDots) {
  EnregistrePalettes();
  ReglagesGeneraux().CouplePointePalette = 0;
  ExecuteItemPalette(6002, 6);
  ExecuteItemPalette(6002, 11);
  ExecuteItemPalette(6002, 12);
  EXPECT_EQ(GetDureeCourante(), 26880 + 13440);
  ExecuteItemPalette(6002, 11);
  ExecuteItemPalette(6002, 13);
  EXPECT_EQ(GetDureeCourante(), 40320 + 20160 + 10080);
  EXPECT_EQ(GetDureeBrute(), 40320);
  // The duration palette's tuplet on, the chosen rest's off: no ratio, and the rest's dot.
  ExecuteItemPalette(6002, 11);
  ExecuteItemPalette(6004, 6);
  EXPECT_TRUE(IsTupletDureeActif());
  EXPECT_FALSE(GetRatioNoteCourant(nullptr));
  EXPECT_EQ(GetDureeCourante(), 20160);
  ExecuteItemPalette(6004, 11);
  EXPECT_EQ(GetDureeCourante(), 30240);
  EXPECT_EQ(GetTypePointeDuree(), 2) << "without the coupling the note dots stay";
  ExecuteItemPalette(6004, 10);
  EXPECT_EQ(GetDureeCourante(), 20160);
}

// With "CouplePointePalette" a dot or tuplet switch set in either palette is set in both.
TEST(PaletteDuree, CoupledPalettesShareTheirDotsAndTupletSwitch) {
  EnregistrePalettes();
  ReglagesGeneraux().CouplePointePalette = 1;
  ExecuteItemPalette(6002, 6);
  ExecuteItemPalette(6002, 13);
  EXPECT_EQ(GetTypePointeSilence(), 2);
  EXPECT_EQ(AllumesSilence(), "12");
  ExecuteItemPalette(6004, 5);
  EXPECT_EQ(GetTypePointeDuree(), 0) << "choosing a rest drops both dots";
  ExecuteItemPalette(6004, 11);
  EXPECT_EQ(GetTypePointeDuree(), 1);
  EXPECT_EQ(Allumes(), "12");
  ExecuteItemPalette(6004, 10);
  EXPECT_TRUE(IsTupletDureeActif());
  EXPECT_EQ(GetDureeCourante(), 26880 + 13440);
}

// The note-value command: the value in force again switches to its rest and back; a
// length no button has only clears the grace notes.
TEST(PaletteDuree, TheNoteValueCommandSwitchesBetweenTheNoteAndItsRest) {
  EnregistrePalettes();
  SetDureeCourante(40320);
  EXPECT_FALSE(IsSelectionSilenceActive()) << "the value at start is not shown chosen: the quarter";
  EXPECT_EQ(Allumes(), "6");
  SetDureeCourante(40320);
  EXPECT_TRUE(IsSelectionSilenceActive());
  EXPECT_EQ(AllumesSilence(), "5");
  EXPECT_EQ(Allumes(), "");
  SetDureeCourante(40320);
  EXPECT_FALSE(IsSelectionSilenceActive());
  EXPECT_EQ(Allumes(), "6");
  SetDureeCourante(20160);
  EXPECT_EQ(Allumes(), "7");
  ExecuteItemPalette(6002, 14);
  for (const int32_t t : {1000, 700000}) {
    SetDureeCourante(t);
    EXPECT_EQ(GetModeNoteGrace(), 0) << t;
    EXPECT_EQ(GetDureeBrute(), 0) << t;
    EXPECT_FALSE(IsSelectionSilenceActive()) << t;
  }
}

// A note value chosen brings back note input, but applying the palettes (inject) stays.
TEST(PaletteDuree, ChoosingAValueKeepsInjectAndOtherwiseGoesBackToNoteInput) {
  EnregistrePalettes();
  for (const int16_t brut : {0, 1, 2, 3, 4, 5, 11}) {
    SetModeEditionCourant(brut);
    ExecuteItemPalette(6002, 6);
    EXPECT_EQ(GetModeEditionBrut(), brut == 3 ? 3 : 1) << brut;
  }
}

// A value set by a key shows on its button; a length no button has shows none.
TEST(PaletteDuree, AValueSetElsewhereShowsOnItsButton) {
  EnregistrePalettes();
  EXPECT_EQ(Allumes(), "") << "nothing shown at start";
  SetDureeBrute(10080);
  SetTypePointeDuree(2);
  RafraichitPaletteDuree();
  EXPECT_EQ(Allumes(), "8 13");
  SetDureeBrute(30240);
  RafraichitPaletteDuree();
  EXPECT_EQ(Allumes(), "13");
}

// "DureeNote" and "Pointe" go out with the palettes' state; read back, the value and the dot
// are restored without a highlighted button, and values out of range give none.
TEST(PaletteDuree, TheValueAndDotRoundTripThroughTheStateFileWithinTheirRanges) {
  testsupport::TempFolder dossier;
  EnregistrePalettes();
  ExecuteItemPalette(6002, 7);
  ExecuteItemPalette(6002, 12);
  const std::string chemin = dossier.Sub("Palettes.cfg");
  ASSERT_TRUE(SauveEtatPalettes(chemin.c_str()));
  const std::string texte = testsupport::ReadFileText(chemin);
  const size_t debut = texte.find("Duree \n");
  ASSERT_NE(debut, std::string::npos);
  const std::string section = texte.substr(debut, texte.find("FinPalette", debut) - debut);
  EXPECT_NE(section.find("DureeNote 7"), std::string::npos) << section;
  EXPECT_NE(section.find("Pointe 1"), std::string::npos) << section;
  ExecuteItemPalette(6002, 7);
  SetTypePointeDuree(0);
  EnregistrePalettes();
  ASSERT_TRUE(ChargeEtatPalettes(chemin.c_str()));
  EXPECT_EQ(GetDureeBrute(), 20160);
  EXPECT_EQ(GetCodePointeCourant(), 1);
  EXPECT_EQ(Allumes(), "12") << "the value's button is not highlighted after a restart";
  struct Cas {
    int16_t dureeNote, pointe;
    int32_t duree, points;
    int16_t grace;
  } const cas[] = {{14, 2, 0, 2, 1}, {99, 5, 0, 0, 0}, {-4, -1, 0, 0, 0}, {10, 0, 2520, 0, 0}};
  for (const Cas& c : cas) {
    testsupport::WriteFileText(dossier.Sub("d.cfg"), "\nDebugPalette\n Duree\n  Open 0\n  DureeNote " +
                                                        std::to_string(c.dureeNote) + "\n  Pointe " +
                                                        std::to_string(c.pointe) + "\n FinPalette\nFinPalette\n");
    ASSERT_TRUE(ChargeEtatPalettes(dossier.Sub("d.cfg").c_str()));
    EXPECT_EQ(GetDureeBrute(), c.duree) << c.dureeNote;
    EXPECT_EQ(GetCodePointeCourant(), c.points) << c.pointe;
    EXPECT_EQ(GetModeNoteGrace(), c.grace) << c.dureeNote;
  }
}

// A rest chosen takes the place of the note value (and back); the accidentals give way to
// it; the dots and the tuplet switch show in both palettes.
TEST(PaletteSilence, ARestTakesThePlaceOfTheNoteValueAndSharesTheDots) {
  EnregistrePalettes();
  ExecuteItemPalette(6002, 7);
  ExecuteItemPalette(6004, 5);
  EXPECT_EQ(GetDureeBrute(), 40320);
  EXPECT_TRUE(IsSelectionSilenceActive());
  EXPECT_EQ(GetAlterationPalette(), 99);
  EXPECT_EQ(Allumes(), "");
  EXPECT_EQ(AllumesSilence(), "5");
  ExecuteItemPalette(6004, 11);
  EXPECT_EQ(GetCodePointeCourant(), 1);
  EXPECT_EQ(AllumesSilence(), "5 11");
  EXPECT_EQ(Allumes(), "12");
  ExecuteItemPalette(6004, 5);
  EXPECT_EQ(GetDureeBrute(), 0);
  EXPECT_FALSE(IsSelectionSilenceActive());
  EXPECT_EQ(AllumesSilence(), "");
  ExecuteItemPalette(6004, 9);
  EXPECT_EQ(GetDureeBrute(), 2520);
  ExecuteItemPalette(6002, 4);
  EXPECT_FALSE(IsSelectionSilenceActive());
  EXPECT_EQ(GetDureeBrute(), 161280);
  EXPECT_EQ(AllumesSilence(), "");
  EXPECT_NE(GetAlterationPalette(), 99);
  // A length set by a key while a rest is chosen picks that rest.
  ExecuteItemPalette(6004, 2);
  SetDureeBrute(10080);
  RafraichitPaletteDuree();
  EXPECT_EQ(AllumesSilence(), "7");
  EXPECT_EQ(Allumes(), "");
}

}  // namespace
