// The object palettes: each object or link tool gives its insertion mode until it is clicked
// again or another palette brings note input back; the dynamics and octave-line palettes
// choose one symbol kind between them; the mark palettes each hold one mark for the next notes.
#include <gtest/gtest.h>

#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesMarques.h"
#include "app/palettes/PaletteGregorien.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PaletteTablature.h"
#include "app/palettes/PalettesSaisie.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/marks/Marks.h"
#include "engine/prefs/PrefsMarques.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/hooks/DialogHooks.h"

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

// The placement button cycles seven codes; the stem-rule button three rules.
TEST(PalettesMarques, ThePlacementAndStemButtonsCycleAndASymbolIsChosenOnce) {
  EnregistrePalettes();
  std::vector<int16_t> placements;
  for (int i = 0; i < 7; ++i) {
    ExecuteItemPalette(6013, 2);
    placements.push_back(static_cast<int16_t>(Etat(6013, 2) - 1));
  }
  EXPECT_EQ(placements, (std::vector<int16_t>{128, 192, 0, 64, 32, 96, 16}));
  std::vector<int16_t> regles;
  for (int i = 0; i < 3; ++i) {
    ExecuteItemPalette(6015, 3);
    regles.push_back(static_cast<int16_t>(Etat(6015, 3) - 1));
  }
  EXPECT_EQ(regles, (std::vector<int16_t>{0, 1, 2}));
  // Item 4 + 23 of the fingering palette is the staccato (60): chosen, then chosen again.
  ExecuteItemPalette(6013, 27);
  MarqueRecord m{};
  ASSERT_TRUE(GetMarqueDoigte(&m));
  EXPECT_EQ(m.Type, 60);
  // Placement 16 and stem rule 2 stand for the preference's marks: a staccato below the head,
  // following the stem (above a stem-down head).
  EXPECT_EQ(m.Origin, ReglagesGeneraux().Marques[60].MarkOrigine);
  EXPECT_EQ(m.Origin, 64);
  EXPECT_EQ(m.AlongStemDirection, 1);
  EXPECT_EQ(Etat(6013, 27), 1);
  ExecuteItemPalette(6013, 27);
  EXPECT_FALSE(GetMarqueDoigte(nullptr));
  EXPECT_EQ(Etat(6013, 27), 0);
  // A key's symbol: only one of the fingering table.
  SetSymboleDoigte(12);
  EXPECT_FALSE(GetMarqueDoigte(nullptr));
  SetSymboleDoigte(60);
  EXPECT_TRUE(GetMarqueDoigte(nullptr));
  // The chosen mark goes with a note value chosen, and a reset drops it.
  ExecuteItemPalette(6002, 6);
  EXPECT_TRUE(GetMarqueDoigte(nullptr));
  ExecuteItemPalette(6015, 9);  // fingering 1 (23)
  ASSERT_TRUE(GetMarqueMark3(&m));
  EXPECT_EQ(m.Type, 23);
  EXPECT_TRUE(GetMarqueDoigte(nullptr)) << "the palettes hold their marks side by side";
  ResetMarqueMark3();
  EXPECT_FALSE(GetMarqueMark3(nullptr));
  EXPECT_EQ(GetTableMarques(6014)[34], 255);
}

// A double click on a mark that takes its settings at once opens its text-style dialog first;
// confirmed, the chosen mark keeps the style; the click still chooses the mark.
int gStylesOuverts = 0;
bool StyleGras(StyleTexte* style) {
  ++gStylesOuverts;
  style->size = 20;
  style->face = 1;
  return true;
}

TEST(PalettesMarques, ADoubleClickOnASettableMarkOpensItsTextStyle) {
  EnregistrePalettes();
  const DialogHooks avant = GetDialogHooks();
  DialogHooks hooks = avant;
  hooks.styleTexte = StyleGras;
  InstallDialogHooks(hooks);
  gStylesOuverts = 0;
  SetExtraClicks(1);
  ExecuteItemPalette(6015, 9);  // fingering 1 (23)
  SetExtraClicks(-1);
  InstallDialogHooks(avant);
  EXPECT_EQ(gStylesOuverts, 1);
  MarqueRecord m{};
  ASSERT_TRUE(GetMarqueMark3(&m));
  EXPECT_EQ(m.Type, 23);
  EXPECT_EQ(m.Size, 20);
  EXPECT_EQ(m.Face, 1);
  ResetMarqueMark3();
}

// A mark of the palette's table takes its preferred offsets while the palette leaves the
// placement to the preferences; another placement or a symbol of another table leaves it.
TEST(PalettesMarques, AMarkOfThePaletteTakesItsOffsetsWhileThePlacementIsLeftToThePreferences) {
  EnregistrePalettes();
  ResetMarqueDoigte();
  MarqueRecord m{};
  m.Type = 60;
  m.XOffset = 99;
  MarqueRecord attendu = m;
  AppliqueDecalageMarque(&attendu);
  ASSERT_NE(attendu.XOffset, 99) << "the staccato has offsets of its own";
  EXPECT_TRUE(EstMarqueDoigte(&m));
  EXPECT_EQ(m.XOffset, attendu.XOffset);
  EXPECT_EQ(m.YOffset, attendu.YOffset);
  MarqueRecord autre{};
  autre.Type = 4;  // a symbol of Mark2
  autre.XOffset = 99;
  EXPECT_FALSE(EstMarqueDoigte(&autre));
  EXPECT_EQ(autre.XOffset, 99);
  ExecuteItemPalette(6013, 2);  // placement 128
  m.XOffset = 99;
  EXPECT_FALSE(EstMarqueDoigte(&m));
  EXPECT_EQ(m.XOffset, 99);
  ResetMarqueDoigte();
  // The microtonal palette: its current table, its own placement.
  SetOrigineMicrotonal(0);
  MarqueRecord micro{};
  micro.Type = GetTableMicrotonal()[0];
  EXPECT_FALSE(EstMarqueMicrotonal(&micro));
  SetOrigineMicrotonal(16);
  EXPECT_TRUE(EstMarqueMicrotonal(&micro));
  EXPECT_FALSE(EstMarqueMicrotonal(nullptr));
}

// The tablature palette: the range button adds ten frets and wraps past 39 to the units,
// the fret buttons set the units, a negative position is 0, the bend wraps at 7.
TEST(PaletteTablature, FretRangeAndUnitsWrapAndTheBendCyclesEightSteps) {
  EnregistrePalettes();
  SetPosCaseTablature(35);
  ExecuteItemPalette(6032, 3);
  EXPECT_EQ(GetPosCaseTablature(), 5);
  ExecuteItemPalette(6032, 3);
  EXPECT_EQ(GetPosCaseTablature(), 15);
  ExecuteItemPalette(6032, 11);  // fret 7 of the range
  EXPECT_EQ(GetPosCaseTablature(), 17);
  EXPECT_EQ(Etat(6032, 11), 1);
  EXPECT_EQ(Etat(6032, 3), 2);
  SetPosCaseTablature(-3);
  EXPECT_EQ(GetPosCaseTablature(), 0);
  // The harmonic switch on fretted tablature; the bend on harmonica.
  ExecuteItemPalette(6032, 14);
  EXPECT_TRUE(GetFlageoletTablature());
  SetBendTablature(7);
  EXPECT_EQ(GetTypeTablature(), 1);
  ExecuteItemPalette(6032, 14);
  EXPECT_EQ(GetBendTablature(), 0);
  const uint8_t souffle = GetSensSouffle();
  ExecuteItemPalette(6032, 15);
  EXPECT_EQ(GetSensSouffle(), souffle == 0 ? 1 : 0);
  ResetTablature();
  EXPECT_EQ(GetPosCaseTablature(), 1);
  EXPECT_FALSE(GetFlageoletTablature());
}

// The palette's bend and breath are the ones the harmonica entry reads and sets: what the
// palette picks is entered, what a note gives the entry shows in the palette, and the levels
// stay 0 to 7 (the two command values count as the over-note).
TEST(PaletteTablature, BendAndBreathAreTheEntrysOwn) {
  EnregistrePalettes();
  SetBendTablature(6);
  ExecuteItemPalette(6032, 14);
  EXPECT_EQ(GetBendPaletteTab(), 7);
  ExecuteItemPalette(6032, 14);
  EXPECT_EQ(GetBendPaletteTab(), 0);
  EXPECT_EQ(Etat(6032, 14), 1);
  SetSensSouffleType1(1);
  EXPECT_TRUE(GetSoufflePaletteTab());
  ExecuteItemPalette(6032, 15);
  EXPECT_FALSE(GetSoufflePaletteTab());
  EXPECT_EQ(Etat(6032, 15), 1);
  // Set by the entry: shown by the palette.
  SetBendPaletteTab(3);
  SetSoufflePaletteTab(true);
  EXPECT_EQ(GetBendTablature(), 3);
  EXPECT_EQ(Etat(6032, 14), 4);
  EXPECT_EQ(Etat(6032, 15), 2);
  struct Cas {
    int16_t donne, garde, etat;
  };
  for (const Cas& c : {Cas{-2, 0, 1}, Cas{9, 7, 8}, Cas{14, 14, 8}, Cas{15, 15, 8}}) {
    SetBendTablature(c.donne);
    EXPECT_EQ(GetBendPaletteTab(), c.garde) << c.donne;
    EXPECT_EQ(Etat(6032, 14), c.etat) << c.donne;
  }
  SetBendTablature14();
  EXPECT_TRUE(IsBendTablature14());
  ExecuteItemPalette(6032, 14);
  EXPECT_EQ(GetBendPaletteTab(), 0);
}

// The microtonal palette's symbols are its display mode's table; the mode button cycles six
// modes and drops the symbol; the sharp button twice gives the accidentals palette no choice.
TEST(PalettesMarques, TheMicrotonalModeChoosesTheTableAndTheSharpButtonToggles) {
  EnregistrePalettes();
  std::vector<int16_t> modes;
  for (int i = 0; i < 6; ++i) {
    ExecuteItemPalette(6034, 4);  // the table's first symbol
    ASSERT_TRUE(GetMarqueMicrotonal(nullptr)) << i;
    ExecuteItemPalette(6034, 34);
    EXPECT_FALSE(GetMarqueMicrotonal(nullptr)) << "the mode button drops the symbol, mode " << i;
    modes.push_back(static_cast<int16_t>(Etat(6034, 34) - 1));
  }
  EXPECT_EQ(modes, (std::vector<int16_t>{1, 2, 3, 4, 5, 0}));
  ExecuteItemPalette(6034, 34);  // mode 1: two symbols
  EXPECT_EQ(GetTableMicrotonal()[0], 1100);
  EXPECT_EQ(GetTableMicrotonal()[2], 255);
  ExecuteItemPalette(6034, 6);
  EXPECT_FALSE(GetMarqueMicrotonal(nullptr)) << "a button beyond the table chooses nothing";
  ExecuteItemPalette(6034, 5);
  MarqueRecord m{};
  ASSERT_TRUE(GetMarqueMicrotonal(&m));
  EXPECT_EQ(m.Type, 1101);
  EXPECT_EQ(GetMarquesPalette(6034)[1], 1101);
  ExecuteItemPalette(6034, 35);
  EXPECT_EQ(GetAlterationPaletteBrute() & 7, 1);
  EXPECT_FALSE(GetMarqueMicrotonal(nullptr)) << "a plain accidental replaces the microtonal one";
  ExecuteItemPalette(6034, 35);
  EXPECT_EQ(GetAlterationPaletteBrute() & 7, 2);
}

// The plainchant palette sets the other palettes: with a rest chosen the flat first takes the
// eighth note; the mora keeps the dot; group and ungroup need a document window.
TEST(PaletteGregorien, NeumesSetTheOtherPalettesAndTheFlatLeavesARestForTheEighth) {
  EnregistrePalettes();
  ExecuteItemPalette(6019, 6);
  EXPECT_TRUE(IsSelectionSilenceActive());
  EXPECT_EQ(GetDureeBrute(), 5040);
  ExecuteItemPalette(6019, 9);
  EXPECT_FALSE(IsSelectionSilenceActive());
  EXPECT_EQ(GetDureeBrute(), 20160);
  EXPECT_EQ(GetAlterationPaletteBrute() & 7, 3);
  EXPECT_EQ(Etat(6019, 9), 1);
  ExecuteItemPalette(6019, 9);
  EXPECT_EQ(GetAlterationPaletteBrute() & 7, 2);
  ExecuteItemPalette(6019, 3);
  EXPECT_EQ(GetSensTigePalette(), 1);
  EXPECT_EQ(Etat(6019, 3), 1);
  SetTypePointeDuree(1);
  ExecuteItemPalette(6019, 5);
  EXPECT_EQ(GetDureeBrute(), 40320);
  EXPECT_EQ(GetTypePointeDuree(), 1) << "the mora keeps the dot";
  ExecuteItemPalette(6019, 4);
  EXPECT_EQ(GetDureeBrute(), 10080);
  EXPECT_EQ(GetTypePointeDuree(), 0);
  ExecuteItemPalette(6019, 7);
  EXPECT_TRUE(GetTraitHorizontalNeume());
  ExecuteItemPalette(6019, 11);  // no document window: nothing runs
  EXPECT_EQ(GetDureeBrute(), 10080);
}

}  // namespace
