// The objects palette: its effect tool gives the effect-insertion mode until it is clicked
// again or another palette brings note input back; its other tools do nothing yet.
#include <gtest/gtest.h>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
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

  for (int16_t item = 2; item <= 9; ++item) {
    if (item == 8) continue;
    ExecuteItemPalette(6006, item);
    EXPECT_EQ(GetModeEditionCourant(), 1) << item;
    EXPECT_EQ(EtatItemPalette(TrouvePalette(6006), item), 0) << item;
  }
}

}  // namespace
