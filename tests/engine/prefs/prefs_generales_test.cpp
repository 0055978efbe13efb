// The defaults of the general preferences and the warning reset.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/prefs/PrefsFichiers.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"

namespace {

// The settings are one global record, so the test fills it before reading and again at the end to
// undo its changes.
TEST(PrefsGenerales, TheDefaultsStandWithoutAFile) {
  InitReglagesGeneraux(1);
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  EXPECT_EQ(r.TempsPreviensModif, 54000);
  EXPECT_EQ(r.NbAnnulationsMultiples, 8);
  EXPECT_EQ(r.tailleBufferNumerique, 1048576);
  EXPECT_EQ(r.ModeCopierColler, 28927);
  EXPECT_EQ(r.organeAdaptationTessaroV2, 0x6F62736Eu);  // 'obsn'
  EXPECT_EQ(r.TablePredefNuances[7], 160);
  EXPECT_EQ(r.TablePredefNuances[8], 100);
  EXPECT_EQ(r.ModeSaveUnitsPreserve, 2);
  EXPECT_EQ(r.ModeDeleteUnits, 1);
  EXPECT_FLOAT_EQ(r.MouseCursorScale, 1.4f);
  EXPECT_EQ(r.couleurSilenceFantome.red, 50176);
  EXPECT_EQ(GetTailleBlocCopie(), 1048576);
  EXPECT_TRUE(IsCompacteSave());
  EXPECT_EQ(GetNbSauvegardes(), 1);
  EXPECT_STREQ(GetDossierTemporairePrefere(), "");
  SetDossierTemporairePrefere("/tmp/mine");
  EXPECT_STREQ(GetDossierTemporairePrefere(), "/tmp/mine");
  // A block size below the floor is raised to it: 10 becomes 16384.
  SetTailleBlocCopie(10);
  EXPECT_EQ(GetTailleBlocCopie(), 16384);
  InitReglagesGeneraux(1);
}

TEST(PrefsGenerales, TheNoteNamesFollowTheInterfaceLanguage) {
  // 0 French, 1 English, 2 Italian, 3 German, 4 Spanish, 5 Japanese, 6 Portuguese, 7 Dutch.
  const uint8_t lettres[] = {0, 1, 0, 1, 0, 1, 0, 1, 1};
  // The flag is 1 for English, German, Japanese and Dutch, and 0 for the Romance languages.
  // Language 8, absent from the list above, also gives 1.
  for (int16_t langue = 0; langue < 9; ++langue) {
    InitReglagesGeneraux(langue);
    EXPECT_EQ(ReglagesGeneraux().NoteAmericaine, lettres[langue]) << langue;
  }
  InitReglagesGeneraux(1);
}

TEST(PrefsGenerales, ResetWarningPrefsTouchesOnlyTheSixWarnings) {
  InitReglagesGeneraux(1);
  // A reference to the live record, so the effect of the reset shows through it.
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.AfficheSonsInconnus = r.previentPapierChange = r.previentFonteInconnue = 1;
  r.previentFonteSubstitues = r.previentModulesExternesInconnus = r.AfficheErreursAbc = 1;
  // Not a warning: it is set so that a reset clearing too much would show.
  r.AutoPlay = 1;
  // The copy is taken once the flags are set, then only the six warnings are cleared in it.
  // Comparing the whole records also catches a change to a field this test does not name.
  ReglagesGenerauxRecord attendu = r;
  attendu.AfficheSonsInconnus = attendu.previentPapierChange = attendu.previentFonteInconnue = 0;
  attendu.previentFonteSubstitues = attendu.previentModulesExternesInconnus = attendu.AfficheErreursAbc = 0;
  ResetWarningPrefs();
  EXPECT_EQ(std::memcmp(&r, &attendu, sizeof r), 0);
  InitReglagesGeneraux(1);
}

}  // namespace
