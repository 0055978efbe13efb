// The value rules of the preferences pages: bounds of typed numbers, save-format versions,
// import allowances, dynamics levels and mark origins.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "app/prefs/ValeursPagesPreferences.h"
#include "engine/language/Messages.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"

namespace {

// Checks the rules that turn what is typed or clicked on the preferences pages into stored values.
// Some rules are plain functions from a number to a bounded number, tested with tables of cases;
// others change the shared general settings record, which those tests initialise first. The
// version texts depend on the program's language and on a date passed in, so their results do not
// change with the day of the run. The last tests cover the dynamics bounds, the mark origins and
// the check of a program path.
TEST(ValeursPages, TypedNumbersAreBoundedAsStored) {
  struct Cas {
    int16_t (*borne)(int32_t);
    int32_t tape, stocke;
  };
  const Cas cas[] = {
      {BorneNbAnnulations, 70, 64},      {BorneNbAnnulations, 0, 1},      {BorneNbAnnulations, 8, 8},
      {BorneCanalBatterie, 20, 16},      {BorneCanalBatterie, -3, 0},     {BorneCanalBatterie, 10, 10},
      {BorneNombreFichiersMenu, 32, 31}, {BorneNombreFichiersMenu, -1, 0}, {BorneCreateBak, -5, 0},
      {BorneMesuresMetronomeMidi, 9, 4},
  };
  for (const Cas& c : cas) EXPECT_EQ(c.borne(c.tape), c.stocke) << c.tape;
  // 15 and 16 KiB both give the 16384-byte floor; above it the product stands.
  EXPECT_EQ(TailleBufferNumerique(15), 16384);
  // 16 x 1024 is exactly the floor of 16384; 17 x 1024 = 17408 is the first product above it.
  EXPECT_EQ(TailleBufferNumerique(16), 16384);
  EXPECT_EQ(TailleBufferNumerique(17), 17408);
  EXPECT_EQ(TailleBufferNumerique(-4), 16384);
}

TEST(ValeursPages, MidiTempoScaleIsClampedOrExchanged) {
  struct Cas {
    int16_t min, max, minAttendu, maxAttendu;
  };
  // The bounds are applied before the exchange. In the last case 19 is raised to 20, then 20 and
  // 10 change places, which gives 10 and 20.
  const Cas cas[] = {{10, 9000, 20, 8000}, {3000, 1000, 1000, 3000}, {500, 5000, 500, 5000},
                     {19, 10, 10, 20}};
  for (const Cas& c : cas) {
    // The function changes both values through its pointers, so it works on copies and the case
    // stays whole for the messages.
    int16_t lo = c.min, hi = c.max;
    BorneEchellesMidi(&lo, &hi);
    EXPECT_EQ(lo, c.minAttendu) << c.min << " " << c.max;
    EXPECT_EQ(hi, c.maxAttendu) << c.min << " " << c.max;
  }
}

TEST(ValeursPages, ASaveDelayBelowOneMinuteSwitchesWarningAndAutoSaveOff) {
  InitReglagesGeneraux(1);
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.AutoSave = 1;
  r.IsPreviensModif = 1;
  StockeDelaiSauvegarde(r, 5);
  // The delay is typed in minutes and stored at 3600 to the minute: 5 becomes 18000.
  EXPECT_EQ(r.TempsPreviensModif, 5 * 3600);
  EXPECT_EQ(r.AutoSave, 1);
  StockeDelaiSauvegarde(r, 0);
  EXPECT_EQ(r.AutoSave, 0);
  EXPECT_EQ(r.IsPreviensModif, 0);
  EXPECT_EQ(r.TempsPreviensModif, 0);
}

TEST(ValeursPages, SaveFormatVersionsAndTheirDescriptions) {
  RessourcesApplication res;
  LangueProgramme = 1;
  EXPECT_EQ(GetVersionFormat(6).code, 0x9701);
  EXPECT_STREQ(GetVersionFormat(6).texte, "9.8.0");
  EXPECT_EQ(GetVersionFormat(8).code, 0x960);
  EXPECT_STREQ(GetVersionFormat(8).texte, "9.6.0");
  // Code 0 stands at the first entry, and a code absent from the table gives -1.
  EXPECT_EQ(IndexVersionFormat(0), 0);
  EXPECT_EQ(IndexVersionFormat(0x9805), 5);
  EXPECT_EQ(IndexVersionFormat(0x1234), -1);

  struct Cas {
    int16_t index, mois, annee;
    const char* texte;
  };
  // A version's period ends the month before the next newer one appeared: index 3 ends in November
  // 2020 because index 2 starts in December. Only index 0 has no newer version, so it ends at the
  // month passed in, and a single month is written when both ends are the same.
  const Cas cas[] = {
      {5, 7, 2026, "Tessaro v9.8.0e (January 2018 - April 2018)"},
      {3, 7, 2026, "Tessaro v9.9.1 (January 2020 - November 2020)"},
      {2, 7, 2026, "Tessaro v9.9.3 (December 2020 - February 2021)"},
      // The newer version appeared in January: the end is December of the year before.
      {4, 7, 2026, "Tessaro v9.8.1 (May 2018 - December 2019)"},
      {8, 7, 2026, "Tessaro v9.6.0 (June 2014 - September 2016)"},
      {0, 5, 2022, "Tessaro v9.9.6 (May 2022)"},
      {0, 12, 2026, "Tessaro v9.9.6 (May 2022 - December 2026)"},
  };
  char texte[256];
  for (const Cas& c : cas) {
    ASSERT_TRUE(TexteVersionFormatAu(c.index, c.mois, c.annee, texte, sizeof texte));
    EXPECT_STREQ(texte, c.texte);
  }
  // Index 9 is past the last version. The buffer is emptied as well, so the text of the previous
  // call does not remain.
  EXPECT_FALSE(TexteVersionFormatAu(9, 1, 2020, texte, sizeof texte));
  EXPECT_STREQ(texte, "");

  LangueProgramme = 0;
  ASSERT_TRUE(TexteVersionFormatAu(3, 1, 2026, texte, sizeof texte));
  EXPECT_EQ(std::string(texte), "Tessaro v9.9.1 (janvier 2020 - novembre 2020)");
  // The language argument 1 gives an English name although the program's language is 0 here. Days
  // count from 1, Sunday.
  NomJourSemaine(1, 1, texte, sizeof texte);
  EXPECT_STREQ(texte, "Sunday");
  NomMois(13, 1, texte, sizeof texte);
  EXPECT_STREQ(texte, "");
}

TEST(ValeursPages, ImportAllowancesResetToggleAndMarkOneLevel) {
  InitReglagesGeneraux(1);
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.niveauSuiviPortee = 0;
  r.HauteDefinition = 1;
  r.AllowMultiVoices = 0;
  // Entry 9 and the three fields above are touched first, so that the checks below show the work
  // of the reset.
  ChoisitAutorisationImport(9);
  ResetAutorisationsImport();
  EXPECT_EQ(r.niveauSuiviPortee, 2);
  EXPECT_EQ(r.HauteDefinition, 0);
  EXPECT_EQ(r.AllowMultiVoices, 1);
  EXPECT_FALSE(AutorisationImportLibre());
  // Entry n is bit n - 1. Level 2 is entry 27, bit 26, which reads as 4 once shifted down by 24;
  // level 3 is entry 28 and reads as 8.
  const uint32_t masque = MasqueAutorisationsImport();
  // Entry 27 is the one marked among the four levels.
  EXPECT_EQ((masque >> 24) & 0xF, 0x4u);
  // Entries 1-7, 13, 14, 16-20 and 23 are on after the reset.
  EXPECT_EQ(masque & 0xFFFFFF, 0x4FB07Fu);

  ChoisitAutorisationImport(10);
  EXPECT_EQ(r.AllowChords, 1);
  ChoisitAutorisationImport(9);
  EXPECT_TRUE(AutorisationImportLibre());
  EXPECT_NE(MasqueAutorisationsImport() & (1u << 8), 0u);
  ChoisitAutorisationImport(28);
  EXPECT_EQ(r.niveauSuiviPortee, 3);
  EXPECT_EQ(MasqueAutorisationsImport() >> 24, 0x8u);
  // 0 and 29 lie on either side of the entries and must leave the level alone.
  ChoisitAutorisationImport(0);
  ChoisitAutorisationImport(29);
  EXPECT_EQ(r.niveauSuiviPortee, 3);
}

TEST(ValeursPages, DynamicsLevelsStayInTheirBounds) {
  // Rows 0 to 7 form a rising scale where each level stays strictly between its neighbours; the
  // rows after them are bounded only by 0 and 500. Row 7 has no upper neighbour, so 900 stops at
  // 500, while 0 stops at 140 + 1 = 141, held by row 6.
  const int16_t niveaux[15] = {20, 40, 60, 80, 100, 120, 140, 160, 100, 100, 100, 100, 100, 100, 100};
  struct Cas {
    int16_t ligne;
    int32_t voulu;
    int16_t niveau, tenu;
  };
  const Cas cas[] = {
      {3, 10, 61, 2},    // below level 2: stops at level 2 plus 1, row 2 holds it
      {3, 200, 99, 4},   // above level 4
      {3, 70, 70, -1},
      {14, 900, 500, -1}, {14, -9, 0, -1},
      {7, 900, 500, -1}, {7, 0, 141, 6},
      {0, -5, 0, -1},    {0, 90, 39, 1},
  };
  for (const Cas& c : cas) {
    // 99 is no expected answer, so a case expecting -1 also proves that the function writes it.
    int16_t tenu = 99;
    EXPECT_EQ(BorneNiveauNuance(niveaux, c.ligne, c.voulu, &tenu), c.niveau) << c.ligne << " " << c.voulu;
    EXPECT_EQ(tenu, c.tenu) << c.ligne << " " << c.voulu;
  }
}

TEST(ValeursPages, MarkOriginsCycleAndSkipSixteen) {
  uint8_t o = 96;
  const uint8_t cycle[] = {128, 192, 0, 64, 32, 96};
  for (uint8_t attendu : cycle) {
    o = OrigineMarqueSuivante(o);
    EXPECT_EQ(o, attendu);
  }
  // 16 is never reached by the cycle but may come in as a value; it leads to 128 and has an icon
  // of its own.
  EXPECT_EQ(OrigineMarqueSuivante(16), 128);
  EXPECT_EQ(IconeOrigineMarque(16), 272);
  EXPECT_EQ(IconeOrigineMarque(128), 260);
  EXPECT_EQ(MarqueDeColonne(0), 99);
  EXPECT_EQ(MarqueDeColonne(kNbColonnesMarques - 1), 110);
  EXPECT_EQ(MarqueDeColonne(kNbColonnesMarques), -1);
  EXPECT_EQ(ColonneDeMarque(99), 0);
  EXPECT_EQ(ColonneDeMarque(0), -1);
  // The two conversions must undo each other on every column, not just at the ends checked above.
  for (int16_t c = 0; c < kNbColonnesMarques; ++c) EXPECT_EQ(ColonneDeMarque(MarqueDeColonne(c)), c);
}

TEST(ValeursPages, OnlyAnExecutableRegularFileIsTakenForFfmpeg) {
  testsupport::TempFolder dossier;
  const std::string programme = dossier.File("ffmpeg");
  const std::string texte = dossier.File("notes.txt");
  ASSERT_TRUE(testsupport::WriteFileText(programme, "#!/bin/sh\n"));
  ASSERT_TRUE(testsupport::WriteFileText(texte, "x"));
  // The execute permission is what sets this file apart from the text file, which is refused. The
  // folder below is refused although folders usually carry that permission too.
  chmod(programme.c_str(), 0755);
  EXPECT_TRUE(IsCheminFfmpegValide(programme.c_str()));
  EXPECT_FALSE(IsCheminFfmpegValide(texte.c_str()));
  EXPECT_FALSE(IsCheminFfmpegValide(dossier.path.c_str()));
  EXPECT_FALSE(IsCheminFfmpegValide(dossier.File("absent").c_str()));
  EXPECT_FALSE(IsCheminFfmpegValide(""));
  EXPECT_FALSE(IsCheminFfmpegValide(nullptr));
}

}  // namespace
