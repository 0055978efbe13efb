// Load through real script text: a saved score opened hidden as a Score object the state owns,
// its window closed with the state; an unreadable file gives nil and leaves no window.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/ReglagesGeneraux.h"
#include "jukebox/AlbumDat.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

int VisibleWindows() {
  int n = 0;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) n += IsWindowVisible(w) ? 1 : 0;
  return n;
}
int AllWindows() {
  int n = 0;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) ++n;
  return n;
}

// The shown scores a test's scripts load outlive its state: closed with the test.
class LoadScore : public ShownScoreFixture {
 protected:
  void TearDown() override {
    ShownScoreFixture::TearDown();
    std::vector<DocumentPartition*> left;
    for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
      if (DocumentPartition* x = GetDocumentOfWindow(w); x != nullptr) left.push_back(x);
    for (DocumentPartition* x : left) {
      x->modified = 0;
      FermeDocument(x);
    }
  }
};

TEST_F(LoadScore, HiddenLoadAndUnreadableFile) {
  const std::string path = Save("loaded.vor");
  std::ofstream(dir.path + "/broken.vor") << "not a score";
  const int shown = VisibleWindows(), all = AllWindows();
  EXPECT_EQ(Values("local l = Load('" + dir.path + "/broken.vor') return l == nil"), (std::vector<std::string>{"true"}));
  EXPECT_EQ(AllWindows(), all) << "the failed load left a window";
  EXPECT_EQ(Values("loaded = Load('" + path + "', nil, 0) return loaded ~= nil, loaded.NumberOfStaves == s.NumberOfStaves"),
            (std::vector<std::string>{"true", "true"}));
  EXPECT_EQ(VisibleWindows(), shown) << "option 3 = 0 shows no window";
  EXPECT_EQ(AllWindows(), all + 1);
  CloseScriptState(state);
  state = nullptr;
  EXPECT_EQ(AllWindows(), all) << "the hidden score outlived its state";
}

// The recent-files option keeps the file out of the list for that load only; the options'
// preferences are the block's again afterwards.
TEST_F(LoadScore, RecentFilesAndPreferencesOfTheLoad) {
  const std::string path = Save("recent.vor");
  VideRecents(kCleRecents);
  ReglagesGeneraux().IsOpenMIDIQuantizeBox = 1;
  ReglagesGeneraux().IsAutoSizeWindow = 1;
  EXPECT_EQ(Values("return Load('" + path + "', 0, nil, nil, nil, nil, nil, nil, 0, 2) ~= nil"),
            (std::vector<std::string>{"true"}));
  EXPECT_EQ(NbRecents(kCleRecents), 0) << "option 9 = 0 put the file in the list";
  EXPECT_EQ(ReglagesGeneraux().IsOpenMIDIQuantizeBox, 1);
  EXPECT_EQ(ReglagesGeneraux().IsAutoSizeWindow, 1);
  EXPECT_EQ(Values("return Load('" + path + "') ~= nil"), (std::vector<std::string>{"true"}));
  EXPECT_EQ(NbRecents(kCleRecents), 1) << "by default the file enters the list";
  VideRecents(kCleRecents);
}

// In the single-document mode Load leaves the window as the loader made it: not shown.
TEST_F(LoadScore, KioskModeLeavesTheWindowAlone) {
  const std::string path = Save("kiosk.vor");
  const RappelsFichiers shell = Rappels();
  RappelsFichiers kiosk = shell;
  kiosk.modeKiosque = [] { return true; };
  InstalleRappelsFichiers(kiosk);
  const int shown = VisibleWindows();
  EXPECT_EQ(Values("return Load('" + path + "') ~= nil"), (std::vector<std::string>{"true"}));
  InstalleRappelsFichiers(shell);
  EXPECT_EQ(VisibleWindows(), shown);
  EXPECT_EQ(Values("return Load('" + path + "') ~= nil"), (std::vector<std::string>{"true"}));
  EXPECT_EQ(VisibleWindows(), shown + 1);
}

int gPasswordDialogs = 0;

// Option 5 lets the password question accept, for that load only, the document unlocked last;
// a hidden load asks for the opening lock too.
TEST_F(LoadScore, AcceptUnlockedHoldsForThatLoadOnly) {
  RappelsProtection shell;
  std::memcpy(&shell, TableRappelsProtection().courante, sizeof shell);
  RappelsProtection r = shell;
  gPasswordDialogs = 0;
  r.motDePasse = [](const char*, char out[32]) {
    ++gPasswordDialogs;
    std::strcpy(out, "pw");
    return true;
  };
  InstalleRappelsProtection(r);
  ASSERT_TRUE(PoseVerrouDocument(d, "pw"));
  d->fichier.protection[0] = d->fichier.protection[GardeOuverture] = 1;
  const std::string path = Save("locked.vor");
  const std::string load = "return Load('" + path + "'";
  EXPECT_EQ(Values(load + ") ~= nil"), (std::vector<std::string>{"true"}));
  EXPECT_EQ(gPasswordDialogs, 1);
  EXPECT_EQ(Values(load + ", nil, nil, nil, 1) ~= nil"), (std::vector<std::string>{"true"}));
  EXPECT_EQ(gPasswordDialogs, 1) << "option 5 asked for the document unlocked last";
  EXPECT_FALSE(GetAcceptUnlockedDocument()) << "option 5 outlived its load";
  EXPECT_EQ(Values(load + ") ~= nil"), (std::vector<std::string>{"true"}));
  EXPECT_EQ(gPasswordDialogs, 2);
  // A hidden load asks too; a refused password gives nil.
  EXPECT_EQ(Values(load + ", nil, 0) ~= nil"), (std::vector<std::string>{"true"}));
  EXPECT_EQ(gPasswordDialogs, 3);
  r.motDePasse = [](const char*, char*) {
    ++gPasswordDialogs;
    return false;
  };
  InstalleRappelsProtection(r);
  const int windows = AllWindows();
  EXPECT_EQ(Values(load + ", nil, 0) == nil"), (std::vector<std::string>{"true"}));
  EXPECT_EQ(gPasswordDialogs, 4);
  EXPECT_EQ(AllWindows(), windows) << "the refused score kept its window";
  InstalleRappelsProtection(shell);
}

}  // namespace
