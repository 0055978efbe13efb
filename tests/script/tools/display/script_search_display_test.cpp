// The search dialog's options and buttons, replace one and replace next, the search over every
// open window, and Escape held during a long search.
#include "script/tools/ScriptSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "script/MenusScripts.h"
#include "script/tools/ScriptWindows.h"
#include "support/CouchesHooks.h"
#include "support/Display.h"
#include "support/DossierUtilisateur.h"
#include "support/ScoreHelpers.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Each turn of the dialog's loop runs the next step on the dialog and answers its item.
std::vector<std::function<int16_t(DialogPtr)>> gSteps;
// Index of the next step in gSteps. A test that gives a new list must set it back to 0: left at 4
// with a list of one step, ScriptedTurn would answer 2 at once and the new step would never run.
size_t gStep = 0;
int gDialogs = 0;

// Stands in for the service that opens dialogs. It opens the real one and counts it, which lets a
// test see whether a search brought its dialog back.
DialogPtr CountedOpen(int16_t id) {
  ++gDialogs;
  return GetNewDialog(id, nullptr, kInFront);
}
// Replaces the modal loop's wait for the user. When the steps run out it answers 2, the Cancel
// item, so a dialog that comes back unexpectedly is closed instead of looping for ever.
int16_t ScriptedTurn(DialogPtr d) { return gStep < gSteps.size() ? gSteps[gStep++](d) : 2; }

// A step that touches nothing in the dialog and reports the item as clicked.
std::function<int16_t(DialogPtr)> Click(int16_t item) {
  return [item](DialogPtr) { return item; };
}
// A step that fills the search field (item 6) and the replacement field (item 7) before answering
// its item. The two pointers are captured, not the characters, so the strings must live until the
// step runs; the literals used here do.
std::function<int16_t(DialogPtr)> Type(const char* find, const char* replacement, int16_t item) {
  return [=](DialogPtr d) {
    SetTexteItemUTF(d, 6, find);
    SetTexteItemUTF(d, 7, replacement);
    return item;
  };
}

class ScriptSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display";
    // The settings are one shared object reached by reference. Resetting them here and in TearDown
    // keeps a text or option of one test out of the next.
    ScriptSearchSettings() = SearchSettings{};
    ServicesDialogues table{};
    table.ouvreDialog = CountedOpen;
    table.dialogueModal = ScriptedTurn;
    // The table is installed after both functions are set, so the dialogs opened by SearchReplace
    // go through the step list.
    InstalleServicesDialogues(table);
    gSteps.clear();
    gStep = 0;
    gDialogs = 0;
    ReglagesGeneraux().AnnulationsMultiples = 1;
    ReglagesGeneraux().NbAnnulationsMultiples = 8;
  }
  void TearDown() override {
    CloseAllScriptWindows();
    ScriptSearchSettings() = SearchSettings{};
  }
  // Opens a visible editor and also writes the name into the record's fileName, which the result
  // lines and ScriptWindowOfFile are later checked against. A window that could not be made is a
  // recorded failure and gives null.
  static ScriptWindowRecord* Window(const std::string& text, const char* name) {
    ScriptWindowRecord* w = NewScriptWindow(text.data(), text.size(), name, kScriptWindowEditor, true);
    EXPECT_NE(w, nullptr);
    if (w != nullptr) snprintf(w->fileName, sizeof w->fileName, "%s", name);
    return w;
  }
  static int32_t Start(ScriptWindowRecord* w) { return (*w->te)->selStart; }
  static int32_t End(ScriptWindowRecord* w) { return (*w->te)->selEnd; }
  RessourcesApplication res_;
  testsupport::TablesHooksSauvees tables_;
};

TEST_F(ScriptSearchTest, TheDialogsOptionsExcludeOneAnotherAndItsButtonsChooseTheMode) {
  ScriptWindowRecord* w = Window("one two one two", "a.vos");
  ASSERT_NE(w, nullptr);
  // 11, 12 and 13 exclude one another; 10 clears them; Cancel keeps what was there before.
  gSteps = {Click(11), Click(12), Click(13), Type("two", "", 2)};
  // One dialog takes four turns here: three option clicks, then a text with Cancel. The checks
  // below show that neither the options nor the typed "two" reached the settings.
  SearchReplace(w, true, kSearchAgain, nullptr);
  EXPECT_FALSE(ScriptSearchSettings().catalogue);
  EXPECT_EQ(ScriptSearchSettings().mode, kSearchStop);
  EXPECT_STREQ(ScriptSearchSettings().text, "");

  gStep = 0;
  // Item 11's option is gone once item 10 is clicked; items 10 and 8 leave selectionOnly and
  // caseSensitive set. Item 1 then starts a plain find.
  gSteps = {Click(11), Click(10), Click(8), Type("two", "2", 1)};
  TESetSelect(0, 0, w->te);
  SearchReplace(w, true, kSearchAgain, nullptr);
  const SearchSettings& s = ScriptSearchSettings();
  EXPECT_TRUE(s.selectionOnly && s.caseSensitive);
  EXPECT_FALSE(s.includedFiles || s.allWindows || s.catalogue);
  EXPECT_EQ(s.mode, kSearchFind);
  EXPECT_STREQ(s.replacement, "2");
  // In "one two one two" the first "two" covers offsets 4 to 7, the end being one past the last
  // letter.
  EXPECT_EQ(Start(w), 4);
  EXPECT_EQ(End(w), 7);
  EXPECT_EQ(gDialogs, 2);  // found: the dialog does not come back

  // An empty search text counts as Cancel; a search that finds nothing brings the dialog back.
  gStep = 0;
  gSteps = {Type("", "", 1)};
  SearchReplace(w, true, kSearchAgain, nullptr);
  EXPECT_EQ(ScriptSearchSettings().mode, kSearchStop);
  gStep = 0;
  gSteps = {Type("absent", "", 1), Click(2)};
  SearchReplace(w, true, kSearchAgain, nullptr);
  // The count runs on from the 2 above: one dialog for the empty text makes 3, then "absent" opens
  // one, finds nothing and opens another, giving 5.
  EXPECT_EQ(gDialogs, 5);

  // A window that cannot be edited offers no replacing; without a window the window options go.
  ScriptWindowRecord* results = NewScriptWindow("x", 1, "Search results", kScriptWindowResults, true);
  ASSERT_NE(results, nullptr);
  std::vector<int> shown;
  // This step reads the dialog instead of filling it, noting which of the five items are visible,
  // and then cancels. The int16_t{2} gives the lambda the return type that the step list expects.
  const auto look = [&](DialogPtr d) {
    shown.clear();
    for (int16_t item : {4, 5, 7, 11, 12}) shown.push_back(IsItemVisible(d, item) ? 1 : 0);
    return int16_t{2};
  };
  gStep = 0;
  gSteps = {look};
  SearchReplace(results, true, kSearchAgain, nullptr);
  // On a results window the two replace buttons and the replacement field (4, 5 and 7) are hidden,
  // while 11 and 12 stay. With no window at all, the second run hides these two as well.
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1, 1}));
  gStep = 0;
  gSteps = {look};
  SearchReplace(nullptr, true, kSearchAgain, nullptr);
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(ScriptSearchTest, ReplaceOneReplaceNextAndReplaceAllAsOneStep) {
  ScriptWindowRecord* w = Window("a = b + a + a", "a.vos");
  ASSERT_NE(w, nullptr);
  TESetSelect(0, 0, w->te);
  gSteps = {Type("a", "xy", 4)};  // Replace: the first match after the caret
  SearchReplace(w, true, kSearchAgain, nullptr);
  // The caret stands at 0, directly before an "a", yet the one replaced is at offset 8. The first
  // "a" stays, which the next steps rely on.
  EXPECT_EQ(ScriptWindowText(w), "a = b + xy + a");
  EXPECT_TRUE(w->modified);

  // Replace next with the last match selected: replaced, then the text's first match selected.
  TESetSelect(13, 14, w->te);
  ReplaceNext(w);
  EXPECT_EQ(ScriptWindowText(w), "a = b + xy + xy");
  // The match at 13 was the last one, so the search for the next goes round to the start of the
  // text and selects offsets 0 to 1.
  EXPECT_EQ(Start(w), 0);
  EXPECT_EQ(End(w), 1);
  // A selection without a match: nothing replaced, the next match selected.
  TESetSelect(4, 5, w->te);
  ReplaceNext(w);
  EXPECT_EQ(ScriptWindowText(w), "a = b + xy + xy");
  // The selected "b" is not a match. The one "a" left is before the selection, so the search goes
  // round again to reach it.
  EXPECT_EQ(Start(w), 0);

  gStep = 0;
  // Item 5 replaces every match, here the "xy" at 8 and at 13. The added Cancel closes the dialog
  // should it come back.
  gSteps = {Type("xy", "a", 5), Click(2)};
  SearchReplace(w, true, kSearchAgain, nullptr);
  EXPECT_EQ(ScriptWindowText(w), "a = b + a + a");
  UndoTextChange(w);
  // A single undo must restore both replacements; with one step per match, one "a" would still be
  // there.
  EXPECT_EQ(ScriptWindowText(w), "a = b + xy + xy");  // one step
}

TEST_F(ScriptSearchTest, ListAllOverEveryOpenWindowAndEscapeAtTheTwelfthMatch) {
  ScriptWindowRecord* a = Window("note = 1\nx = note\n", "a.vos");
  ScriptWindowRecord* b = Window("  local note\n", "b.vos");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(GetMagicWindow(&a->dialog->window), 0x53637269u);  // the window's kind is its tag
  // Item 12 extends the search to every open window and item 3 asks for the list instead of a
  // selection.
  gSteps = {Click(12), Type("note", "", 3)};
  SearchReplace(a, true, kSearchAgain, nullptr);
  ScriptWindowRecord* results = nullptr;
  for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next)
    if (w->kind == kScriptWindowResults) results = w;
  ASSERT_NE(results, nullptr);
  // The number in brackets is the match's offset in the whole text, not in its line. In a.vos the
  // first line takes 9 characters with its line end and "note" is 4 further on, giving 13. In
  // b.vos the leading blanks are dropped from the line shown but still counted, giving 8.
  EXPECT_EQ(ScriptWindowText(results),
            "File \"a.vos\" Line 1: note = 1 [$F0]\rFile \"a.vos\" Line 2: x = note [$F13]\r"
            "File \"b.vos\" Line 1: local note [$F8]\r");

  // Escape held: the run stops after its twelfth match.
  std::string many;
  for (int i = 0; i < 30; ++i) many += "n\n";
  ScriptWindowRecord* c = Window(many, "c.vos");
  ASSERT_NE(c, nullptr);
  snprintf(ScriptSearchSettings().text, sizeof ScriptSearchSettings().text, "n");
  // Item 12 left this option on in the shared settings. Switched off, the search stays in c.vos,
  // where the count of matches is known.
  ScriptSearchSettings().allWindows = false;
  // The key goes down before the search starts and is released after it, since the call does not
  // return until the search has ended. Without the release the key would still count as held in
  // later searches.
  PostKeyEvent(53);
  SearchReplace(c, false, kSearchListAll, nullptr);
  PostKeyEvent(static_cast<int16_t>(53 | 0x80));
  ScriptWindowRecord* last = nullptr;
  // The first search's results window is still open, so it has to be passed over to find the new
  // one.
  for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next)
    if (w->kind == kScriptWindowResults && w != results) last = w;
  ASSERT_NE(last, nullptr);
  const std::string listed = ScriptWindowText(last);
  // Twelve match lines and the closing message make 13 carriage returns. Running through all
  // thirty matches would give far more.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\r'), 13) << listed;
  EXPECT_NE(listed.find("Search terminated by user.\r"), std::string::npos);
}

TEST_F(ScriptSearchTest, SearchGoesOnInTheIncludedFilesOpeningOnlyTheOneWithTheMatch) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(testsupport::WriteFileText(folder.path + "/b.vos", "Include \"c\"\nx = 2\n"));
  // The two files include each other, so the search also has to end on a circle of includes.
  ASSERT_TRUE(testsupport::WriteFileText(folder.path + "/c.vos", "Include \"b\"\nlocal target = 3\n"));
  const std::string text = "Include \"b\"\ny = 1\n";
  ScriptWindowRecord* a = Window(text, "a.vos");
  ASSERT_NE(a, nullptr);
  // The window was made from a string and has no file behind it. Its folder is set by hand so that
  // the included names can be found there.
  snprintf(a->folderPath, sizeof a->folderPath, "%s", folder.path.c_str());
  SearchSettings& s = ScriptSearchSettings();
  snprintf(s.text, sizeof s.text, "target");
  s.includedFiles = true;
  SearchReplace(a, false, kSearchFind, nullptr);
  EXPECT_EQ(ScriptWindowOfFile("b.vos"), nullptr);  // no match there: never opened, or closed again
  ScriptWindowRecord* c = ScriptWindowOfFile("c.vos");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->dialog->window.visible);
  // The file opened is also scrolled through to its match: the selected range, taken from start to
  // end, spells the searched word.
  EXPECT_EQ(ScriptWindowText(c).substr(static_cast<size_t>(Start(c)), static_cast<size_t>(End(c) - Start(c))), "target");
}

}  // namespace

// The catalogue search takes the user's scripts, and the program's own ones only with their
// option (item 15).
TEST_F(ScriptSearchTest, TheCatalogueSearchTakesTheProgramsScriptsOnlyWhenAsked) {
  testsupport::TempFolder home;
  const char* before = std::getenv("HOME");
  // The value is copied into a string before setenv, because the pointer from getenv may no longer
  // hold after the variable changes.
  const std::string oldHome = before != nullptr ? before : "";
  setenv("HOME", home.path.c_str(), 1);
  testsupport::DossierUtilisateur user;
  user.Installe();
  const std::string app = home.MakeFolder("app");
  // The folders are laid out before InitDossiersInstallation is called, which has to accept "app"
  // as an installation.
  for (const char* f : {"Wixel", "Fonts", "Data", "Rsrc", "ZOVurev", "Models", "Staves", "Scripts"})
    home.MakeFolder(std::string("app/") + f);
  OublieDossiersInstallation();
  ASSERT_TRUE(ChangeToFolderPath(app.c_str()));
  char message[256] = "";
  ASSERT_EQ(InitDossiersInstallation(message, sizeof message), kDossiersOK) << message;
  InitDossiersUtilisateur();
  // One script goes into the program's folder and one into the user's, each with a single match.
  // The catalogue is rebuilt after both are written, so it counts 2.
  ASSERT_TRUE(testsupport::WriteFileText(app + "/Scripts/Own.vos", "target = 1\n"));
  char settings[kIxelPathBufferSize] = "";
  // The settings folder becomes the current one just long enough to read its path. The matching
  // PopPath brings the previous folder back.
  PushPath("test");
  ASSERT_EQ(VaDossierReglagesUtilisateur(), noErr);
  GetCurrentFolderPath(settings);
  PopPath("test");
  std::filesystem::create_directories(std::string(settings) + "/Scripts");
  ASSERT_TRUE(testsupport::WriteFileText(std::string(settings) + "/Scripts/Mine.vos", "target = 2\n"));
  RebuildScriptCatalogue();
  ASSERT_EQ(GetNbScriptsCatalogue(), 2);

  // Joins the text of the open results windows and then closes every script window, so the second
  // search's list cannot contain lines of the first.
  const auto listed = [&] {
    std::string all;
    for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next)
      if (w->kind == kScriptWindowResults) all += ScriptWindowText(w);
    CloseAllScriptWindows();
    return all;
  };
  gSteps = {Type("target", "", 3)};  // without a window: the catalogue
  SearchReplace(nullptr, true, kSearchAgain, nullptr);
  std::string found = listed();
  EXPECT_NE(found.find("Mine.vos"), std::string::npos) << found;
  EXPECT_EQ(found.find("Own.vos"), std::string::npos) << found;
  gStep = 0;
  // Item 15 is clicked before the search starts, and the program's own script then joins the
  // user's in the list.
  gSteps = {Click(15), Type("target", "", 3)};
  SearchReplace(nullptr, true, kSearchAgain, nullptr);
  found = listed();
  EXPECT_NE(found.find("Mine.vos"), std::string::npos) << found;
  EXPECT_NE(found.find("Own.vos"), std::string::npos) << found;

  user.Retire();
  setenv("HOME", oldHome.c_str(), 1);
  // Leaves the temporary tree, so the current folder is not one that goes away with the TempFolder
  // at the end of the test.
  ChangeToFolderPath("/tmp");
}
