/*
 * Runs the selector's dialogs through their modal loops with no user present, and calls the plain
 * functions behind them directly with tables of cases. In the scripted tests a RunScript holds the
 * steps, ScriptGuard installs RunStep for the length of a scope, and each turn takes one step,
 * whose result is the item hit. Message boxes and alerts opened by the selector draw on the same
 * list, so the steps must stand in the order in which the dialogs appear. Steps look at the open
 * selector through gSelector, which is filled only while it runs; whatever a test wants to check
 * afterwards is copied out by a step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/selector/FileSelector.h"
#include "support/DialogScript.h"
#include "support/TempFolder.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"

namespace {

using testsupport::TempFolder;

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Steps run one per turn of whichever modal loop is in front; past the last, Escape.
struct RunScript {
  std::vector<std::function<int16_t(DialogPtr)>> steps;
  // Index of the step to run next. Tests also set it by hand: 0 replays the script, steps.size()
  // makes the next dialog cancel at once.
  size_t next = 0;
  std::vector<std::string> messages;  // texts of the selector's message boxes
};

// The index moves on before the step is called, so each step runs once even if the dialog stays
// open. The answer 0 stands for Escape, and a step may return it too in order to leave early.
int16_t RunStep(DialogPtr dialog, void* user) {
  auto* script = static_cast<RunScript*>(user);
  if (script->next >= script->steps.size()) return 0;
  return script->steps[script->next++](dialog);
}

// Null once the dialog has closed, so call it from within a step only.
SelectorState* Running() { return gSelector.current; }

// Goes to the folder and focuses the entry of the name (none when empty).
void ListAndFocus(const std::string& folder, const char* name) {
  // The selector's folder paths end in a slash and TempFolder's path does not, hence the one added
  // here.
  SelectorNavigate(Running(), 0, (folder + "/").c_str(), false, false);
  if (name && *name) FocusEntry(Running(), FindEntryByName(gSelector.list, name));
}

// Asks for the default button at the moment of the turn. After a change of focus it needs a turn
// of its own, with Idle() before it, so that the buttons have caught up with the selection.
int16_t DefaultItem(DialogPtr dialog) { return GetDialogDefaultItem(dialog); }
// A click on the status line, which does nothing: the buttons follow the selection next turn.
int16_t Idle() { return kSelectorItemStatus; }

// Keeps the text of a message box (its item 2) and answers OK.
std::function<int16_t(DialogPtr)> KeepBoxText(RunScript* script) {
  // Holds a pointer to the script that will contain it, so the script must stay where it is until
  // its steps have run.
  return [script](DialogPtr dialog) -> int16_t {
    script->messages.push_back(testsupport::DialogItemText(dialog, 2));
    return 1;
  };
}

// Clears the script when the scope ends, also when an ASSERT leaves the test early. Declare it
// after its RunScript, so that the pointer is withdrawn before the script is destroyed.
struct ScriptGuard {
  explicit ScriptGuard(RunScript* script) { SetDialogScript(RunStep, script); }
  ~ScriptGuard() { SetDialogScript(nullptr, nullptr); }
};

}  // namespace

TEST(SelectorDialog, NumbersTheItemsAfterTheStatusLineByMode) {
  const auto dummyPreview = [](int32_t, const char*, const Rect*, void*, void*, uint64_t) -> uint8_t { return 0; };
  const struct {
    bool save, folder, preview;
    // A 0 marks an item that the mode does not have. The others are numbered without gaps from 19:
    // opening with a preview uses 19 to 21, then 22 and 23 for the last two, while choosing a
    // folder has just those two, as 19 and 20.
    SelectorItems want;
  } cases[] = {
      {false, false, true, {19, 20, 21, 0, 0, 22, 23}},
      {true, false, false, {0, 0, 19, 20, 21, 22, 23}},
      {false, true, false, {0, 0, 0, 0, 0, 19, 20}},
  };
  for (const auto& c : cases) {
    SelectorState state;
    InitSelectorState(&state, c.save);
    state.chooseFolder = c.folder;
    // The plus turns the lambda into a function pointer, without which the two branches of the
    // conditional would have no common type.
    state.previewProc = c.preview ? +dummyPreview : nullptr;
    SelectorItems got;
    // The struct starts uninitialised and is compared whole, so GetSelectorItems has to write
    // every field, the zeros included.
    GetSelectorItems(&state, &got);
    EXPECT_EQ(memcmp(&got, &c.want, sizeof got), 0) << c.save << c.folder << c.preview;
  }
}

TEST(SelectorDialog, PlacesTheWindowFromTheSavedBounds) {
  const Rect screen{0, 0, 1200, 1600};
  const struct {
    // Rects read top, left, bottom, right. An empty rectangle at the origin gives the default
    // place and size, 400 high and 700 wide, plus 300 with the preview; an empty one elsewhere, as
    // at 50, 60, keeps its corner and takes the default size.
    Rect saved;
    bool preview;
    Rect want;
  } cases[] = {
      {{0, 0, 0, 0}, false, {100, 100, 500, 800}},
      {{0, 0, 0, 0}, true, {100, 100, 500, 1100}},
      {{50, 60, 50, 60}, false, {50, 60, 450, 760}},
      {{100, 100, 200, 250}, false, {100, 100, 300, 300}},    // 150 x 100 opens 200 x 200
      {{1100, 1500, 1300, 1700}, false, {985, 1385, 1185, 1585}},  // kept 15 pixels inside
      {{5, 5, 305, 305}, false, {30, 15, 330, 315}},
  };
  for (const auto& c : cases) {
    Rect got;
    // The last case shows that the top margin is larger than the others: a window saved at 5, 5
    // moves to 30, 15 and keeps its size of 300 x 300.
    SelectorWindowBounds(&c.saved, c.preview, 300, &screen, &got);
    EXPECT_TRUE(SameRect(got, c.want)) << got.top << "," << got.left << "," << got.bottom << "," << got.right;
  }
  // On a small screen the window with its preview is narrowed to fit inside it, its buttons in view.
  const Rect petit{0, 0, 400, 960};
  Rect got;
  SelectorWindowBounds(&cases[1].saved, true, 300, &petit, &got);
  // Both sizes give way here: 400 high by 1000 wide becomes 355 by 930, which leaves 30 pixels at
  // the top and 15 at the other edges.
  EXPECT_TRUE(SameRect(got, Rect{30, 15, 385, 945})) << got.top << "," << got.left << "," << got.bottom << "," << got.right;
}

TEST(SelectorDialog, TitlesStatusLineAndDoubleClicks) {
  const struct {
    const char* prompt;
    bool save;
    const char* want;
  } titles[] = {
      {"ICON:bteps,=> EPS", true, "ICON:bteps,=> EPS"},
      {"ICON:", true, "ICON:drive,ICON:"},
      {"Save score", true, "ICON:drive,Save score"},
      {nullptr, true, "ICON:drive,Save"},
      {"ICON:bteps,=> EPS", false, "ICON:drive,ICON:bteps,=> EPS"},
      {nullptr, false, "ICON:drive,Load"},
  };
  for (const auto& t : titles) {
    char title[256];
    // A prompt keeps its own icon only when saving and only if something follows "ICON:".
    // Otherwise the drive icon is put in front, even of a prompt that already names an icon.
    MakeSelectorTitle(t.prompt, t.save, title, sizeof title);
    EXPECT_STREQ(title, t.want);
  }

  SelectorState state;
  InitSelectorState(&state, false);
  char status[256];
  const struct {
    int32_t files, folders;
    int64_t bytes;
    const char* text;
  } counts[] = {
      {0, 0, 0, ""},
      {2, 1, 14336, "2 files, 1 folder, 14.0 KB"},
      {1, 2, 1536, "1 file, 2 folders, 1.5 KB"},
      {0, 1, 0, "1 folder"},
      {0, 3, 0, "3 folders"},
      {2, 0, 0, "2 files"},  // two empty files
      {1, 0, 1, "1 file, 1 byte"},
  };
  for (const auto& c : counts) {
    state.fileCount = c.files;
    state.folderCount = c.folders;
    state.totalSize = c.bytes;
    // Parts that are zero are left out, and the size is too when it is 0 bytes. Units step by
    // 1024: 14336 / 1024 gives 14.0 KB.
    FormatSelectorStatus(&state, status, sizeof status);
    EXPECT_STREQ(status, c.text);
  }

  const SelectorHitRecord first{14, {50, 50}, 1000};
  const struct {
    SelectorHitRecord hit;
    bool want;
  } clicks[] = {
      {{14, {57, 43}, 1010}, true},   // 7 pixels both ways
      {{14, {58, 50}, 1010}, false},  // 8 pixels
      {{13, {50, 50}, 1010}, false},  // another item
      {{14, {50, 50}, 1030}, false},  // past the interval
  };
  // Both limits are exclusive. With an interval of 30, a second click at 1030 comes exactly 30
  // after the first at 1000 and is already too late, just as a distance of 8 pixels is too far.
  for (const auto& c : clicks) EXPECT_EQ(IsSelectorDoubleClick(&first, &c.hit, 30), c.want);
}

TEST(SelectorDialog, OpenAnswersTheFocusedFileAndKeepsADeletedOneOpen) {
  TempFolder t;
  t.MakeFile("a.vor", "score");
  t.MakeFile("b.vor", "other");
  t.MakeFolder("Sub");
  {
    RunScript script;
    script.steps = {[&](DialogPtr) { return ListAndFocus(t.path, "b.vor"), Idle(); }, DefaultItem};
    ScriptGuard guard(&script);
    StandardFileReply reply;
    EXPECT_TRUE(SelectorOpenFile("Open score", "", &reply, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(reply.good, 1);
    EXPECT_STREQ(reply.name, "b.vor");
  }
  {
    // The default button with a folder selected enters it; a deleted file shows the message.
    RunScript script;
    std::string listed;
    script.steps = {
        [&](DialogPtr) { return ListAndFocus(t.path, "Sub"), Idle(); },
        DefaultItem,
        [&](DialogPtr) {
          // Read a turn after the default button was hit, when the selector has entered Sub.
          listed = Running()->folderPath;
          ListAndFocus(t.path, "a.vor");
          // The file goes only after it has been listed and focused, so the list still offers an
          // entry with nothing behind it.
          std::remove((t.path + "/a.vor").c_str());
          return Idle();
        },
        DefaultItem,
        KeepBoxText(&script),
    };
    ScriptGuard guard(&script);
    StandardFileReply reply;
    // False because the dialog is still open after the message box; the script has then run out
    // and Escape closes it.
    EXPECT_FALSE(SelectorOpenFile(nullptr, "", &reply, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(listed, t.path + "/Sub/");
    EXPECT_EQ(script.messages, (std::vector<std::string>{"This file doesn't exist. Please select a valid file."}));
    EXPECT_EQ(reply.good, 0);
  }
  // Closing frees the shared state after a cancel as well as after a choice.
  EXPECT_EQ(gSelector.current, nullptr);
  EXPECT_EQ(gSelector.list, nullptr);
}

// The type pop-up opens on the type of the proposed name's extension.
TEST(SelectorDialog, SaveShowsTheTypeOfTheProposedName) {
  // Types count from 1 in label and pattern pairs. The extension is matched without regard to
  // case, so "Score.PNG" gives 1, and "Score.txt" falls back to 1 instead of taking the *.* entry,
  // number 3.
  const char* filter = "|PNG (*.png)|*.png|PDF (*.pdf)|*.pdf|Every file (*.*)|*.*|";
  const std::pair<const char*, int16_t> cases[] = {
      {"Score.pdf", 2}, {"Score.PNG", 1}, {"Score.txt", 1}, {"Score", 1}, {"", 1}};
  for (const auto& [proposed, type] : cases) {
    RunScript script;  // Escape at once: the type shown is returned
    ScriptGuard guard(&script);
    char name[64];
    snprintf(name, sizeof name, "%s", proposed);
    StandardFileReply reply;
    EXPECT_EQ(SelectorSaveFile("Export", name, sizeof name, filter, &reply, nullptr, 0), type) << proposed;
  }
}

TEST(SelectorDialog, SaveAsksBeforeReplacingAndCancelKeepsTheName) {
  TempFolder t;
  t.MakeFile("Existing.vor", "keep");
  // Builds a step that lists the temporary folder with nothing focused, types the name and presses
  // the default button. The name field's number depends on the mode, so it is looked up each time.
  const auto typeName = [&](const char* name) {
    return [&t, name](DialogPtr d) -> int16_t {
      ListAndFocus(t.path, "");
      SelectorItems items;
      GetSelectorItems(Running(), &items);
      SetDialogEditText(d, items.nameField, name);
      return DefaultItem(d);
    };
  };
  {
    RunScript script;  // Escape at once
    ScriptGuard guard(&script);
    char name[64] = "Untitled.vor";
    StandardFileReply reply;
    // The type number comes back even on a cancel; reply.good is what tells the two apart.
    EXPECT_EQ(SelectorSaveFile("Save score", name, sizeof name, "", &reply, nullptr, 0), 1);
    EXPECT_STREQ(name, "Untitled.vor");
    EXPECT_EQ(reply.good, 0);
  }
  {
    RunScript script;
    script.steps = {typeName("Existing.vor"),
                    [](DialogPtr) -> int16_t { return 2; },  // Cancel in the alert
                    typeName("bad/name"),
                    KeepBoxText(&script),
                    typeName("Existing.vor"),
                    [](DialogPtr) -> int16_t { return 1; }};  // Replace
    ScriptGuard guard(&script);
    char name[64] = "Untitled.vor";
    StandardFileReply reply;
    EXPECT_EQ(SelectorSaveFile("Save score", name, sizeof name, "", &reply, nullptr, 0), 1);
    // All six steps were used, so the alert came up both times and the bad name brought its box.
    // Had one been missing, its answer would have gone to the selector itself.
    EXPECT_EQ(script.next, script.steps.size());
    EXPECT_STREQ(name, "Existing.vor");
    EXPECT_EQ(reply.good, 1);
    EXPECT_EQ(script.messages.size(), 1u);
  }
  {
    // A name that does not fit the caller's buffer is refused, never cut.
    RunScript script;
    script.steps = {typeName("Existing-but-long.vor")};
    ScriptGuard guard(&script);
    // Eight bytes hold "x.vor" but not the 21 characters typed.
    char name[8] = "x.vor";
    StandardFileReply reply;
    SelectorSaveFile(nullptr, name, sizeof name, "", &reply, nullptr, 0);
    EXPECT_STREQ(name, "x.vor");
    EXPECT_EQ(reply.good, 0);
  }
}

TEST(SelectorDialog, ChoosingAFolderWithNothingFocusedChoosesTheListedOne) {
  TempFolder t;
  t.MakeFolder("Inner");
  RunScript script;
  script.steps = {[](DialogPtr d) { return DefaultItem(d); }};
  ScriptGuard guard(&script);
  char path[1024];
  EXPECT_TRUE(SelectorChooseFolder((t.path + "/").c_str(), path, sizeof path, nullptr, 0));
  EXPECT_EQ(std::string(path), t.path + "/");
  char small[4];
  // Rewinds the script so that the second call presses the default button again, this time with a
  // buffer too short for the path.
  script.next = 0;
  EXPECT_FALSE(SelectorChooseFolder((t.path + "/").c_str(), small, sizeof small, nullptr, 0));
}

TEST(SelectorDialog, SeveralFilesAnswerTheFocusedPathFirst) {
  TempFolder t;
  for (const char* name : {"a.vor", "b.vor", "c.vor"}) t.MakeFile(name, "x");
  RunScript script;
  script.steps = {[&](DialogPtr) {
                    ListAndFocus(t.path, "c.vor");
                    // Marks a.vor without moving the focus, which stays on c.vor. The answer
                    // therefore starts with c.vor although a.vor sorts before it, and b.vor is
                    // absent.
                    EntryAt(gSelector.list, FindEntryByName(gSelector.list, "a.vor"))->selected = 1;
                    return Idle();
                  },
                  DefaultItem};
  ScriptGuard guard(&script);
  char** paths = SelectorOpenFiles(nullptr, "", nullptr, nullptr, nullptr, 0);
  ASSERT_NE(paths, nullptr);
  std::vector<std::string> got;
  // The array ends with a null pointer. Its strings are copied before DisposeSelectorPaths
  // releases them.
  for (char** p = paths; *p; ++p) got.push_back(*p);
  DisposeSelectorPaths(paths);
  EXPECT_EQ(got, (std::vector<std::string>{t.path + "/c.vor", t.path + "/a.vor"}));
  script.next = script.steps.size();  // cancelled at once
  EXPECT_EQ(SelectorOpenFiles(nullptr, "", nullptr, nullptr, nullptr, 0), nullptr);
}

TEST(SelectorDialog, SplittersStayWithinTheirBounds) {
  const struct {
    int32_t wanted, minimum, maximum;
    // In the last case the maximum, -20, lies below the minimum, and the minimum wins.
    int16_t want;
  } cases[] = {{50, 70, 400, 70}, {250, 70, 400, 250}, {450, 70, 400, 400}, {-5, 0, 300, 0}, {90, 0, -20, 0}};
  for (const auto& c : cases) EXPECT_EQ(SplitterWidth(c.wanted, c.minimum, c.maximum), c.want) << c.wanted;
}

TEST(SelectorDialog, TheToolkitsTypeListFiltersTheListedFiles) {
  TempFolder t;
  for (const char* name : {"a.lex", "b.txt", "c.vor"}) t.MakeFile(name, "x");
  const struct {
    std::vector<OSType> types;
    std::vector<std::string> want;
  } cases[] = {
      {{}, {"a.lex", "b.txt", "c.vor"}},
      {{FourCC("LOIS")}, {"a.lex"}},
      {{FourCC("PARO"), FourCC("LOIS")}, {"a.lex", "b.txt"}},
  };
  for (const auto& c : cases) {
    RunScript script;
    std::vector<std::string> listed;
    script.steps = {[&](DialogPtr) {
      ListAndFocus(t.path, "");
      // The names are copied within the step, since the list is gone once the dialog closes;
      // returning 0 then closes it.
      for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) listed.push_back(EntryAt(gSelector.list, i)->name);
      return 0;
    }};
    ScriptGuard guard(&script);
    StandardFileReply reply;
    EXPECT_EQ(RunPlatformFileSelector(Point{-1, -1}, "Open", c.types.data(), static_cast<int16_t>(c.types.size()),
                                      &reply, nullptr, nullptr),
              0);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.want);
  }
}

// Between events the modal loop hands the selector its idle work: the listed picture gets its
// thumbnail without any input.
TEST(SelectorDialog, IdleTurnsMakeTheListedPicturesThumbnails) {
  TempFolder t;
  t.MakeFile("pic.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
                        "<rect width='20' height='20' fill='#FF0000'/></svg>");
  struct Watch {
    std::string folder;
    int rounds = 0;
    bool listed = false, made = false;
  } watch{t.path};
  SetModalEventSource(
      [](DialogPtr, void* user) {
        auto* w = static_cast<Watch*>(user);
        // The first turn only lists the folder; later turns look for the thumbnail, giving the
        // idle work time to run between them.
        if (!w->listed) {
          ListAndFocus(w->folder, "");
          w->listed = true;
          return;
        }
        const int32_t n = FindEntryByName(gSelector.list, "pic.svg");
        w->made = n >= 0 && EntryAt(gSelector.list, n)->picture != nullptr;
        // Escape is posted once the picture is there, or after 400 fruitless rounds, so that a
        // thumbnail that never comes fails the test instead of hanging it.
        if (w->made || ++w->rounds > 400) PostEvent(keyDown, 27);
      },
      &watch);
  StandardFileReply reply;
  EXPECT_FALSE(SelectorOpenFile("Open", "", &reply, nullptr, nullptr, nullptr, 0));
  // The source points at the local watch and no guard removes it, so it must be cleared before the
  // test returns.
  SetModalEventSource(nullptr, nullptr);
  EXPECT_TRUE(watch.made) << "after " << watch.rounds << " turns";
}

namespace {
// The handler is a plain function and cannot capture, so it records into this global, which the
// test empties first.
std::vector<int32_t> gHelpCommands;
uint8_t HelpRecordingPreview(int32_t command, const char*, const Rect*, void*, void*, uint64_t) {
  gHelpCommands.push_back(command);
  return 1;
}
}  // namespace

// Help goes to the preview handler first; Cancel ends the dialog; another dialog's hit is ignored.
TEST(SelectorDialog, ItemHitsHelpCancelAndAForeignDialog) {
  gHelpCommands.clear();
  int16_t foreign = 99, cancelAnswer = 0;
  RunScript script;
  script.steps = {
      [](DialogPtr) -> int16_t { return kSelectorItemHelp; },
      [&](DialogPtr dialog) -> int16_t {
        // The address of the script serves merely as a pointer different from the open dialog's.
        // It must be turned down by comparison, before anything is read through it.
        foreign = SelectorItemHit(reinterpret_cast<DialogPtr>(&script), kSelectorItemHelp, false);
        SelectorItems items;
        GetSelectorItems(Running(), &items);
        // Called directly to see the answer, -1, which the modal loop would otherwise consume; the
        // same item is then returned so that the loop handles Cancel itself.
        cancelAnswer = SelectorItemHit(dialog, items.cancelButton, false);
        return items.cancelButton;
      },
  };
  ScriptGuard guard(&script);
  StandardFileReply reply;
  EXPECT_FALSE(SelectorOpenFile("Open", "", &reply, nullptr, nullptr, HelpRecordingPreview, 0));
  // Looks for command 7 anywhere in the record, as the handler may be sent other commands while
  // the dialog is open.
  EXPECT_NE(std::find(gHelpCommands.begin(), gHelpCommands.end(), 7), gHelpCommands.end());
  EXPECT_EQ(foreign, 0);
  EXPECT_EQ(cancelAnswer, -1);
  EXPECT_EQ(reply.good, 0);
}
