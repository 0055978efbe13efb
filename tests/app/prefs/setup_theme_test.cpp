// SetupTheme.cfg read and written through the theme record, and the help switches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/prefs/ReglagesGenerauxCfg.h"
#include "app/prefs/SetupTheme.h"
#include "app/shell/Shell.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/paths/Dossiers.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/DossierUtilisateur.h"
#include "support/TempFolder.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/windows/IxelWindowDef.h"
#include <fstream>

namespace {

// Runs the theme settings through their whole path: text lines to the shared theme record, the
// record back to text or to a file, and the record's items over a theme collection. The fixture
// gives each test a user folder of its own and a reset record, and gathers the warnings raised
// while files are read. Since the record, the startup theme and the preference hooks are global,
// they are put back after each test. The tests therefore change the record freely and reset it
// themselves only between a write and a read.
class SetupThemeFichier : public ::testing::Test {
 protected:
  void SetUp() override {
    utilisateur.Installe();
    ResetThemeSetup();
  }
  void TearDown() override {
    InstalleRappelsPreferences(RappelsPreferences{});
    utilisateur.Retire();
    SetThemeStartup("", nullptr);
    ResetThemeSetup();
  }
  std::string Fichier(const std::string& nom) const { return utilisateur.Fichier(nom); }
  static void Lit(const std::string& texte) { LitTexteSetupTheme(texte.data(), texte.size()); }

  // The three references below bind to members of this object, so it must stay declared before
  // them: members are initialised in the order of their declaration.
  testsupport::DossierUtilisateur utilisateur;
  testsupport::TempFolder& config = utilisateur.config;
  const std::string& dossier = utilisateur.dossier;
  std::vector<std::string>& recus = utilisateur.avertissements;
};

TEST_F(SetupThemeFichier, TheWrittenFileReadsBackEqual) {
  ThemeSetupRecord& t = ThemeSetup();
  std::snprintf(t.nom, sizeof t.nom, "Graphite Dark");
  t.trpp = 3;
  t.trpm = -4;
  t.trpa = 0;
  t.trsp = 70;
  t.afnt = 0;
  t.fscr = 1;
  std::snprintf(t.dsfi, sizeof t.dsfi, "/home/u/Pictures/bg one.png");
  t.clrt[0] = 65535;
  t.clrt[1] = 32768;
  t.clrt[2] = 0;
  t.micr = 1;
  std::snprintf(t.poli[0], sizeof t.poli[0], "DejaVu Sans");
  std::snprintf(t.japf[6], sizeof t.japf[6], "Noto Sans CJK JP");
  const std::string texte = TexteSetupTheme();
  // Colours are written as eight hexadecimal digits: 65535 gives 0000ffff and 32768 gives
  // 00008000.
  EXPECT_NE(texte.find("\nCLRT 0000ffff 00008000 00000000\nMICR 1\n"), std::string::npos);
  // Searching backwards from position 0 can match only at the start of the text, so this checks
  // the prefix and with it the order of the first keys.
  EXPECT_EQ(texte.rfind("NAME Graphite Dark\nTRPP 3\nTRPM -4\nTRPA 0\nTRSP 70\nAFNT 0\nDSFI ", 0), 0u);
  // An empty font slot still gets its line, with nothing after the number.
  EXPECT_NE(texte.find("\nPOLI 00 DejaVu Sans\nPOLI 01 \n"), std::string::npos);

  // The comparison takes in every byte of the record, even those behind a string's end, so reading
  // must leave the same bytes there as a reset followed by the assignments above.
  const ThemeSetupRecord avant = t;
  ResetThemeSetup();
  Lit(texte);
  EXPECT_EQ(std::memcmp(&ThemeSetup(), &avant, sizeof avant), 0);
}

TEST_F(SetupThemeFichier, LinesThatChangeNothing) {
  // Slot 6 is filled so that an index of 07 wrongly brought back to the last slot would be seen.
  std::snprintf(ThemeSetup().poli[6], sizeof ThemeSetup().poli[6], "Kept");
  const ThemeSetupRecord avant = ThemeSetup();
  // The first line is 305 characters long. The short line after it must still be read, which shows
  // that the skipping ends at the line end.
  const std::string longue = "NAME " + std::string(300, 'x') + "\nTRPP 9\n";
  const char* const cas[] = {"POLI 07 Other\n", "JAPF -1 Other\n", "POLI\n", "XXXX 1\n", "TRP\n", "TRPP abc\n"};
  for (const char* c : cas) {
    Lit(c);
    EXPECT_EQ(std::memcmp(&ThemeSetup(), &avant, sizeof avant), 0) << c;
  }
  // A line over the reader's length is skipped whole, not read as several lines.
  Lit(longue);
  EXPECT_STREQ(ThemeSetup().nom, "");
  EXPECT_EQ(ThemeSetup().trpp, 9);
}

// A name holding a line end cannot add lines to the file.
TEST_F(SetupThemeFichier, ANameCannotAddLines) {
  std::snprintf(ThemeSetup().nom, sizeof ThemeSetup().nom, "Aqua\nFSCR 0");
  const std::string texte = TexteSetupTheme();
  EXPECT_EQ(texte.rfind("NAME Aqua\nTRPP", 0), 0u);
  ResetThemeSetup();
  Lit(texte);
  // -1 is the value the reset leaves. A 0 here would mean that the second half of the name had
  // been read as a key.
  EXPECT_EQ(ThemeSetup().fscr, -1);
}

TEST_F(SetupThemeFichier, LoadingTheFile) {
  // No file exists yet: the defaults apply and no warning is raised.
  ChargeSetupTheme();
  char nom[64];
  GetNomTheme(nom, sizeof nom);
  EXPECT_STREQ(nom, "Ubuntu 9.1");
  EXPECT_EQ(ThemeSetup().afnt, 1);
  EXPECT_TRUE(recus.empty());

  testsupport::WriteFileText(Fichier("SetupTheme.cfg"), "NAME Aqua\nTRSP 20\n");
  ChargeSetupTheme();
  EXPECT_STREQ(ThemeSetup().nom, "Aqua");
  EXPECT_EQ(ThemeSetup().trsp, 20);
  EXPECT_EQ(ThemeSetup().trpp, 10);  // reset before reading

  // Bytes that are no text: the lines before them count, the file is kept aside.
  const std::string abime = "NAME Aqua\nTRSP 30\nTRPP \x01\x02 5\nTRPM 7\n";
  testsupport::WriteFileText(Fichier("SetupTheme.cfg"), abime);
  ChargeSetupTheme();
  // The third line holds the bytes 1 and 2. Reading stops there, so TRSP 30 from before it counts,
  // while TRPM keeps its reset value 10 instead of the 7 that follows.
  EXPECT_EQ(ThemeSetup().trsp, 30);
  EXPECT_EQ(ThemeSetup().trpm, 10);
  ASSERT_EQ(recus.size(), 1u);
  EXPECT_NE(recus[0].find("SetupTheme.cfg"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFileText(Fichier("SetupTheme.cfg.damaged")), abime);

  // The single-document mode reads nothing and applies the theme with an empty name.
  SetKioskMode(true);
  ChargeSetupTheme();
  // The mode is global and would change the loading in later tests if it stayed on.
  SetKioskMode(false);
  EXPECT_STREQ(ThemeSetup().nom, "");
}

TEST_F(SetupThemeFichier, SavesWriteTheRecordAndAFailureKeepsTheOldFile) {
  InitReglagesGeneraux(1);
  InstalleRappelsReglages();
  std::snprintf(ThemeSetup().nom, sizeof ThemeSetup().nom, "Aqua");
  ASSERT_EQ(WriteSetupTheme(), 0);
  const std::string ecrit = testsupport::ReadFileText(Fichier("SetupTheme.cfg"));
  EXPECT_EQ(ecrit, TexteSetupTheme());
  // All the temporary names from tmp0 to tmp99 are taken, so the save finds none free and fails
  // before it touches the file already there.
  for (int k = 0; k < 100; ++k) testsupport::WriteFileText(Fichier("SetupTheme.cfg.tmp" + std::to_string(k)), "");
  std::snprintf(ThemeSetup().nom, sizeof ThemeSetup().nom, "Other");
  EXPECT_EQ(WriteSetupTheme(), -1);
  EXPECT_EQ(testsupport::ReadFileText(Fichier("SetupTheme.cfg")), ecrit);
}

TEST_F(SetupThemeFichier, HelpSwitchesSaveEachTime) {
  RessourcesApplication res;  // the help palette's templates
  InitReglagesGeneraux(1);
  EnregistrePalettes();
  ReglagesGeneraux().IsLigneAide = 1;
  OuvrePaletteId(6007);
  // The counter is compared with its value at this point, since earlier saves may have raised it.
  const int32_t sauvegardes = NbSauvegardesSetupTheme();
  BasculeLigneAide();
  EXPECT_EQ(ReglagesGeneraux().IsLigneAide, 0);
  EXPECT_FALSE(GetPaletteOuverte(6007, 0));
  BasculeLigneAide();
  EXPECT_EQ(ReglagesGeneraux().IsLigneAide, 1);
  EXPECT_TRUE(GetPaletteOuverte(6007, 0));
  EXPECT_EQ(NbSauvegardesSetupTheme(), sauvegardes + 2);

  MasqueLigneAide();
  EXPECT_EQ(ReglagesGeneraux().IsLigneAide, 0);
  AfficheLigneAide();
  EXPECT_EQ(ReglagesGeneraux().IsLigneAide, 1);
  const uint8_t bulles = ReglagesGeneraux().BulleAideActive;
  BasculeBullesAide();
  EXPECT_EQ(ReglagesGeneraux().BulleAideActive, bulles ? 0 : 1);
  // Two switches of the help line, one hiding, one showing and one switch of the bubbles make five
  // saves.
  EXPECT_EQ(NbSauvegardesSetupTheme(), sauvegardes + 5);
  // The help palette's window goes before the resets free what it was made from.
  FermePaletteId(6007, false);
}

// The record written over a theme: with no picture, no font and no tint only the transparencies
// ('ttra', each class's record with its value times 10) and the two 'tval' values; each set
// field then adds its own items, the others keep the theme's.
TEST_F(SetupThemeFichier, ThePreferencesWriteTheirItemsOverTheTheme) {
  Collection theme = NewCollection();
  // The theme already has a record for class 11, so the writing has to change its value in place
  // and leave the other fields.
  const WindowTransitionRecord propre{3, 0, 150, 4, 0, 250, 75, 9};
  AddCollectionItem(theme, FourCC("ttra"), 11, sizeof propre, &propre);
  Lit("TRPP 7\nTRPM 5\nTRPA 2\nTRSP 40\nAFNT 0\n");
  EcritPreferencesTheme(theme);
  // Only two tags may exist: an unset picture, font or tint must not leave an empty item in the
  // theme.
  EXPECT_EQ(CountCollectionTags(theme), 2);
  EXPECT_EQ(CountTaggedCollectionItems(theme, FourCC("ttra")), 7);
  EXPECT_EQ(CountTaggedCollectionItems(theme, FourCC("tval")), 2);
  auto transparence = [&](int32_t classe) {
    WindowTransitionRecord r{};
    int32_t size = sizeof r;
    EXPECT_EQ(GetCollectionItem(theme, FourCC("ttra"), classe, &size, &r), noErr) << classe;
    return r;
  };
  // TRPP 7 gives 70 for class 105, TRPM 5 gives 50 for classes 10 to 13, and TRPA 2 gives 20 for
  // classes 101 and 102: seven records together.
  const std::pair<int32_t, int16_t> attendues[] = {{105, 70}, {10, 50}, {11, 50}, {12, 50}, {13, 50}, {101, 20}, {102, 20}};
  for (const auto& [classe, valeur] : attendues) EXPECT_EQ(transparence(classe).effectValue, valeur) << classe;
  // The theme's own record keeps its other fields.
  const WindowTransitionRecord onze = transparence(11);
  EXPECT_EQ(onze.openKind, 3);
  EXPECT_EQ(onze.closeSpeed, 250);
  EXPECT_EQ(onze.effectParam, 9);
  auto valeur = [&](int32_t id) {
    int16_t v = -1;
    int32_t size = sizeof v;
    GetCollectionItem(theme, FourCC("tval"), id, &size, &v);
    return v;
  };
  // TRSP is stored as it stands, 40, without the factor of 10 of the transparencies; AFNT 0 goes
  // to item 4.
  EXPECT_EQ(valeur(2), 40);
  EXPECT_EQ(valeur(4), 0);

  // A picture, a full-screen flag, two fonts and a tint.
  testsupport::TempFolder dossier;
  const std::string image = dossier.File("fond.png");
  std::ofstream(image, std::ios::binary) << "PNGBYTES";
  ResetThemeSetup();
  Lit("DSFI " + image + "\nFSCR 3\nPOLI 01 Liberation Sans,11,bold\nJAPF 06 Other,9,plain\nCLRT 1 2 3\n");
  EcritPreferencesTheme(theme);
  char texte[256] = "";
  // The size goes in as the buffer's capacity and comes back as the item's length, so it is set
  // again before each call.
  int32_t size = sizeof texte;
  ASSERT_EQ(GetCollectionItem(theme, FourCC("thst"), 1, &size, texte), noErr);
  // The stored path includes its terminating zero, hence the one byte more.
  EXPECT_EQ(size, static_cast<int32_t>(image.size() + 1));
  EXPECT_EQ(std::string(texte), image);
  size = sizeof texte;
  ASSERT_EQ(GetCollectionItem(theme, FourCC("tpct"), 0, &size, texte), noErr);
  // This item holds the bytes of the picture file itself, with no terminator, so the string is
  // built from the returned size.
  EXPECT_EQ(std::string(texte, static_cast<size_t>(size)), "PNGBYTES");
  // Any full-screen value is not kept as such: FSCR 3 is stored as 1.
  EXPECT_EQ(valeur(0), 1);
  EXPECT_EQ(CountTaggedCollectionItems(theme, FourCC("font")), 2);
  size = sizeof texte;
  // POLI 01 is found under font id 100, and JAPF 06 under 258 below.
  ASSERT_EQ(GetCollectionItem(theme, FourCC("font"), 100, &size, texte), noErr);
  EXPECT_STREQ(texte, "Liberation Sans,11,bold");
  size = sizeof texte;
  ASSERT_EQ(GetCollectionItem(theme, FourCC("font"), 258, &size, texte), noErr);
  EXPECT_STREQ(texte, "Other,9,plain");
  uint16_t rgb[3] = {};
  size = sizeof rgb;
  ASSERT_EQ(GetCollectionItem(theme, FourCC("rgbc"), 0, &size, rgb), noErr);
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 6);
  DisposeCollection(theme);
}

}  // namespace
