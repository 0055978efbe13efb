// The score open and save dialogs run through the shell's hooks into the real selector, steered
// by a script of modal turns: the folder remembered for scores, the filter, the preview of the
// focused score, the answers and the replace question.
#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/filedialogs/FileDialogs.h"
#include "app/shell/Shell.h"
#include "dialogs/selector/FileSelector.h"
#include "engine/files/Chargement.h"
#include "engine/paths/Dossiers.h"
#include "player/EmbeddedPlayer.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "support/ScoresFolder.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// One entry per modal turn; each returns the dialog item to act on, as a click on it would. next
// counts the steps already handed out, so a test can compare it with steps.size().
struct Turns {
  std::vector<std::function<int16_t(DialogPtr)>> steps;
  size_t next = 0;
};
int16_t NextTurn(DialogPtr dialog, void* user) {
  auto* turns = static_cast<Turns*>(user);
  // A script that runs dry cancels the dialog, so a wrong step cannot leave the modal loop waiting
  // for ever.
  if (turns->next >= turns->steps.size()) return 0;  // Escape
  // next moves on before the step runs, so a question opened by its answer takes the following
  // step, not the same one again.
  return turns->steps[turns->next++](dialog);
}
// Holds the script for one scope. Declare it after its Turns: it is then destroyed first, and no
// dialog can reach a dead script, even when an ASSERT leaves the test early.
struct TurnsGuard {
  explicit TurnsGuard(Turns* turns) { SetDialogScript(NextTurn, turns); }
  ~TurnsGuard() { SetDialogScript(nullptr, nullptr); }
};

SelectorState* Running() { return gSelector.current; }
bool Listed(const char* name) { return FindEntryByName(gSelector.list, name) >= 0; }
int16_t Focus(const char* name) {
  FocusEntry(Running(), FindEntryByName(gSelector.list, name));
  return kSelectorItemStatus;  // a click that does nothing: the buttons follow next turn
}
// The default button depends on the entry focused in an earlier turn, so this follows a Focus
// step.
int16_t Default(DialogPtr dialog) { return GetDialogDefaultItem(dialog); }

// A file that cannot be opened reads as an empty string, which fails a comparison with expected
// content.
std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class FileDialogsRun : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder dir;
  std::string scores;
  void SetUp() override {
    InstalleHooksMoteur();
    InstallShellHooks();
    SetLecteurPartition(filedialogstest::AnyScore);
    scores = filedialogstest::MakeScoresFolder(dir);
  }
  void TearDown() override {
    SetLecteurPartition(nullptr);
    InstallIxelHooks(IxelAppHooks{});
  }
};

}  // namespace

TEST_F(FileDialogsRun, ScoreDialogEntersFoldersPreviewsAndAnswersTheScore) {
  std::string opened, beta;
  bool textListed = true, scoreListed = false, previewed = false;
  Turns turns;
  // In the first step the comma stores the folder, then returns the item from Focus. Each Focus is
  // paired with a Default on the following turn.
  turns.steps = {
      [&](DialogPtr) { return opened = Running()->folderPath, Focus("Alpha"); },
      Default,  // enters Alpha
      [&](DialogPtr) { return Focus("Beta"); },
      Default,  // enters Beta
      [&](DialogPtr) {
        // Folder and list are copied during the turn, because the checks after the dialog can no
        // longer read them from a running selector.
        beta = Running()->folderPath;
        textListed = Listed("notes.txt");
        scoreListed = Listed("song.vor");
        return Focus("song.vor");
      },
      [&](DialogPtr d) {
        previewed = GetEmbeddedPlayer()->document != nullptr;
        return Default(d);
      },
  };
  char name[64] = "";
  {
    TurnsGuard guard(&turns);
    ASSERT_TRUE(AskScoreFileName(name, sizeof name, FourCC("DREL")));
  }
  EXPECT_EQ(opened, scores);
  EXPECT_EQ(beta, scores + "Alpha/Beta/");
  EXPECT_FALSE(textListed);
  EXPECT_TRUE(scoreListed);
  EXPECT_TRUE(previewed);
  EXPECT_STREQ(name, "song.vor");
  char here[1024];
  GetCurrentFolderPath(here);
  // The answer is a bare name, so the dialog has to leave the score's folder current for the
  // caller to find the file.
  EXPECT_EQ(std::string(here), scores + "Alpha/Beta/");
  EXPECT_EQ(GetEmbeddedPlayer()->document, nullptr);  // the preview's score goes with the dialog

  // The next score dialog opens in Beta; Escape answers false and keeps the buffer.
  ChangeToFolderPath(scores.c_str());
  // The current folder was just moved back to scores, so opening in Beta can only come from the
  // folder remembered under DREL.
  Turns second;
  second.steps = {[&](DialogPtr) { return opened = Running()->folderPath, int16_t{kSelectorItemStatus}; }};
  TurnsGuard guard(&second);
  EXPECT_FALSE(AskScoreFileName(name, sizeof name, FourCC("DREL")));
  EXPECT_EQ(opened, scores + "Alpha/Beta/");
  EXPECT_STREQ(name, "song.vor");
}

TEST_F(FileDialogsRun, SaveDialogAsksBeforeReplacingAndWritesNothing) {
  std::string shown;
  // Builds a step that types a name and presses the default button. Only the pointer is captured,
  // so pass text that outlives the script, such as a literal.
  const auto type = [](const char* text) {
    return [text](DialogPtr d) -> int16_t {
      SelectorItems items;
      GetSelectorItems(Running(), &items);
      SetDialogEditText(d, items.nameField, text);
      return Default(d);
    };
  };
  Turns turns;
  // The replace question is a modal turn of its own: the typed name takes one step, the question
  // the next. Cancel returns to the selector, hence the second typing.
  turns.steps = {
      [&](DialogPtr d) {
        SelectorItems items;
        GetSelectorItems(Running(), &items);
        char text[64] = "";
        GetDialogEditText(d, items.nameField, text, sizeof text);
        shown = text;
        return int16_t{kSelectorItemStatus};
      },
      type("Existing.vor"),
      [](DialogPtr) -> int16_t { return 2; },  // Cancel in the replace question
      type("Existing.vor"),
      [](DialogPtr) -> int16_t { return 1; },  // Replace
  };
  char name[64] = "Untitled.vor";
  {
    TurnsGuard guard(&turns);
    ASSERT_TRUE(AskSaveFileName(name, sizeof name, FourCC("DREL")));
  }
  // Proves the question came up both times; had the first Existing.vor been taken at once, next
  // would have stopped at 2.
  EXPECT_EQ(turns.next, turns.steps.size());
  EXPECT_EQ(shown, "Untitled.vor");
  EXPECT_STREQ(name, "Existing.vor");
  char here[1024];
  GetCurrentFolderPath(here);
  EXPECT_EQ(std::string(here), scores);
  // Agreeing to replace only yields the name; the old content has to survive the dialog.
  EXPECT_EQ(Bytes(scores + "Existing.vor"), "OSTI existing");
}
