// The help search without its window: the words of the query, the matching of one word,
// the windows of all words, the row limit and search.cfg.
#include <gtest/gtest.h>

#include <string>

#include "app/shell/Menus.h"
#include "app/shell/RechercheAide.h"
#include "player/FenetreTutoriels.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/files/IxelOpenURL.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/utils/FichiersTemporaires.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "tests/engine/paths/FolderFixture.h"

namespace {

// At namespace scope, like the list below, because the handlers that fill them are lambdas without
// captures. They outlive a test, so the one that uses them clears them first.
std::vector<std::string> gOuvertsRecherche;
std::vector<int32_t> gChoixRecherche;

// Runs the help search on index text made by each test. The options, query and rows are state
// shared by the whole process, so they are reset before and after each test.
class RechercheAide : public dialogtest::FakeInstall {
 protected:
  RessourcesApplication res;
  void SetUp() override {
    FakeInstall::SetUp();
    ASSERT_EQ(Start(), kDossiersOK);
    ResetRechercheAide();
  }
  void TearDown() override {
    ResetRechercheAide();
    FakeInstall::TearDown();
  }
  // Makes the text the index searched and runs the query to the end of it.
  static int32_t Cherche(const std::string& index, const char* query) {
    const int16_t slot = CreeFichierTemporaire("Test", 0);
    EXPECT_NE(slot, 0);
    // The index ends with a NUL that is counted in the size given to the search.
    const std::string texte = index + '\0';
    EcritFichierTemporaire(texte.data(), 1, static_cast<int32_t>(texte.size()), slot);
    InstalleIndexRechercheAide(slot, static_cast<int32_t>(texte.size()));
    // The index must be in place and the query set before the restart, which begins the reading
    // again from the start.
    SetRequeteRechercheAide(query);
    RedemarreRechercheAide();
    int tours = 0;
    // Each call advances the search by one step and returns false at the end. Null arguments mean
    // no window to draw in. The cap of 100000 steps keeps a search that never ends from blocking
    // the test run.
    while (ChercheEntreeSuivante(nullptr, nullptr) && ++tours < 100000) {
    }
    return NbLignesRechercheAide();
  }
  // A reference to the live options, so a test changes the settings by assignment. They must be
  // set before Cherche, which runs the whole search.
  static OptionsRechercheAide& Options() { return *GetOptionsRechercheAide(); }
};

TEST_F(RechercheAide, OneWordInAText) {
  struct Cas {
    bool entiers;
    const char* texte;
    const char* mot;
    int32_t position;
  } const cas[] = {
      {false, "\x83" "criture", "ecrit", 0},  // accents and case folded
      {false, "La Note", "note", 3},
      {false, "aaab", "aab", -1},  // the scan goes on two characters after the failed candidate
      {false, "xaab", "aab", 1},
      {false, "abc", "a", -1},
      {true, "notes", "note", -1},
      {true, "some notes, a NOTE.", "note", 14},
      {true, "\x83" "criture", "ecriture", -1},  // whole words fold letter case only
  };
  // Positions are byte offsets, with -1 for no match. In "some notes, a NOTE." the candidate at 5
  // is followed by an s and rejected, so the whole word is found at 14. A query of one letter
  // gives no match although the text begins with it.
  for (const Cas& c : cas) {
    Options().rechercheMotEntiers = c.entiers ? 1 : 0;
    EXPECT_EQ(TrouveMotDansTexte(c.texte, c.mot), c.position) << c.texte << " / " << c.mot;
  }
}

TEST_F(RechercheAide, ShortWordsAreNotSearchedAndCaseAloneDoesNotRestart) {
  Options().dansDocumentation = 0;
  // The text contains all three words, so the empty result comes from their length and not from
  // their absence.
  EXPECT_EQ(Cherche("{N}{Tt}to be or not to be{E}\r", "to be or"), 0);
  // Returns whether the query differs from the last one, ignoring case: "ALPHA" after "alpha" is
  // the same query, while one more letter makes a new one.
  EXPECT_TRUE(SetRequeteRechercheAide("alpha"));
  EXPECT_FALSE(SetRequeteRechercheAide("ALPHA"));
  EXPECT_TRUE(SetRequeteRechercheAide("ALPHAS"));
}

TEST_F(RechercheAide, AllWordsMustStandWithinOneWindow) {
  Options().dansDocumentation = 0;
  // "alpha" is 5 characters, then 374 fillers and a blank: beta stands at 5 + 374 + 1 = 380.
  const std::string pres = "alpha" + std::string(374, 'x') + " beta";     // beta 380 after alpha
  const std::string loin = "alpha" + std::string(994, 'x') + " beta";     // 1000 after
  EXPECT_EQ(Cherche("{N}{TNear}" + pres + "{E}\r", "alpha beta"), 1);
  EXPECT_STREQ(ColonneRechercheAide(0, 0), "Near");
  EXPECT_EQ(Cherche("{N}{TFar}" + loin + "{E}\r", "alpha beta"), 0);
  // With the option off a single word is enough, so alpha and beta, too far apart to share a
  // window, give a row each.
  Options().rechercheEt = 0;
  EXPECT_EQ(Cherche("{N}{TFar}" + loin + "{E}\r", "alpha beta"), 2);  // a row per hit window
}

TEST_F(RechercheAide, RowsKeepTheirPageAndTheManualGivesOneRowPerPage) {
  Options().dansDocumentation = 1;
  Options().unResultatParPage = 1;
  const std::string index =
      "{TFirst}{Npage1.htm}Some text. The tempo of a score.{E}{TFirst again}{Npage1.htm}A tempo mark.{E}"
      "{TSecond}{Npage2.htm}No match here.{E}{TThird}{Npage3.htm}Tempo_marks and more.{E}";
  // Page1 matches twice but gives one row, page2 has no match and page3 gives the second row. With
  // the option off, the second entry of page1 counts too, hence 3 at the end.
  ASSERT_EQ(Cherche(index, "tempo"), 2);
  EXPECT_STREQ(ColonneRechercheAide(0, 1), "page1.htm");
  EXPECT_STREQ(ColonneRechercheAide(1, 0), "Third");
  // The excerpt starts after the full stop before the hit; '_' reads as a blank.
  EXPECT_EQ(ExtraitRechercheAide(0), " The tempo of a score.");
  // No full stop comes before this hit, so the excerpt starts at the beginning of the text.
  EXPECT_EQ(ExtraitRechercheAide(1), "Tempo marks and more.");
  Options().unResultatParPage = 0;
  EXPECT_EQ(Cherche(index, "tempo"), 3);
}

TEST_F(RechercheAide, TheListStopsAtFiveHundredRows) {
  // Rows are added directly, without a search. The count is shown as a plain number up to 498 and
  // as ">499" once there are 499.
  for (int i = 0; i < 498; ++i) AjouteLigneRechercheAide("row", "p.htm");
  EXPECT_STREQ(CompteRechercheAide(), "498");
  AjouteLigneRechercheAide("row", "p.htm");
  EXPECT_STREQ(CompteRechercheAide(), ">499");
  AjouteLigneRechercheAide("row", "p.htm");
  // Comparing the characters read shows that a full list stops the search before it reads further,
  // not after one more entry.
  const int32_t lus = CaracteresLusRechercheAide();
  EXPECT_FALSE(ChercheEntreeSuivante(nullptr, nullptr));
  EXPECT_EQ(CaracteresLusRechercheAide(), lus);
  EXPECT_EQ(NbLignesRechercheAide(), 500);
}

TEST_F(RechercheAide, SearchCfgKeepsTheDefaultsWhenMissingOrOffScreen) {
  LitRechercheCfg();
  const OptionsRechercheAide defaut{1, 1, 0, 1};
  EXPECT_EQ(Options().dansDocumentation, defaut.dansDocumentation);
  EXPECT_EQ(Options().rechercheEt, defaut.rechercheEt);
  EXPECT_EQ(Options().rechercheMotEntiers, defaut.rechercheMotEntiers);
  EXPECT_EQ(Options().unResultatParPage, defaut.unResultatParPage);
  // Without a saved file the window area is not valid, so it cannot be used as a position as it
  // stands.
  EXPECT_FALSE(AireRechercheAideValide(GetAireRechercheAide()));
  // Written and read back.
  Options() = OptionsRechercheAide{0, 0, 1, 0};
  *GetAireRechercheAide() = Rect{100, 120, 560, 640};
  // The options just set are the opposite of each default, so none of the values read back can be
  // mistaken for a default.
  EcritRechercheCfg();
  // Clears the values in memory, so that what follows can only come from the file.
  ResetRechercheAide();
  LitRechercheCfg();
  EXPECT_EQ(Options().dansDocumentation, 0);
  EXPECT_EQ(Options().rechercheEt, 0);
  EXPECT_EQ(Options().rechercheMotEntiers, 1);
  EXPECT_EQ(Options().unResultatParPage, 0);
  EXPECT_EQ(GetAireRechercheAide()->left, 120);
  EXPECT_EQ(GetAireRechercheAide()->bottom, 560);
  EXPECT_TRUE(AireRechercheAideValide(GetAireRechercheAide()));
  // Rect takes top, left, bottom, right: this one has a proper size but is wholly off screen. The
  // next is on screen but has no height, since top and bottom are both 100.
  const Rect dehors{-3000, -3000, -2600, -2500};
  EXPECT_FALSE(AireRechercheAideValide(&dehors));
  const Rect vide{100, 100, 100, 300};
  EXPECT_FALSE(AireRechercheAideValide(&vide));
}

TEST_F(RechercheAide, OpenShowsThePageAtItsAnchorAndShowRunsTheCommand) {
  const int16_t avant = LangueProgramme;
  LangueProgramme = 1;
  dir.MakeFolder("app/docs");
  dir.MakeFolder("app/docs/English");
  testsupport::WriteFileText(app + "/docs/English/page.htm", "<html></html>");
  // The docs folder was added after the Start in SetUp, so the known folders are forgotten and
  // looked up again.
  OublieDossiersInstallation();
  ASSERT_EQ(Start(), kDossiersOK);
  SetOpenURLHandler([](const char* url) {
    gOuvertsRecherche.push_back(url);
    return true;
  });
  InstalleRappelMenu([](int32_t choice) { gChoixRecherche.push_back(choice); });
  gOuvertsRecherche.clear();
  gChoixRecherche.clear();
  Options().dansDocumentation = 0;
  // The number after A packs two values, 1011 in the high 16 bits and 2 in the low ones. It must
  // reach the menu callback unchanged, without the words that follow it in the entry.
  const std::string index = "{Npage.htm}{Mpart}{A" + std::to_string(1011 * 65536 + 2) +
                            " Main_tab 1127 8 0 0}{TFind>Whole words}Whole words{E}\r"
                            "{Ntour.vot}{A-9999}{TTour}Whole tour{E}\r";
  ASSERT_EQ(Cherche(index, "whole"), 2);
  // Opening and showing both act on the selected row, so the selection comes first.
  SelectLigneRechercheAide(0);
  OuvreResultatAide();
  ASSERT_EQ(gOuvertsRecherche.size(), 1u);
  // Opened from the manual's copy in the preferences folder.
  PushPath("test");
  ASSERT_EQ(VaDossierPreferences(), 0);
  std::string copie = dialogtest::CurrentFolder();
  PopPath("test");
  if (!copie.empty() && copie.back() == '/') copie.pop_back();
  // The page comes from the N field, and the M field becomes the anchor after the #.
  EXPECT_EQ(gOuvertsRecherche[0], copie + "/docs/English/page.htm#part");
  MontreElementAide();
  EXPECT_EQ(gChoixRecherche, std::vector<int32_t>{1011 * 65536 + 2});
  // A tutorial row opens no page and runs no command: the tutorials window takes it.
  SelectLigneRechercheAide(1);
  OuvreResultatAide();
  MontreElementAide();
  // The lists are not cleared after row 0, so a count still at 1 means that row 1 added nothing.
  EXPECT_EQ(gOuvertsRecherche.size(), 1u);
  EXPECT_EQ(gChoixRecherche.size(), 1u);
  FermeFenetreTutoriels();
  // The opener, the menu callback and the language are global and TearDown does not restore them,
  // so the test does it here.
  SetOpenURLHandler(nullptr);
  InstalleRappelMenu(nullptr);
  LangueProgramme = avant;
}

}  // namespace
