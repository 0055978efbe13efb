// Help pages: the page folder of each language, the warning for a page that cannot be
// shown, and the help button of the dialogs that have a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/DialoguesApplication.h"
#include "app/shell/PagesAide.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "formats/export/PageImprimable.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "tests/engine/paths/FolderFixture.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// URLs passed to the test opener, in call order. The list is shared by every test of the fixture,
// so SetUp empties it, and a test that opens several pages either clears it between them or checks
// the running count.
std::vector<std::string> gPagesOuvertes;
bool gOuvreurRefuse = false;

// Stores the URL before answering, so a page the opener refuses is in the list too. Only the
// return value follows gOuvreurRefuse.
bool OuvreurPages(const char* url) {
  gPagesOuvertes.push_back(url);
  return !gOuvreurRefuse;
}

// Sets the global LangueProgramme for one scope. The member initializer saves the old value before
// the constructor body overwrites it, and the destructor restores it even when an ASSERT leaves
// the test early. Instances nest: language 8 inside a scope of 1 goes back to 1.
struct LangueAide {
  int16_t avant = LangueProgramme;
  explicit LangueAide(int16_t n) { LangueProgramme = n; }
  ~LangueAide() { LangueProgramme = avant; }
};

// Builds an installed docs folder with two pages in each of two languages, then works out where
// the preferences copy will be, because expected paths are compared as whole strings. The opener
// and the warning log are global, so they are reset on both sides of a test.
class PagesAide : public dialogtest::FakeInstall {
 protected:
  RessourcesApplication res;
  std::string docs;  // the pages are opened from their copy in the preferences folder
  std::string installed;
  void SetUp() override {
    FakeInstall::SetUp();
    // The installed pages, as opposed to the copy under docs. The last two tests change this
    // folder after Start and expect the next opening to take the change into account.
    installed = dir.MakeFolder("app/docs");
    for (const char* langue : {"English", "Francais"}) {
      dir.MakeFolder(std::string("app/docs/") + langue);
      for (const char* page : {"index.htm", "notevalues.htm"})
        testsupport::WriteFileText(installed + "/" + langue + "/" + page, "<html></html>");
    }
    ASSERT_EQ(Start(), kDossiersOK);
    PushPath("test");
    // The preferences path is read by going there and asking for the current folder. PushPath and
    // PopPath with the same tag put the former folder back.
    ASSERT_EQ(VaDossierPreferences(), 0);
    docs = dialogtest::CurrentFolder();
    PopPath("test");
    // Dropping a final separator keeps "/docs" from producing a double slash, which would break
    // the exact comparisons. The empty test comes first because back() on an empty string is
    // undefined.
    if (!docs.empty() && docs.back() == '/') docs.pop_back();
    docs += "/docs";
    gPagesOuvertes.clear();
    gOuvreurRefuse = false;
    SetOpenURLHandler(OuvreurPages);
    ResetServicesDialogues();
  }
  void TearDown() override {
    SetOpenURLHandler(nullptr);
    ResetServicesDialogues();
    FakeInstall::TearDown();
  }
};

TEST_F(PagesAide, EachLanguageTakesThePagesOfItsFolder) {
  struct Cas {
    int16_t langue;
    const char* dossier;
  } const cas[] = {{1, "English"}, {0, "Francais"}, {5, "English"}, {8, "Francais"}};
  for (const Cas& c : cas) {
    LangueAide langue(c.langue);
    gPagesOuvertes.clear();
    // A null page name asks for the index of the current language, as the expected URL shows.
    EXPECT_TRUE(OuvrePageAide(nullptr)) << c.langue;
    ASSERT_EQ(gPagesOuvertes.size(), 1u) << c.langue;
    EXPECT_EQ(gPagesOuvertes[0], docs + "/" + c.dossier + "/index.htm") << c.langue;
  }
  EXPECT_EQ(GetNbAvertissements(), 0);
}

TEST_F(PagesAide, APageThatCannotBeOpenedIsNamedInTheWarningAsText) {
  LangueAide langue(1);
  // The name holds printf conversions on purpose. If it were used as a format, %s would read a
  // missing argument and %n would write through one; the warning must show both unchanged.
  EXPECT_FALSE(OuvrePageAide("absent %s%n.htm"));
  EXPECT_TRUE(gPagesOuvertes.empty());
  EXPECT_EQ(GetDernierAvertissement(), "Can't open file '" + docs + "/English/absent %s%n.htm'");
  // The opener itself refusing gives the same warning.
  gOuvreurRefuse = true;
  // This page exists, so the refusal by the opener is the only cause of failure.
  EXPECT_FALSE(OuvrePageAide("index.htm"));
  EXPECT_EQ(GetDernierAvertissement(), "Can't open file '" + docs + "/English/index.htm'");
  // One warning for each of the two failed openings, counted from the reset in SetUp.
  EXPECT_EQ(GetNbAvertissements(), 2);
}

TEST_F(PagesAide, AFolderPathEndingWithTheSeparatorIsNotDoubled) {
  // Language 2 has no folder of its own: the relative part starts with the separator.
  char chemin[kTailleCheminAide];
  CheminPageAide(2, "index.htm", chemin);
  EXPECT_EQ(std::string(chemin), docs + "/index.htm");
  CheminPageAide(1, "index.htm", chemin);
  EXPECT_EQ(std::string(chemin), docs + "/English/index.htm");
}

TEST_F(PagesAide, OnlyADialogWithAPageHasAHelpButtonWhichOpensIt) {
  LangueAide langue(1);
  ContexteDialogue avec{}, sans{};
  ASSERT_NE(OuvreDialogOnFrontWindow(nullptr, 1020, 1, 0, 0, 1, &avec), nullptr);
  EXPECT_EQ(avec.hasHelpPage, 1);
  EXPECT_STREQ(avec.helpPage, "notevalues.htm");
  // The button is a square of 21 pixels, 4 pixels from the edges: 25 - 4 = 21 both across and
  // down. It is measured from the dialog's own port, in the bottom-left corner for language 1.
  const Rect port = avec.dialog->window.port.portRect;
  const Rect bouton = RectBoutonAideDialogue(&avec);
  EXPECT_EQ(bouton.left, port.left + 4);
  EXPECT_EQ(bouton.right, port.left + 25);
  EXPECT_EQ(bouton.top, port.bottom - 25);
  EXPECT_EQ(bouton.bottom, port.bottom - 4);
  // Point takes the vertical value first. This one is two pixels above the button and on its left
  // edge, so only the height puts it outside.
  EXPECT_FALSE(ClicBoutonAideDialogue(&avec, Point{static_cast<int16_t>(bouton.top - 2), bouton.left}));
  EXPECT_TRUE(gPagesOuvertes.empty());
  EXPECT_TRUE(ClicBoutonAideDialogue(&avec, Point{static_cast<int16_t>(bouton.top + 10), static_cast<int16_t>(bouton.left + 10)}));
  ASSERT_EQ(gPagesOuvertes.size(), 1u);
  EXPECT_EQ(gPagesOuvertes[0], docs + "/English/notevalues.htm");
  {
    // Right to left: the bottom-right corner, and the French folder.
    LangueAide arabe(8);
    // The dialog stays open while the language changes, so this shows that the rectangle is worked
    // out at each call and not kept from the opening.
    const Rect droite = RectBoutonAideDialogue(&avec);
    EXPECT_EQ(droite.right, port.right - 4);
    EXPECT_EQ(droite.left, port.right - 25);
    EXPECT_TRUE(ClicBoutonAideDialogue(&avec, Point{static_cast<int16_t>(droite.top + 10), static_cast<int16_t>(droite.left + 10)}));
    EXPECT_EQ(gPagesOuvertes.back(), docs + "/Francais/notevalues.htm");
  }
  FermeDialog(&avec);
  // The password dialog has no page: no button, and clicks there are ignored.
  ASSERT_NE(OuvreDialogOnFrontWindow(nullptr, 1093, 1, 0, 0, 1, &sans), nullptr);
  EXPECT_EQ(sans.hasHelpPage, 0);
  const Rect ici = RectBoutonAideDialogue(&sans);
  // The point is inside the rectangle returned for this dialog, so the refusal comes from the lack
  // of a page and not from the position.
  EXPECT_FALSE(ClicBoutonAideDialogue(&sans, Point{static_cast<int16_t>(ici.top + 10), static_cast<int16_t>(ici.left + 10)}));
  FermeDialog(&sans);
  // Still the two pages opened from the first dialog, one per language.
  EXPECT_EQ(gPagesOuvertes.size(), 2u);
  // Empties the event queue so that nothing left by the two dialogs reaches a later test.
  FlushEvents(everyEvent, 0);
}

TEST_F(PagesAide, AMissingIndexGivesItsAlert) {
  LangueAide langue(1);
  ASSERT_EQ(std::remove((installed + "/English/index.htm").c_str()), 0);
  EXPECT_FALSE(OuvreIndexAide());
  EXPECT_STREQ(GetDernierAvertissement(), GetChaineMessage(kMessageIndexAideIntrouvable));
}

// The copy's pages are cut from the installed printable.htm into the template.
TEST_F(PagesAide, TheIndexOpenedIsCutFromThePrintableManual) {
  LangueAide langue(1);
  dir.MakeFolder("app/docs/templates");
  testsupport::WriteFileText(installed + "/templates/template.htm", "<html><body>$$MENU$$ $$CONTENT$$</body></html>");
  testsupport::WriteFileText(installed + "/English/printable.htm",
                             "<!--|summary.txt|S|--><!--\nHome (L=index.htm)\n--><!--ENDPAGE-->"
                             "<!--|STARTPAGE|index.htm|Home|--><p>cut page</p><!--ENDPAGE-->");
  // Removes the stub index written by SetUp, so the text found below can only come from
  // printable.htm.
  ASSERT_EQ(std::remove((installed + "/English/index.htm").c_str()), 0);
  // The hooks are copied whole and one entry is replaced, which leaves the others working. They
  // are put back before the ASSERT, since a failed ASSERT would return and leave the changed set
  // installed.
  const IxelAppHooks avant = IxelHooks();
  IxelAppHooks hooks = avant;
  hooks.fillPrintablePage = FillPrintablePage;  // as the shell installs it
  InstallIxelHooks(hooks);
  EXPECT_TRUE(OuvreIndexAide());
  InstallIxelHooks(avant);
  ASSERT_EQ(gPagesOuvertes.size(), 1u);
  EXPECT_EQ(gPagesOuvertes[0], docs + "/English/index.htm");
  // Read from the preferences copy, where the cut page is written, and not from the installed
  // folder.
  const std::string page = testsupport::ReadFileText(docs + "/English/index.htm");
  EXPECT_NE(page.find("<p>cut page</p>"), std::string::npos) << page;
  EXPECT_NE(page.find("color:#800;'>Home</span>"), std::string::npos) << page;
}

}  // namespace
