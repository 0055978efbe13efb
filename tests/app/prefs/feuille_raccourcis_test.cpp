// The shortcut listings: the help-search section and the printed sheet's pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/prefs/RaccourcisClavier.h"
#include "dialogs/printing/Impression.h"
#include "engine/paths/FolderFixture.h"
#include "engine/score/ReglagesPage.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/EnregistrementEps.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/ScoreHelpers.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Feeds small text tables of key entries to the shortcut reader, then checks what comes out in
// three forms: the help-search text in a handle, the drawing log of the sheet's pages, and the
// PostScript of a print run. The loaded shortcuts are shared by the whole process, so the fixture
// resets them after a test. Page numbers and page counts travel in one return value: a positive
// answer is the next page, a negative one the total.
std::string EntreeFeuille(const std::string& premiere, int modifiers, int clavier) {
  return "\tToucheDebut\n\t\t" + premiere + "\n\t\tModifiers " + std::to_string(modifiers) +
         "\n\t\tMidi 0\n\t\tClavier " + std::to_string(clavier) + "\n\tToucheFin\n";
}

// The reader's result is not checked here, so a table it cannot read shows only in the
// expectations that follow.
void TableFeuille(const std::string& entrees) {
  const std::string t = "DebutClavier_V_6.1\n" + entrees + "FinClavier\n";
  LitTexteRaccourcis(t.data(), t.size());
}

// The search restarts one character after a hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Occurrences(const std::string& texte, const std::string& mot) {
  size_t n = 0;
  for (size_t at = texte.find(mot); at != std::string::npos; at = texte.find(mot, at + 1)) ++n;
  return n;
}

class FeuilleRaccourcis : public ::testing::Test {
 protected:
  // TearDown runs before the members are destroyed, so the reset happens while the resources are
  // still open.
  void TearDown() override { ResetRaccourcisClavier(); }
  RessourcesApplication res;
};

TEST_F(FeuilleRaccourcis, HelpSectionListsEveryCommandWithItsKeyOrTheNoKeyText) {
  // The modifiers value 0x300 is expected back as the text "Ctrl+Shift+" in front of the key's
  // name.
  TableFeuille(EntreeFeuille("Commande \"Undo\"", 0x300, 6) + EntreeFeuille("Note 60", 0, 8));
  int16_t n = 0;
  ListeCommandesRaccourcis(&n);
  ASSERT_GT(n, 10);
  char nom[256], touche[64];
  NomCommandeTouche(-988, nom, touche);
  EXPECT_STREQ(nom, "Undo");
  EXPECT_EQ(std::string(touche).rfind("Ctrl+Shift+", 0), 0u) << touche;
  // The prefix alone would satisfy the check above; the greater length shows that a key name
  // follows it.
  EXPECT_GT(std::strlen(touche), std::strlen("Ctrl+Shift+"));
  Handle h = IxelNewHandle(0, FourCC("aide"));
  DecritRaccourcis(h, "Key", "No key");
  // The handle's bytes are taken with their size, not as a terminated string, and copied before
  // the handle is disposed of.
  const std::string texte(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  EXPECT_EQ(texte.rfind("{N}{A-9998}", 0), 0u);
  // The 19 section titles give no item: each heads the items after it.
  EXPECT_EQ(Occurrences(texte, "{A-9998}"), static_cast<size_t>(n - 19));
  EXPECT_NE(texte.find("{A-9998}{TUndo}Editing\r\"Undo\"\rKey: '" + std::string(touche) + "'{E}"), std::string::npos);
  EXPECT_NE(texte.find("{A-9998}{TCopy}Editing\r\"Copy\"\rNo key{E}"), std::string::npos);
  EXPECT_NE(texte.find("{A-9998}{TNew score}Files\r"), std::string::npos);
  // An item with a key ends in a quote before {E}, one without ends in the no-key text, so this
  // counts the commands that have a key.
  EXPECT_EQ(Occurrences(texte, "'{E}"), 1u);  // the note is no command of the list
}

TEST_F(FeuilleRaccourcis, TheSheetFillsTwoColumnsThenMorePages) {
  testsupport::CurrentDrawingPort port(600, 800);
  // Rect runs top, left, bottom, right: a sheet 400 high and 300 wide, small enough that 72 notes
  // do not fit on one page.
  const InfoPapier papier{0, 72, 72, Rect{0, 0, 400, 300}};
  PageSetup* setup = GetPageSetupRaccourcis(nullptr, 1);
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->kind, 5u);
  // No key at all: the title alone, on one page.
  TableFeuille("");
  // Page 9999 lies past the end of the sheet, so the call only measures it: the answer is minus
  // the number of pages, here -1.
  EXPECT_EQ(DessinePageRaccourcis(nullptr, setup, nullptr, 9999, 9999, 0, &papier), -1);
  IxelDrawLogClear();
  EXPECT_EQ(DessinePageRaccourcis(nullptr, setup, nullptr, 1, 1, 1, &papier), -1);
  EXPECT_NE(std::string(IxelDrawLogText()).find("\"Keyboard shortcuts\""), std::string::npos) << IxelDrawLogText();
  // Many pitches with keys: the lines run over several pages, each page answers the next.
  std::string entrees;
  // Pitches 24 to 95 give 72 entries. The key codes wrap after 40, so pitch 24 and pitch 64 both
  // use code 25 and share a key.
  for (int p = 24; p < 96; ++p) entrees += EntreeFeuille("Note " + std::to_string(p), 0, 1 + p % 40);
  TableFeuille(entrees);
  const int32_t total = -DessinePageRaccourcis(nullptr, setup, nullptr, 9999, 9999, 0, &papier);
  ASSERT_GT(total, 1);
  for (int16_t page = 1; page <= total; ++page) {
    IxelDrawLogClear();
    // With three pages the answers would be 2, 3 and then -3: the last page returns the negated
    // total instead of a next page.
    EXPECT_EQ(DessinePageRaccourcis(nullptr, setup, nullptr, page, page, static_cast<int16_t>(total), &papier),
              page < total ? page + 1 : -total);
    EXPECT_EQ(std::string(IxelDrawLogText()).find("Keyboard shortcuts") != std::string::npos, page == 1);
  }
  // The sheet goes through the print path with no document.
  Handle ps = PagesEnPostScript(nullptr, DessinePageRaccourcis, GetPageSetupRaccourcis, &papier);
  ASSERT_NE(ps, nullptr);
  const std::string texte(*ps, static_cast<size_t>(IxelGetHandleSize(ps)));
  IxelDisposeHandle(ps);
  // The colon and space keep a "%%Pages:" line out of the count.
  EXPECT_EQ(Occurrences(texte, "%%Page: "), static_cast<size_t>(total));
}

// Without the preview first, printing the sheet asks for its page options (dialog 1042):
// Cancel prints nothing, OK prints the sheet into the file.
TEST_F(FeuilleRaccourcis, ThePageOptionsAreAskedBeforePrintingAndCancelPrintsNothing) {
  testsupport::TempFolder dossier;
  testsupport::InstalleEnregistrementEps(dossier.path, "raccourcis.eps");
  EnregistrementImpression* r = GetEnregistrementImpression();
  r->info.resolutionH = r->info.resolutionV = 72;
  r->info.paper = Rect{0, 0, 806, 559};
  r->destination.printToFile = 1;
  // The setting is global, so its value is kept and put back at the end. The checks in between are
  // EXPECTs, which do not leave the test, so the restoring lines are reached.
  const uint8_t apercu = ReglagesGeneraux().ModeAppercu;
  ReglagesGeneraux().ModeAppercu = 0;
  testsupport::CurrentDrawingPort port(400, 400);
  TableFeuille(EntreeFeuille("Note 60", 0, 5));
  const std::string eps = dossier.File("raccourcis.eps");
  std::vector<std::string> vus;
  // The titles pile up over both runs, which is why the second comparison expects two of them.
  auto note = [&](DialogPtr d) { vus.push_back(d->window.title); };
  testsupport::ScriptDialogue annule{{testsupport::PasDialogue{2, note}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  EXPECT_FALSE(ImprimeRaccourcis());
  EXPECT_EQ(vus, std::vector<std::string>{"Page setup"});
  EXPECT_TRUE(testsupport::ReadFileText(eps).empty());
  testsupport::ScriptDialogue accepte{{testsupport::PasDialogue{1, note}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &accepte);
  EXPECT_TRUE(ImprimeRaccourcis());
  EXPECT_EQ(vus, (std::vector<std::string>{"Page setup", "Page setup"}));
  EXPECT_EQ(Occurrences(testsupport::ReadFileText(eps), "%%Page: "), 1u);
  // The scripts are locals of this test and the dialog code holds a pointer to one, so it is
  // cleared before they go out of scope.
  SetDialogScript(nullptr, nullptr);
  ReglagesGeneraux().ModeAppercu = apercu;
  testsupport::RetireEnregistrementEps();
}

}  // namespace
