// The object palettes: each object or link tool gives its insertion mode until it is clicked
// again or another palette brings note input back; the dynamics and octave-line palettes
// choose one symbol kind between them.
#include <gtest/gtest.h>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/score/SaisieCourante.h"

namespace {

TEST(PaletteObjets, TheEffectToolGivesItsModeUntilClickedAgainOrANoteValueIsChosen) {
  EnregistrePalettes();
  SetModeEditionCourant(2);  // the eraser: the tool brings note input back first
  ExecuteItemPalette(6006, 8);
  EXPECT_EQ(GetModeEditionBrut(), 1);
  EXPECT_EQ(GetModeEditionCourant(), 15);
  EXPECT_EQ(EtatItemPalette(TrouvePalette(6006), 8), 1);
  ExecuteItemPalette(6006, 8);
  EXPECT_EQ(GetModeEditionCourant(), 1);
  EXPECT_EQ(EtatItemPalette(TrouvePalette(6006), 8), 0);

  ExecuteItemPalette(6006, 8);
  ASSERT_EQ(GetModeEditionCourant(), 15);
  ExecuteItemPalette(6002, 6);  // a quarter note
  EXPECT_EQ(GetModeEditionCourant(), 1);
  EXPECT_EQ(EtatItemPalette(TrouvePalette(6006), 8), 0);
  ExecuteItemPalette(6002, 6);

}

int16_t Etat(int16_t id, int16_t item) { return EtatItemPalette(TrouvePalette(id), item); }

TEST(PaletteObjets, EachToolGivesItsModeExclusivelyAndAgainTurnsEverythingOff) {
  EnregistrePalettes();
  struct Cas {
    int16_t item, mode;
  } const cas[] = {{2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 10}, {7, 10}, {8, 15}, {9, 16}};
  for (const Cas& c : cas) {
    ExecuteItemPalette(6002, 7);  // an eighth note chosen first
    ExecuteItemPalette(6006, c.item);
    EXPECT_EQ(GetModeEditionCourant(), c.mode) << c.item;
    EXPECT_EQ(GetDureeBrute(), 0) << "the note value is cleared, item " << c.item;
    EXPECT_FALSE(IsDureeChoisie()) << c.item;
    for (int16_t other = 2; other <= 9; ++other) {
      if (other != c.item && !(c.item == 7 && other == 6)) {
        EXPECT_EQ(Etat(6006, other), 0) << c.item << " " << other;
      }
    }
    ExecuteItemPalette(6006, c.item);
    EXPECT_EQ(GetModeEditionCourant(), 1) << c.item;
    EXPECT_EQ(GetChoixPaletteDivers(), 0) << c.item;
  }
  // Another object while one is chosen replaces it.
  ExecuteItemPalette(6006, 2);
  ExecuteItemPalette(6006, 5);
  EXPECT_FALSE(GetChoixTexte());
  EXPECT_EQ(GetModeEditionCourant(), 9);
}

// The slur and beam buttons are one link tool: the other kind's button switches it over and
// keeps it on; its own button turns it off.
TEST(PaletteObjets, TheSlurButtonSwitchesABeamToolToSlursAndThenTurnsItOff) {
  EnregistrePalettes();
  ExecuteItemPalette(6006, 7);
  EXPECT_EQ(GetChoixPaletteDivers(), 1);
  EXPECT_TRUE(IsLiaisonPoutre());
  ExecuteItemPalette(6006, 6);
  EXPECT_EQ(GetChoixPaletteDivers(), 1);
  EXPECT_FALSE(IsLiaisonPoutre());
  EXPECT_EQ(GetModeEditionCourant(), 10);
  ExecuteItemPalette(6006, 6);
  EXPECT_EQ(GetChoixPaletteDivers(), 0);
  EXPECT_EQ(GetModeEditionCourant(), 1);
  // A started link (2) steps back to waiting for a start on its own button.
  ExecuteItemPalette(6006, 6);
  SetChoixPaletteDivers(2);
  ExecuteItemPalette(6006, 6);
  EXPECT_EQ(GetChoixPaletteDivers(), 1);
}

// One dynamics-type kind is in force: the octave-line palette's over the dynamics palette's;
// choosing in one clears the other, and a note value clears both.
TEST(PalettesNuances, OneKindIsChosenBetweenTheTwoPalettesAndTheDynamicsToolTakesIt) {
  EnregistrePalettes();
  ExecuteItemPalette(6017, 8);  // mf
  EXPECT_EQ(GetDynamiqueCourante(), 7);
  EXPECT_EQ(GetChoixPaletteNuances(), 7);
  EXPECT_EQ(Etat(6017, 8), 1);
  ExecuteItemPalette(6020, 2);  // 8va
  EXPECT_EQ(GetDynamiqueCourante(), 18);
  EXPECT_EQ(Etat(6017, 8), 0);
  EXPECT_EQ(Etat(6020, 2), 1);
  ExecuteItemPalette(6020, 2);
  EXPECT_EQ(GetDynamiqueCourante(), 0);
  EXPECT_EQ(GetChoixPaletteNuances(), 0);
  ExecuteItemPalette(6017, 18);  // sfp
  EXPECT_EQ(GetDynamiqueCourante(), 25);
  ExecuteItemPalette(6006, 2);
  EXPECT_EQ(GetDynamiqueCourante(), 0) << "an object choice clears the dynamics";
  ExecuteItemPalette(6017, 2);
  EXPECT_FALSE(GetChoixTexte());
  ExecuteItemPalette(6002, 6);
  EXPECT_EQ(GetDynamiqueCourante(), 0);
  EXPECT_EQ(GetChoixPaletteNuances(), 0);
}

}  // namespace
