/*
 * Drives the selector's keyboard commands, path navigation and feedback sounds against real
 * temporary folders, without opening a window. A fixture prepares a state, makes it the current
 * one and lists its folder into the global list; key presses then become event records for
 * SelectorKey. Results are read back from the state, the global list, the scrap and the last
 * recorded sound. Those last three and the current-state pointer are shared by the whole process,
 * so a test has to load its folder before it looks at entries and clear a sound before it expects
 * a new one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/selector/FileSelector.h"
#include "support/DialogScript.h"
#include "support/TempFolder.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelVolumes.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

using testsupport::TempFolder;

// A selector state listing a folder, made the current selector (no window).
struct KeysFixture {
  SelectorState state;
  // The path and the sort direction must be in the state before the folder is loaded, since
  // loading works from them. The sound is cleared last, so that a test sees what its own keys
  // played. The folder is passed with its closing slash.
  explicit KeysFixture(const std::string& folder) {
    InitSelectorState(&state, false);
    snprintf(state.folderPath, sizeof state.folderPath, "%s", folder.c_str());
    state.normalOrder = 1;
    gSelector.current = &state;
    SelectorLoadFolder(&state);
    ClearLastSelectorSound();
  }
  // The list is global and the state dies with the fixture, so neither may stay behind. Where two
  // fixtures share a test, the second destructor meets a list that is already null, which
  // DisposeEntryList accepts.
  ~KeysFixture() {
    DisposeEntryList(&gSelector.list);
    gSelector.current = nullptr;
  }
  // Returns whether SelectorKey took the key. The command key is held unless the caller passes
  // other modifiers, so plain keys such as F5 and the arrows pass 0.
  bool Press(char ch, uint16_t code, uint16_t modifiers = cmdKey) {
    EventRecord e{};
    e.what = keyDown;
    // The key code goes into the second byte and the character into the lowest: '+' with code 24
    // gives 0x182B. The cast to unsigned char keeps a character above 127 from spreading its sign
    // over the code.
    e.message = static_cast<uint64_t>(code) << 8 | static_cast<unsigned char>(ch);
    e.modifiers = modifiers;
    int16_t item = -1;
    return SelectorKey(&state, &e, &item);
  }
  int32_t SelectedCount() const {
    int32_t n = 0;
    // The selected flag is 0 or 1, so adding the flags up counts the entries.
    for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) n += EntryAt(gSelector.list, i)->selected;
    return n;
  }
};

std::string ScrapText() {
  Handle h = IxelNewHandle(0, FourCC("TEXT"));
  int32_t offset = 0;
  const int32_t n = GetScrap(h, FourCC("TEXT"), &offset);
  // The string is built from the returned length, not from a terminator, and copied before the
  // handle is disposed of. A length of zero or a negative result gives an empty string.
  std::string text = n > 0 ? std::string(*h, static_cast<size_t>(n)) : "";
  IxelDisposeHandle(h);
  return text;
}

void PutScrapText(const std::string& text) {
  // The scrap is emptied first, so that a paste can't find text left there by an earlier copy.
  ZeroScrap();
  PutScrap(static_cast<int32_t>(text.size()), FourCC("TEXT"), text.data());
}

// Answers a scripted dialog with item 1, its OK button.
int16_t AnswerOk(DialogPtr, void*) { return 1; }

}  // namespace

TEST(SelectorKeys, CommandKeysNavigateSelectAndResize) {
  TempFolder t;
  for (const char* name : {"a.vor", "b.vor", "c.vor", "d.vor", "e.vor"}) t.MakeFile(name, "x");
  KeysFixture f(t.path + "/");

  // Up at the root stays at the root.
  KeysFixture root("/");
  EXPECT_TRUE(root.Press(0, 126));
  EXPECT_STREQ(root.state.folderPath, "/");
  // The second fixture replaced both the current pointer and the global list, so the first state
  // has to be made current and listed again before its entries are used.
  gSelector.current = &f.state;
  SelectorLoadFolder(&f.state);

  // Select all only in the several-files dialog with the list focused.
  f.state.focusItem = kSelectorItemList;
  EXPECT_FALSE(f.Press('a', 0));
  EXPECT_EQ(f.SelectedCount(), 0);
  f.state.multiple = 1;
  EXPECT_TRUE(f.Press('a', 0));
  EXPECT_EQ(f.SelectedCount(), 5);

  // A step of one in the icon view (1) or the list view (0): 134 becomes 135 and 24 becomes 25,
  // while 256 and 100 are the upper limits and stay.
  const struct {
    int32_t view;
    int16_t start;
    int16_t want;
  } sizes[] = {{1, 134, 135}, {1, 256, 256}, {0, 24, 25}, {0, 100, 100}};
  for (const auto& c : sizes) {
    f.state.viewMode = c.view;
    (c.view == 1 ? f.state.iconCellWidth : f.state.rowHeight) = c.start;
    EXPECT_TRUE(f.Press('+', 24));
    EXPECT_EQ(c.view == 1 ? f.state.iconCellWidth : f.state.rowHeight, c.want);
    // The cell height follows the width at a distance of 58, so 135 gives 77. At the limit nothing
    // is resized, and the height is not compared.
    if (c.view == 1 && c.start != c.want) {
      EXPECT_EQ(f.state.iconCellHeight, c.want - 58);
    }
  }

  // A command key without a function still counts as handled; the refusal shows in the sound.
  EXPECT_TRUE(f.Press('j', 38));
  EXPECT_STREQ(LastSelectorSound(), "forbidden");

  // F5 lists the folder again.
  t.MakeFile("f.vor", "x");
  EXPECT_TRUE(f.Press(0, 96, 0));
  EXPECT_GE(FindEntryByName(gSelector.list, "f.vor"), 0);
  // The extra file goes away again because the arrow steps below count on five entries, 0 to 4.
  std::remove((t.path + "/f.vor").c_str());
  EXPECT_TRUE(f.Press(0, 96, 0));

  // Arrows: in the icon view by one entry and by one row of icons; the focus stays inside.
  f.state.viewMode = 1;
  f.state.iconsPerRow = 2;
  FocusEntry(&f.state, 0);
  // With two icons a row, right goes from 0 to 1 and down to 3. A second down would reach 5, past
  // the last entry, so the focus stays at 3; left gives 2 and up gives 0.
  const struct {
    uint16_t code;
    int32_t want;
  } arrows[] = {{124, 1}, {125, 3}, {125, 3}, {123, 2}, {126, 0}};
  for (const auto& a : arrows) {
    EXPECT_TRUE(f.Press(0, a.code, 0));
    EXPECT_EQ(f.state.focusedEntry, a.want) << a.code;
  }
  // With the command key, right jumps to the last entry instead of the next one.
  EXPECT_TRUE(f.Press(0, 124, cmdKey));
  EXPECT_EQ(f.state.focusedEntry, 4);

  // Reset after the question: the defaults and the window at (100, 100).
  f.state.iconCellWidth = 200;
  // The script answers the question that the reset asks, and is removed straight afterwards so
  // that no later dialog is answered by it.
  SetDialogScript(AnswerOk, nullptr);
  EXPECT_TRUE(f.Press('0', 29));
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(f.state.iconCellWidth, 134);
  EXPECT_EQ(f.state.windowBounds.left, 100);
  EXPECT_EQ(f.state.windowBounds.right, 800);
}

TEST(SelectorKeys, CopyAndPasteOfPaths) {
  TempFolder t;
  t.MakeFolder("Alpha");
  t.MakeFolder("Alpha/Beta");
  t.MakeFile("Alpha/Beta/song.vor", "x");
  t.MakeFile("Alpha/Beta/other.vor", "x");
  KeysFixture f(t.path + "/Alpha/");
  // Copy takes the path of the focused entry, so the focus must be set first. A folder's path is
  // copied without its closing slash.
  FocusEntry(&f.state, FindEntryByName(gSelector.list, "Beta"));
  EXPECT_TRUE(f.Press('c', 8));
  EXPECT_EQ(ScrapText(), t.path + "/Alpha/Beta");
  EXPECT_STREQ(LastSelectorSound(), "copy");

  // Pasting the path of a file splits it: the folder part is opened and the last component gets
  // the focus.
  PutScrapText(t.path + "/Alpha/Beta/song.vor");
  EXPECT_TRUE(f.Press('v', 9));
  EXPECT_EQ(std::string(f.state.folderPath), t.path + "/Alpha/Beta/");
  ASSERT_GE(f.state.focusedEntry, 0);
  EXPECT_STREQ(EntryAt(gSelector.list, f.state.focusedEntry)->name, "song.vor");
  EXPECT_STREQ(LastSelectorSound(), "move");

  // Three paths that can't be followed: a missing folder, a path that doesn't start at the root,
  // and a name that is not there. The sound is cleared in every round, or the refusal of the round
  // before would satisfy the check.
  for (const std::string& bad : {t.path + "/Missing/song.vor", std::string("song.vor"), t.path + "/Alpha/\x01"}) {
    ClearLastSelectorSound();
    PutScrapText(bad);
    EXPECT_TRUE(f.Press('v', 9));
    EXPECT_STREQ(LastSelectorSound(), "forbidden") << bad;
    EXPECT_EQ(std::string(f.state.folderPath), t.path + "/Alpha/Beta/");
  }
}

TEST(SelectorKeys, SelectedNamesForTheNameField) {
  Handle list = NewEntryList();
  for (const char* name : {"Sub", "a.vor", "b.vor"}) {
    SelectorEntry e{};
    snprintf(e.name, sizeof e.name, "%s", name);
    // The folder is selected like the files but must not appear among the names.
    if (name[0] == 'S') e.attributes = kEntryFolder;
    e.selected = 1;
    AppendEntry(list, &e);
  }
  char names[256];
  FormatSelectionNames(list, names, sizeof names);
  EXPECT_STREQ(names, "\"a.vor\"; \"b.vor\"");
  // One selected file remains beside the folder, and a single name is written without quotes or
  // separator.
  EntryAt(list, 2)->selected = 0;
  FormatSelectionNames(list, names, sizeof names);
  EXPECT_STREQ(names, "a.vor");
  DisposeEntryList(&list);
}

// A drive of the sidebar goes to its mount path: the home folder for "Home".
TEST(SelectorNavigation, AVolumeNameGoesToItsMountPath) {
  TempFolder t;
  const std::string home = t.MakeFolder("home");
  const char* saved = getenv("HOME");
  // The value is copied because the pointer from getenv may no longer hold once setenv has changed
  // the variable.
  const std::string savedHome = saved ? saved : "";
  setenv("HOME", home.c_str(), 1);
  // Drops the volume list, so that the next one is built with the changed HOME. The same call at
  // the end keeps the temporary home out of later tests.
  DisposeVolumeList();
  KeysFixture f(t.path + "/");
  SelectorNavigate(&f.state, 1, "Home", false, false);
  EXPECT_EQ(std::string(f.state.folderPath), home + "/");
  SelectorNavigate(&f.state, 1, (t.path + "/").c_str(), false, false);  // no such volume: the name serves
  EXPECT_EQ(std::string(f.state.folderPath), t.path + "/");
  setenv("HOME", savedHome.c_str(), 1);
  DisposeVolumeList();
}

namespace {

// The feedback sounds are the six kinds, "trash" for any other name; the current folder stays.
TEST(SelectorSounds, KindsAndTheCurrentFolder) {
  char before[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(before);
  const struct {
    const char* asked;
    const char* played;
  } cases[] = {{"copy", "copy"}, {"move", "move"}, {"out", "out"}, {"bell", "trash"}, {nullptr, "trash"}};
  for (const auto& c : cases) {
    PlaySelectorSound(c.asked);
    EXPECT_STREQ(LastSelectorSound(), c.played) << (c.asked != nullptr ? c.asked : "null");
    char after[kIxelPathBufferSize] = "";
    GetCurrentFolderPath(after);
    EXPECT_STREQ(after, before);
  }
  ClearLastSelectorSound();
}

}  // namespace
