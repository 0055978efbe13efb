// The library choosers: the names their filters list, dialog 10003 on the installed effect
// presets and dialog 1136 on the installed accordion models.
#include "app/prefs/ChoixPredefinis.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "support/DialogScript.h"
#include "support/PartitionPiano.h"
#include "support/ProgrammeTessaro.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"
#include "engine/instruments/Instruments.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/instruments/Accordeon.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/ReglagesFx.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"

namespace {

class ChoixPredefinis : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder dir;
  testsupport::ScriptDialogue script;
  void SetUp() override { ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0); }
  void TearDown() override { SetDialogScript(nullptr, nullptr); }
  std::string Preset(const std::string& nom, const char* titre) {
    ObjetFX fx{};
    std::snprintf(fx.Title, sizeof fx.Title, "%s", titre);
    const std::string chemin = dir.path + "/" + nom;
    EXPECT_TRUE(EcritFichierPresetFx(chemin.c_str(), &fx));
    return chemin;
  }
  // The title the filter gives, "-" when the file is not listed.
  static std::string Titre(const std::string& chemin) {
    EntreeNavigateur e{};
    char titre[256] = "?";
    return FiltreEffetPredefini(chemin.c_str(), &e, titre) ? titre : "-";
  }
};

TEST_F(ChoixPredefinis, PresetsAreListedByTheirNamesElseByTheirFileNames) {
  EXPECT_EQ(Titre(Preset("hall.fx", "Warm hall")), "Warm hall");
  EXPECT_EQ(Titre(Preset("Sans nom.FX", "")), "Sans nom");
  EXPECT_EQ(Titre(Preset("notes.txt", "Notes")), "-");
  EXPECT_EQ(Titre(dir.path + "/absent.fx"), "-");
  EXPECT_EQ(Titre(".fx"), "-");
}

// Dialog 10003 over the installation's presets: OK gives the selected preset's path, which reads
// back; Cancel gives nothing; the arrangement is kept in the settings folder either way.
TEST_F(ChoixPredefinis, TheChooserGivesTheSelectedPresetsPath) {
  int16_t actif = -1;
  script.pas = {{1, [&](DialogPtr d) {
                   int16_t kind = 0;
                   Handle h = nullptr;
                   Rect r{};
                   GetDialogItem(d, 1, &kind, &h, &r);
                   actif = (kind & 128) == 0 ? 1 : 0;
                 }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  char chemin[1024] = "x";
  ASSERT_TRUE(ChoisitEffetPredefini(chemin, sizeof chemin));
  EXPECT_EQ(actif, 1) << "a preset is selected at the start: OK is active";
  const size_t n = std::strlen(chemin);
  ASSERT_GT(n, 3u);
  EXPECT_STREQ(chemin + n - 3, ".fx");
  ObjetFX fx{};
  EXPECT_TRUE(LitPresetFx(chemin, &fx));
  EXPECT_NE(fx.Title[0], 0);

  script = testsupport::ScriptDialogue{};
  script.pas = {{2, nullptr}};
  std::strcpy(chemin, "x");
  EXPECT_FALSE(ChoisitEffetPredefini(chemin, sizeof chemin));
  EXPECT_STREQ(chemin, "");

  PushPath("test");
  ASSERT_EQ(VaDossierPreferences(), noErr);
  char dossier[1024] = "";
  ASSERT_NE(GetCurrentFolderPath(dossier), 0);
  PopPath("test");
  struct stat st{};
  EXPECT_EQ(stat((std::string(dossier) + "/PredefFx.cfg").c_str(), &st), 0) << dossier;
}

TEST_F(ChoixPredefinis, TheEffectEditorsLibraryButtonReachesTheChooser) {
  const DialogHooks avant = GetDialogHooks();
  InstalleChoixPredefinis();
  EXPECT_EQ(GetDialogHooks().choisitEffetPredefini, &ChoisitEffetPredefini);
  InstallDialogHooks(avant);
}

// An accordion model is listed by its French name for a French interface, its English name for an
// English one, and by its file name for another language or when that name is empty.
TEST_F(ChoixPredefinis, AccordionModelsAreListedByTheNameOfTheInterfacesLanguage) {
  const int16_t langue = LangueProgramme;
  auto modele = [&](const std::string& nom, const char* fr, const char* gb) {
    DefinitionAccordeon d{};
    std::snprintf(d.NomFr, sizeof d.NomFr, "%s", fr);
    std::snprintf(d.NomGb, sizeof d.NomGb, "%s", gb);
    const std::string chemin = dir.path + "/" + nom;
    EXPECT_TRUE(EcritFichierAccordeon(chemin.c_str(), &d));
    return chemin;
  };
  auto titre = [](const std::string& chemin) {
    EntreeNavigateur e{};
    char t[256] = "?";
    return FiltreAccordeonPredefini(chemin.c_str(), &e, t) ? std::string(t) : std::string("-");
  };
  const std::string deux = modele("deux.acc", "Sol/Do", "G/C"), sansGb = modele("Club.ACC", "Club", "");
  const std::string autre = modele("deux.def", "Sol/Do", "G/C");
  struct Cas {
    int16_t langue;
    const std::string& chemin;
    const char* attendu;
  } cas[] = {{0, deux, "Sol/Do"}, {1, deux, "G/C"}, {3, deux, "deux"}, {1, sansGb, "Club"}, {1, autre, "-"}};
  for (const Cas& c : cas) {
    LangueProgramme = c.langue;
    EXPECT_EQ(titre(c.chemin), c.attendu) << c.langue << " " << c.chemin;
  }
  LangueProgramme = langue;
  EXPECT_EQ(titre(dir.path + "/absent.acc"), "-");
}

// Dialog 1136 over the installation's models: OK gives a model that reads back, and the
// arrangement is kept in PredefAccordeon.cfg; the settings dialog reaches it through its hook.
TEST_F(ChoixPredefinis, TheAccordionChooserGivesTheSelectedModelsPath) {
  script.pas = {{1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  char chemin[1024] = "x";
  ASSERT_TRUE(ChoisitAccordeonPredefini(chemin, sizeof chemin));
  const size_t n = std::strlen(chemin);
  ASSERT_GT(n, 4u);
  EXPECT_STREQ(chemin + n - 4, ".acc");
  DefinitionAccordeon d{};
  ASSERT_TRUE(LitFichierAccordeon(chemin, &d));
  EXPECT_GT(d.NbRangeesMainDroite, 0);
  PushPath("test");
  ASSERT_EQ(VaDossierPreferences(), noErr);
  char dossier[1024] = "";
  ASSERT_NE(GetCurrentFolderPath(dossier), 0);
  PopPath("test");
  struct stat st{};
  EXPECT_EQ(stat((std::string(dossier) + "/PredefAccordeon.cfg").c_str(), &st), 0) << dossier;

  const DialogHooks avant = GetDialogHooks();
  InstalleChoixPredefinis();
  EXPECT_EQ(GetDialogHooks().choisitAccordeonPredefini, &ChoisitAccordeonPredefini);
  InstallDialogHooks(avant);
}

// Drum patterns: native scores and MIDI files by their names, never the default pattern.
TEST_F(ChoixPredefinis, DrumPatternsAreListedByTheirFileNamesButTheDefaultOne) {
  struct Cas {
    const char* fichier;
    const char* attendu;
  } cas[] = {{"/b/Swing.vor", "Swing"}, {"/b/Rock 2.MUS", "Rock 2"}, {"/b/Funk.mid", "Funk"},
             {"/b/DefaultDrumPattern.vor", "-"}, {"/b/defaultdrumpattern.VOR", "-"}, {"/b/Notes.txt", "-"},
             {"/b/.vor", "-"}, {"/b/Sans", "-"}};
  for (const Cas& c : cas) {
    EntreeNavigateur e{};
    char titre[256] = "?";
    EXPECT_EQ(FiltrePatternBatterie(c.fichier, &e, titre) ? std::string(titre) : std::string("-"), c.attendu) << c.fichier;
  }
}

// A pattern with a piano staff and a drum staff is heard through its drum staff alone.
TEST_F(ChoixPredefinis, ADrumPatternKeepsOnlyItsDrumStaves) {
  DocumentPartition* doc = testsupport::GenerePartitionPiano(1);
  ASSERT_NE(doc, nullptr);
  PorteeHandle batterie = CreePorteeAvecClef(doc->currentScore, TypePorteeBatterie, ClefSol, false);
  ASSERT_NE(batterie, nullptr);
  std::snprintf((*batterie)->name, sizeof (*batterie)->name, "Drums");
  const std::string chemin = dir.path + "/Rock.vor";
  ASSERT_TRUE(testsupport::EcritEtLibereDocument(chemin, doc));
  DocumentPartition* ecoute = ChargePatternBatterie(chemin.c_str());
  ASSERT_NE(ecoute, nullptr);
  PartitionHandle score = ecoute->currentScore;
  ASSERT_NE(score, nullptr);
  ASSERT_EQ((*score)->staffCount, 1);
  EXPECT_EQ((*(*score)->staves[0])->kind, TypePorteeBatterie);
  EXPECT_STREQ((*(*score)->staves[0])->name, "Drums");
  FermeDocumentCache(ecoute);
  EXPECT_EQ(ChargePatternBatterie((dir.path + "/absent.vor").c_str()), nullptr);
}

// Dialog 1149 over the shipped bank in a fresh home: a pattern of the library is selected at
// the start (never the default one), OK gives its path, Cancel nothing; the arrangement is kept.
TEST_F(ChoixPredefinis, TheDrumPatternChooserOffersTheShippedPatterns) {
  int16_t actif = -1;
  script.pas = {{1, [&](DialogPtr d) {
                   int16_t kind = 0;
                   Handle h = nullptr;
                   Rect r{};
                   GetDialogItem(d, 1, &kind, &h, &r);
                   actif = (kind & 128) == 0 ? 1 : 0;
                 }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  char chemin[1024] = "x";
  ASSERT_TRUE(ChoisitPatternBatterie(chemin, sizeof chemin));
  EXPECT_EQ(actif, 1);
  EntreeNavigateur e{};
  char titre[256] = "";
  EXPECT_TRUE(FiltrePatternBatterie(chemin, &e, titre)) << chemin;
  EXPECT_EQ(GetDocumentEcoutePatternBatterie(), nullptr);

  script = testsupport::ScriptDialogue{};
  script.pas = {{2, nullptr}};
  std::strcpy(chemin, "x");
  EXPECT_FALSE(ChoisitPatternBatterie(chemin, sizeof chemin));
  EXPECT_STREQ(chemin, "");
  PushPath("test");
  ASSERT_EQ(VaDossierPreferences(), noErr);
  char dossier[1024] = "";
  ASSERT_NE(GetCurrentFolderPath(dossier), 0);
  PopPath("test");
  struct stat st{};
  EXPECT_EQ(stat((std::string(dossier) + "/PredefModeleBatt.cfg").c_str(), &st), 0) << dossier;
}

// The installation's drum bank: each library pattern is listed by its name and loads for
// listening as one bar of its metre on drum staves only.
TEST_F(ChoixPredefinis, TheShippedDrumPatternsLoadAsOneBarOfDrums) {
  PushPath("test");
  ASSERT_EQ(VaDossierBatteries(), noErr);
  char dossier[1024] = "";
  ASSERT_NE(GetCurrentFolderPath(dossier), 0);
  PopPath("test");
  struct Cas {
    const char* nom;
    int16_t numerateur, denominateur, portees;
  } const cas[] = {{"Rock", 4, 4, 3}, {"Waltz", 3, 4, 2}, {"Shuffle", 12, 8, 3}, {"Bossa nova", 4, 4, 3}};
  for (const Cas& c : cas) {
    const std::string chemin = std::string(dossier) + "/" + c.nom + ".vor";
    EntreeNavigateur e{};
    char titre[256] = "";
    ASSERT_TRUE(FiltrePatternBatterie(chemin.c_str(), &e, titre)) << chemin;
    EXPECT_STREQ(titre, c.nom);
    DocumentPartition* ecoute = ChargePatternBatterie(chemin.c_str());
    ASSERT_NE(ecoute, nullptr) << c.nom;
    PartitionHandle score = ecoute->currentScore;
    ASSERT_EQ((*score)->staffCount, c.portees) << c.nom;
    SignatureMesure signature{};
    GetSignatureInitiale(score, &signature);
    EXPECT_EQ(signature.ActualTimeSignatureNumerator, c.numerateur) << c.nom;
    EXPECT_EQ(signature.ActualTimeSignatureDenominator, c.denominateur) << c.nom;
    // The bar's length on every staff: numerator eighths' or quarters' worth of ticks.
    const int32_t mesure = c.numerateur * (c.denominateur == 8 ? 20160 : 40320);
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle s = (*score)->staves[i];
      EXPECT_EQ((*s)->kind, TypePorteeBatterie) << c.nom;
      int32_t duree = 0, coups = 0;
      for (int32_t k = 0; k < (*s)->eventCount; ++k) {
        const EvenementRecord& ev = reinterpret_cast<const EvenementRecord*>(*(*s)->events)[k];
        duree += ev.duration;
        coups += ev.pitch >= 0;
      }
      EXPECT_EQ(duree, mesure) << c.nom << " " << (*s)->name;
      EXPECT_GT(coups, 0) << c.nom << " " << (*s)->name;
    }
    FermeDocumentCache(ecoute);
  }
}

}  // namespace

namespace {

std::string gPremier, gSecond;
OSErr VaPremier() { return ChangeToFolderPath(gPremier.c_str()) ? noErr : -43; }
OSErr VaSecond() { return ChangeToFolderPath(gSecond.c_str()) ? noErr : -43; }

// Dialog 1232 lists the files of either folder with the extension only: OK gives the one
// selected, Cancel nothing; a folder that cannot be reached is left out.
TEST_F(ChoixPredefinis, TheTwoFolderChooserListsTheFilesOfTheExtension) {
  gPremier = dir.MakeFolder("user");
  gSecond = dir.MakeFolder("factory");
  for (const std::string& f : {gPremier + "/notes.txt", gSecond + "/Mine.KBD"}) {
    FILE* out = std::fopen(f.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fclose(out);
  }
  char chemin[1024] = "x";
  script.pas = {{1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(ChoisitFichierDeuxDossiers("kbd", VaPremier, VaSecond, nullptr, 469, chemin, sizeof chemin));
  EXPECT_EQ(std::string(chemin), gSecond + "/Mine.KBD");
  script = {};
  script.pas = {{2, nullptr}};
  EXPECT_FALSE(ChoisitFichierDeuxDossiers("kbd", VaPremier, VaSecond, nullptr, 469, chemin, sizeof chemin));
  EXPECT_STREQ(chemin, "");
  // Without a reachable folder holding one, nothing can be chosen: OK stays off, the script
  // ends on Cancel.
  gSecond = dir.path + "/absent";
  script = {};
  script.pas = {{1, nullptr}};
  EXPECT_FALSE(ChoisitFichierDeuxDossiers("kbd", VaPremier, VaSecond, nullptr, 469, chemin, sizeof chemin));
}

}  // namespace
