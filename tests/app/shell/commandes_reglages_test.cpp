// The settings, help and internet menus: the site's pages by language, the help line, the
// menus around a configuration dialog and the user space's account check.
#include "app/shell/CommandesReglages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/prefs/ReglagesGenerauxCfg.h"
#include "app/shell/Commandes.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/EtatMenus.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindows.h"

namespace menus_reglages_test {

// Packs the menu id into the high 16 bits and the item into the low 16, the single value ChoixMenu
// takes: Paire(142, 7) is 142 * 65536 + 7 = 9306119. The item goes through uint16_t so that a
// negative one could not spread its sign bits over the menu half.
int32_t Paire(int16_t menu, int16_t item) {
  return static_cast<int32_t>((static_cast<uint32_t>(menu) << 16) | static_cast<uint16_t>(item));
}

// Filled by NoteAdresse, which takes the place of the URL opener, so a test reads the requested
// address here and no browser is needed.
std::vector<std::string> gAdresses;
bool NoteAdresse(const char* url) {
  gAdresses.push_back(url);
  return true;
}

int16_t Accepte(DialogPtr, void*) { return 1; }

// SetUp routes URLs to NoteAdresse and has Accepte answer dialogs with 1, so no test waits for a
// user. TearDown removes both hooks, then takes down menus and windows before closing the resource
// file.
class MenusReglages : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  // Initialised when the fixture is constructed, before SetUp installs the English shell, so
  // TearDown puts back the language that was there before the test.
  int16_t avant = LangueProgramme;
  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    gAdresses.clear();
    SetOpenURLHandler(NoteAdresse);
    SetDialogScript(Accepte, nullptr);
  }
  void TearDown() override {
    LangueProgramme = avant;
    SetOpenURLHandler(nullptr);
    SetDialogScript(nullptr, nullptr);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
};

TEST_F(MenusReglages, SitePagesFollowTheInterfaceLanguage) {
  // Language 0 gets the /fr/ pages; 1, 3 and 8 all get /en/, so a language without its own pages
  // falls back to English. The home page and the forum have no language part.
  struct Cas {
    int16_t langue, menu, item;
    const char* adresse;
  } cas[] = {
      {0, 142, 4, "https://www.tessaro.app/fr/resources/goodies.htm"},
      {1, 142, 4, "https://www.tessaro.app/en/resources/goodies.htm"},
      {3, 142, 4, "https://www.tessaro.app/en/resources/goodies.htm"},
      {0, 142, 5, "https://www.tessaro.app/fr/resources/tunes.htm"},
      {8, 142, 5, "https://www.tessaro.app/en/resources/tunes.htm"},
      {0, 142, 2, "https://www.tessaro.app/index.htm"},
      {1, 1011, 11, "https://www.tessaro.app/cgi-bin/bbs/YaBB.pl"},
  };
  for (const Cas& c : cas) {
    gAdresses.clear();
    LangueProgramme = c.langue;
    ChoixMenu(Paire(c.menu, c.item));
    // Fatal on purpose: gAdresses[0] below must not be read when no address was noted.
    ASSERT_EQ(gAdresses.size(), 1u) << c.menu << "/" << c.item;
    EXPECT_EQ(gAdresses[0], c.adresse);
  }
  SetAdressesSiteWeb("https://mirror.test/", nullptr);
  gAdresses.clear();
  CommandeMenuInternet(2);
  EXPECT_EQ(gAdresses, std::vector<std::string>{"https://mirror.test/index.htm"});
}

TEST_F(MenusReglages, HelpLineTwiceClosesAndReopensAndSavesEachTime) {
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  InstalleRappelsReglages();
  InitReglagesGeneraux(1);
  // Starts from an open help line, so the first menu choice has to close it and the second to
  // reopen it.
  ReglagesGeneraux().IsLigneAide = 1;
  EnregistrePalettes();
  OuvrePaletteId(6007);
  ASSERT_TRUE(GetPaletteOuverte(6007, 0)) << "the help palette's window from its template";
  const std::string cfg = utilisateur.Fichier("GENERAL.CFG");
  ChoixMenu(Paire(1011, 5));
  EXPECT_FALSE(GetPaletteOuverte(6007, 0));
  EXPECT_EQ(ReglagesGeneraux().IsLigneAide, 0);
  EXPECT_FALSE(IsItemChecked(GetMenuHandle(1011), 5));
  // Read before the second choice, which saves over the same file.
  const std::string ferme = testsupport::ReadFileText(cfg);
  ChoixMenu(Paire(1011, 5));
  EXPECT_TRUE(GetPaletteOuverte(6007, 0));
  EXPECT_EQ(ReglagesGeneraux().IsLigneAide, 1);
  EXPECT_TRUE(IsItemChecked(GetMenuHandle(1011), 5));
  const std::string ouvert = testsupport::ReadFileText(cfg);
  EXPECT_NE(ferme.find("IsLigneAide"), std::string::npos);
  EXPECT_NE(ferme, ouvert);
  // The live setting is 1 at this point, so loading the closed text must turn it to 0 and loading
  // the open text must bring it back to 1. Each load therefore has a visible effect.
  EXPECT_TRUE(LitTexteReglagesGeneraux(ferme.data(), ferme.size()));
  EXPECT_EQ(ReglagesGeneraux().IsLigneAide, 0);
  EXPECT_TRUE(LitTexteReglagesGeneraux(ouvert.data(), ouvert.size()));
  EXPECT_EQ(ReglagesGeneraux().IsLigneAide, 1);
  InstalleRappelsPreferences(RappelsPreferences{});
  GetPaletteOuverte(6007, 1);
  utilisateur.Retire();
}

EtatMenus gPendant;
int gDialogues = 0;
// Runs in place of the configuration dialog, so the snapshot shows the menus as they stand while a
// dialog is up.
void NoteMenusPendant(int16_t) {
  SauveEtatMenus(&gPendant);
  gDialogues++;
}

TEST_F(MenusReglages, AConfigurationDialogRunsWithItsMenuDisabledAndLeavesTheMenusAsBefore) {
  // One whole menu and one single item are disabled first, so a command that simply enabled
  // everything afterwards would fail the comparison.
  DisableMenuItem(GetMenuHandle(1012), 0);
  DisableMenuItem(GetMenuHandle(1001), 4);
  EtatMenus avant;
  SauveEtatMenus(&avant);
  SetDialogueConfiguration(NoteMenusPendant);
  for (int16_t item : {1, 3, 4, 6, 7, 8}) {
    gDialogues = 0;
    CommandeMenuConfiguration(item);
    ASSERT_EQ(gDialogues, 1) << item;
    EXPECT_EQ(gPendant.masques[9] & 1u, 0u) << item;  // 1009 as a whole
    // Setting bit 0 again must give the earlier mask, so no other bit of this menu moved: a mask
    // of 0x1F would read 0x1E during the dialog.
    EXPECT_EQ(gPendant.masques[9] | 1u, avant.masques[9]) << item;
    EtatMenus apres;
    SauveEtatMenus(&apres);
    for (int i = 0; i < kNbMenusPrincipaux; i++) EXPECT_EQ(apres.masques[i], avant.masques[i]) << item << " " << i;
  }
  // Item 2 does not go through the dialog hook, hence its absence from the loop.
  gDialogues = 0;
  CommandeMenuConfiguration(2);
  EXPECT_EQ(gDialogues, 0);
  SetDialogueConfiguration(nullptr);
  CommandeMenuConfiguration(3);  // the program's own: the script item
}

TEST_F(MenusReglages, AFailedAccountQueryWarnsAndPublishesNothing) {
  LangueProgramme = 1;
  // Warnings are compared with this starting count, since the counter may already hold some from
  // earlier.
  const int32_t avant = GetNbAvertissements();
  CommandeMenuInternet(14);  // no user name: no query
  EXPECT_EQ(GetNbAvertissements(), avant);
  // With a name set but no query function installed, the command counts as failed and warns once.
  SetNomUtilisateurEspace("anna");
  CommandeMenuInternet(14);
  ASSERT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(), GetChaineMessage(kMessageCompteEspace));
  EXPECT_NE(std::string(GetDernierAvertissement()).find("account"), std::string::npos);
  // Static so that the lambda can use it without a capture; only a captureless lambda converts to
  // a plain function pointer.
  static std::string demande;
  SetRequeteCompteEspace([](const char* nom) {
    demande = nom;
    return true;
  });
  CommandeMenuInternet(14);
  EXPECT_EQ(demande, "anna");
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  SetRequeteCompteEspace(nullptr);
}

int gDialoguesCourrier = 0;
// Counts only dialogs whose context carries id 1117, so another dialog opening instead would not
// satisfy the test. It answers 2 where Accepte answers 1.
int16_t AnnuleCourrier(DialogPtr d, void*) {
  const ContexteDialogue* ctx = static_cast<const ContexteDialogue*>(IxelGetWRefCon(&d->window));
  if (ctx != nullptr && ctx->dialogId == 1117) gDialoguesCourrier++;
  return 2;
}

TEST_F(MenusReglages, TheSupportItemsOpenTheMailDialog) {
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  SetDialogScript(AnnuleCourrier, nullptr);
  // The same dialog is reachable from two menus; the counter restarts for each, so both must open
  // it exactly once.
  for (int32_t choix : {Paire(142, 7), Paire(1011, 12)}) {
    gDialoguesCourrier = 0;
    ChoixMenu(choix);
    EXPECT_EQ(gDialoguesCourrier, 1) << choix;
  }
  SetDialogScript(Accepte, nullptr);
  utilisateur.Retire();
}

}  // namespace menus_reglages_test
