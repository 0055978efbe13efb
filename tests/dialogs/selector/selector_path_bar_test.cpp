/*
 * Checks the path bar's layout, clicks and drawing, the folder history, the name and search fields
 * and the localised strings. A layout is a Handle of PathBarSegment records that the caller has to
 * dispose; tests lay a path out again to learn where to click or look. Back and forward walk
 * through records made when navigation is asked to keep history, which hold a folder with its
 * view, sort, focus and scroll value. History, entry list and language are global, so the tests
 * that change them put them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/selector/FileSelector.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/SelectorDialog.h"
#include "support/TempFolder.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

using testsupport::TempFolder;

// Owns the handle of one layout and frees it when it goes out of scope. The count comes from the
// handle's size, as the block holds nothing but segments.
struct BarLayout {
  Handle segments;
  explicit BarLayout(const char* path, int16_t width) : segments(LayoutPathBar(path, Rect{0, 0, 20, width})) {}
  ~BarLayout() { IxelDisposeHandle(segments); }
  int32_t Count() const { return IxelGetHandleSize(segments) / static_cast<int32_t>(sizeof(PathBarSegment)); }
  const PathBarSegment& At(int32_t i) const { return HandleData<PathBarSegment>(segments)[i]; }
  // A level that does not fit keeps its segment but gets an empty rectangle, so indexes still
  // match the levels of the path.
  bool Shown(int32_t i) const { return At(i).rect.right > At(i).rect.left; }
};

struct HistoryFixture {
  TempFolder t;
  SelectorState state;
  HistoryFixture() {
    InitSelectorState(&state, false);
    gSelector.current = &state;
    for (const char* n : {"A", "B", "C", "D"}) {
      t.MakeFolder(n);
      for (const char* f : {"1", "2", "3"}) t.MakeFile(std::string(n) + "/" + f);
    }
    snprintf(state.folderPath, sizeof state.folderPath, "%s/A/", t.path.c_str());
    SelectorLoadFolder(&state);
  }
  ~HistoryFixture() {
    // The history is shared between tests; records left here would make CanGoBack true in the next
    // one.
    DisposeHistory();
    DisposeEntryList(&gSelector.list);
    gSelector.current = nullptr;
  }
  void Go(const char* name) { SelectorNavigate(&state, 0, (t.path + "/" + name).c_str(), false, true); }
  std::string Folder() const {
    std::string p = state.folderPath;
    // Cuts off the temporary path, its slash and the closing slash, the 2 standing for both
    // slashes. With "/t" as temporary path, "/t/B/" has 5 characters and 5 - 2 - 2 leaves the one
    // of "B".
    return p.substr(t.path.size() + 1, p.size() - t.path.size() - 2);
  }
};

}  // namespace

TEST(SelectorPathBar, LayoutFromTheRootAndNarrowBars) {
  BarLayout wide("/home/ann/Scores/", 1000);
  ASSERT_EQ(wide.Count(), 4);
  const char* labels[] = {"Root", "home", "ann", "Scores"};
  const char* paths[] = {"/", "/home", "/home/ann", "/home/ann/Scores"};
  // The first segment starts 3 pixels in and each next one 6 pixels after the one before.
  int16_t x = 3;
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_STREQ(wide.At(i).label, labels[i]);
    EXPECT_STREQ(wide.At(i).path, paths[i]);
    EXPECT_EQ(wide.At(i).rect.left, x) << i;
    EXPECT_EQ(wide.At(i).rect.right - wide.At(i).rect.left, wide.At(i).labelWidth);
    EXPECT_EQ(wide.At(i).rect.bottom, 20);
    x = static_cast<int16_t>(wide.At(i).rect.right + 6);
  }

  // A narrow bar shows the last levels from its left.
  int16_t lastTwo = static_cast<int16_t>(wide.At(2).labelWidth + wide.At(3).labelWidth + 12 + 4);
  // Two labels need 3 pixels in front and 6 between them; the 16 added leave room for that but not
  // for "home" as well. The levels shown then start at 3 again.
  BarLayout narrow("/home/ann/Scores/", lastTwo);
  EXPECT_FALSE(narrow.Shown(0));
  EXPECT_FALSE(narrow.Shown(1));
  EXPECT_EQ(narrow.At(2).rect.left, 3);
  EXPECT_TRUE(narrow.Shown(3));

  // A last name wider than the bar cuts its parent to 20 pixels.
  std::string longPath = "/home/" + std::string(200, 'W') + "/";
  BarLayout cut(longPath.c_str(), 120);
  ASSERT_EQ(cut.Count(), 3);
  EXPECT_FALSE(cut.Shown(0));
  EXPECT_EQ(cut.At(1).rect.right - cut.At(1).rect.left, 20);
  // The last name gets what remains: 3 in front, 20 for the parent and 6 between make 29, leaving
  // 91 of 120.
  EXPECT_EQ(cut.At(2).rect.right - cut.At(2).rect.left, 120 - 29);
}

TEST(SelectorPathBar, HitsAndSegmentPaths) {
  SelectorState state;
  InitSelectorState(&state, false);
  strcpy(state.folderPath, "/home/ann/Scores/");
  Rect bar = {0, 0, 20, 1000};
  BarLayout layout(state.folderPath, 1000);
  char dst[1024];
  Rect hit = {};
  Point inHome = {10, static_cast<int16_t>(layout.At(1).rect.left + 1)};
  // Returns the level's index and writes its folder with a closing slash, which the segment's own
  // path lacks.
  EXPECT_EQ(PathBarHit(&state, inHome, bar, dst, sizeof dst, &hit), 1);
  EXPECT_STREQ(dst, "/home/");
  EXPECT_EQ(hit.left, layout.At(1).rect.left);
  Point inLast = {10, static_cast<int16_t>(layout.At(3).rect.left + 1)};
  EXPECT_EQ(PathBarHit(&state, inLast, bar, dst, sizeof dst, nullptr), -1) << "the current folder";
  PathBarSegmentPath(&state, bar, 0, dst, sizeof dst);
  EXPECT_STREQ(dst, "/");
  // An index past the last level gives the whole folder path.
  PathBarSegmentPath(&state, bar, 9, dst, sizeof dst);
  EXPECT_STREQ(dst, "/home/ann/Scores/");
}

TEST(SelectorPathBar, SearchResultTexts) {
  SelectorState state;
  InitSelectorState(&state, false);
  gSelector.current = &state;
  gSelector.list = NewEntryList();
  const struct {
    int32_t count;
    const char* text;
  } cases[] = {{0, "No item found in current folder"}, {1, "One item found in current folder"},
               {5, "5 items found in current folder"}};
  // Entries are only added, so the cases have to run with rising counts. Zeroed entries are
  // enough, since the text depends on their number.
  for (const auto& c : cases) {
    while (EntryCount(gSelector.list) < c.count) {
      SelectorEntry e = {};
      AppendEntry(gSelector.list, &e);
    }
    char text[256];
    PathBarSearchText(&state, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
  DisposeEntryList(&gSelector.list);
  gSelector.current = nullptr;
}

TEST(SelectorPathBar, HistoryBackAndForward) {
  HistoryFixture h;
  h.Go("B");
  // Changed while in B: leaving for C stores these with B's record, and going back there restores
  // them.
  h.state.viewMode = 0;
  h.state.sortKey = kSortBySize;
  FocusEntry(&h.state, 2);
  h.Go("C");
  h.state.viewMode = 1;
  h.state.sortKey = kSortByName;
  h.Go("D");
  EXPECT_TRUE(CanGoBack());
  EXPECT_FALSE(CanGoForward());
  GoBack(&h.state);
  EXPECT_EQ(h.Folder(), "C");
  GoBack(&h.state);
  EXPECT_EQ(h.Folder(), "B");
  EXPECT_EQ(h.state.viewMode, 0);
  EXPECT_EQ(h.state.sortKey, kSortBySize);
  EXPECT_EQ(h.state.focusedEntry, 2);
  EXPECT_TRUE(CanGoForward());
  GoForward(&h.state);
  EXPECT_EQ(h.Folder(), "C");
  EXPECT_EQ(h.state.viewMode, 1);
  GoForward(&h.state);
  EXPECT_EQ(h.Folder(), "D");
  EXPECT_FALSE(CanGoForward());
  GoBack(&h.state);
  GoBack(&h.state);
  GoBack(&h.state);
  EXPECT_EQ(h.Folder(), "A");
  EXPECT_FALSE(CanGoBack());

  // A change after going back drops the records after the position.
  GoForward(&h.state);
  EXPECT_EQ(h.Folder(), "B");
  h.Go("D");
  // The records were A, B, C, D with the position on B; going to D leaves A, B, D, so two steps
  // back reach A.
  EXPECT_FALSE(CanGoForward());
  GoBack(&h.state);
  EXPECT_EQ(h.Folder(), "B");
  GoBack(&h.state);
  EXPECT_EQ(h.Folder(), "A");
  EXPECT_FALSE(CanGoBack());
}

TEST(SelectorPathBar, HistoryKeeps32Records) {
  // One more than the history holds, so the count stays at 32.
  for (int i = 0; i < 33; ++i) PushHistory(("/f" + std::to_string(i) + "/").c_str(), i, -1);
  EXPECT_EQ(HistoryCount(), 32);
  EXPECT_TRUE(CanGoBack());
  DisposeHistory();
  EXPECT_EQ(HistoryCount(), 0);
  EXPECT_FALSE(CanGoBack());
}

TEST(SelectorPathBar, NameField) {
  SelectorState state;
  InitSelectorState(&state, false);
  std::string name(900, 'n');
  SetNameField(&state, name.c_str());
  // A longer name is cut to 780 characters, not refused.
  EXPECT_EQ(strlen(state.fileName), 780u);
  ClearNameField(&state);
  EXPECT_STREQ(state.fileName, "");
  // In save mode ClearNameField leaves the name alone; otherwise it empties it.
  state.saveMode = 1;
  SetNameField(&state, "Song.vor");
  ClearNameField(&state);
  EXPECT_STREQ(state.fileName, "Song.vor");
}

TEST(SelectorPathBar, StringsReplaceFormatsOnlyWithTheSameConversions) {
  EXPECT_STREQ(SelectorString(9999, "Default"), "Default");
  EXPECT_EQ(SelectorStringOrNull(9999), nullptr);
  IxelSetLanguage(kLanguageFrench);
  EXPECT_STREQ(SelectorString(96, "Root"), "Racine");
  // The same text in two encodings: the accented e is C3 A9 in UTF-8 and the single byte 8E in Mac
  // Roman.
  EXPECT_STREQ(SelectorStringOrNull(33), "Aucun \xC3\xA9l\xC3\xA9ment trouv\xC3\xA9 dans %s");
  EXPECT_STREQ(SelectorStringRawOrNull(33), "Aucun \x8El\x8Ement trouv\x8E dans %s");
  EXPECT_STREQ(SelectorStringRaw(9999, "raw"), "raw");
  // The language is global, and the formats checked below are the English ones.
  IxelSetLanguage(kLanguageEnglish);
  ASSERT_NE(SelectorStringOrNull(35), nullptr);
  EXPECT_STREQ(SelectorFormat(35, "%d things in %s"), SelectorString(35, ""));
  // None of these is a plain %d followed by a plain %s: swapped, one missing, one too many,
  // another length, or %n. The caller's own format then comes back, because a printf call whose
  // arguments do not match its format is undefined.
  const char* wrong[] = {"%s things in %d", "%d things", "%d %s %s", "%ld things in %s", "%n%s"};
  for (const char* format : wrong) EXPECT_STREQ(SelectorFormat(35, format), format) << format;
  EXPECT_STREQ(SelectorFormat(124, "Path '%s' error %hd"), SelectorString(124, ""));
  // %d and %hd count as different conversions, so this format is not replaced.
  EXPECT_STREQ(SelectorFormat(124, "Path '%s' error %d"), "Path '%s' error %d");
}

TEST(SelectorPathBar, SegmentsAreFramedButtonsWithTheirGaps) {
  testsupport::CurrentDrawingPort port(400, 40);
  Rect all;
  GetPortBoundsRect(port.get(), &all);
  // On an erased, white port a pixel other than FFFFFF proves that something was drawn there.
  EraseRect(&all);
  const Rect bar = {10, 0, 30, 400};
  DrawPathBarSegments(bar, "/home/ann/");
  Handle segments = LayoutPathBar("/home/ann/", bar);
  ASSERT_EQ(IxelGetHandleSize(segments), static_cast<int32_t>(3 * sizeof(PathBarSegment)));
  const PathBarSegment* s = HandleData<PathBarSegment>(segments);
  auto pixel = [&](int h, int v) {
    uint8_t r, g, b, a;
    GetPortPixel(port.get(), static_cast<int16_t>(h), static_cast<int16_t>(v), &r, &g, &b, &a);
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
  };
  for (int32_t i = 0; i < 3; ++i) {
    const Rect& r = s[i].rect;
    int mid = (r.left + r.right) / 2;
    EXPECT_NE(pixel(mid, r.top), 0xFFFFFFu) << "the frame's top of segment " << i;
    // The bar begins at 10, so row 5 lies above it.
    EXPECT_EQ(pixel(mid, 5), 0xFFFFFFu) << "nothing above the bar";
    if (i > 0) {
      EXPECT_EQ(pixel(r.left - 3, 20), 0xFFFFFFu) << "the gap before segment " << i;
    }
  }
  EXPECT_EQ(pixel(s[2].rect.right + 10, 20), 0xFFFFFFu) << "nothing after the last segment";
  IxelDisposeHandle(segments);
}

TEST(SelectorPathBar, NameAndSearchFieldsOfTheDialog) {
  TempFolder t;
  t.MakeFolder("deep");
  t.MakeFile("deep/Score.mus");
  t.MakeFile("other.vor");
  DialogPtr d = testsupport::DialogOfUserItems(20);
  SelectorState state;
  InitSelectorState(&state, false);
  state.saveMode = 1;
  // Links the state to the dialog, so that the name and search functions reach its fields.
  state.window = d;
  gSelector.current = &state;
  ASSERT_EQ(NewDialogEditItem(d, 20, "", 0, 0, 1024), 0);
  ASSERT_EQ(NewDialogEditItem(d, kSelectorItemSearchField, "core", 0, 0, 1024), 0);
  SetNameField(&state, "Song.vor");
  char text[64];
  ASSERT_TRUE(GetDialogEditText(d, 20, text, sizeof text));
  EXPECT_STREQ(text, "Song.vor");
  EXPECT_EQ((**GetDialogEditTE(d, 20)).selStart, 0);
  EXPECT_EQ((**GetDialogEditTE(d, 20)).selEnd, 0);

  snprintf(state.folderPath, sizeof state.folderPath, "%s/", t.path.c_str());
  // Takes "core" from the dialog's field and starts a search that runs in slices, so the list is
  // complete only after the loop below. The match, Score.mus, lies one folder down.
  ApplySearchText(&state);
  EXPECT_STREQ(state.searchText, "core");
  EXPECT_TRUE(IsSearchRunning());
  while (IsSearchRunning()) ContinueRecursiveSearch(&state, 10);
  ASSERT_EQ(EntryCount(gSelector.list), 1);
  EXPECT_STREQ(EntryAt(gSelector.list, 0)->name, "Score.mus");
  DisposeDialogEdits(d);
  DisposeDialog(d);
  DisposeEntryList(&gSelector.list);
  gSelector.current = nullptr;
}

namespace {

constexpr Rect kBarList{30, 220, 414, 620};  // 15 rows of 24 below the header
constexpr Rect kBar{4, 220, 28, 620};

// A selector with a dialog (list, scroll bars and path bar) over folders A and B of 40 files.
struct DialogFixture {
  TempFolder t;
  SelectorState state;
  DialogPtr dialog = nullptr;
  DialogFixture() {
    for (const char* n : {"A", "B"}) {
      t.MakeFolder(n);
      // More files than the 15 rows that fit, so the scroll values 10 and 5 used below are within
      // range.
      for (int i = 0; i < 40; ++i) t.MakeFile(std::string(n) + "/f" + std::to_string(i));
    }
    InitSelectorState(&state, false);
    state.viewMode = 0;
    gSelector.current = &state;
    gSelector.list = NewEntryList();
    // The sidebar gets just 4 by 4 pixels, out of the way of the list and the path bar.
    dialog = testsupport::NewSelectorTestDialog(&state, Rect{100, 100, 600, 760}, false, kBarList, Rect{0, 0, 4, 4}, kBar);
  }
  ~DialogFixture() {
    SetPopupScript(nullptr, nullptr);
    DisposeHistory();
    if (dialog) DisposeDialog(dialog);
    DisposeEntryList(&gSelector.list);
    gSelector.current = nullptr;
  }
  void Go(const std::string& folder, bool history) {
    SelectorNavigate(&state, 0, (t.path + "/" + folder + "/").c_str(), false, history);
  }
};

// Passed to RecordPathPopup as its user pointer: answer goes in, labels and underMouse come out.
struct PathPopup {
  std::vector<std::string> labels;
  int16_t underMouse = 0;
  int32_t answer = 0;
};

// Runs in place of the popup's tracking. Item texts are read here, while the menu is up, with
// items numbered from 1, and the number returned counts as the item chosen.
int32_t RecordPathPopup(MenuRef menu, int16_t, int16_t, int16_t item, void* user) {
  auto* popup = static_cast<PathPopup*>(user);
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
    char text[256];
    PopupMenuGetItemText(i, text);
    popup->labels.push_back(text);
  }
  popup->underMouse = item;
  return popup->answer;
}

}  // namespace

TEST(SelectorPathBar, BackAndForwardRestoreEachFoldersScrollValue) {
  DialogFixture f;
  ASSERT_NE(f.dialog, nullptr);
  // This first move leaves no record, so the history starts with A when B is opened.
  f.Go("A", false);
  SetListScroll(&f.state, 10);
  f.Go("B", true);
  EXPECT_EQ(GetListScroll(&f.state), 0) << "a new folder starts at the top";
  SetListScroll(&f.state, 5);
  // Leaving B stores its value 5, which the step forward brings back.
  GoBack(&f.state);
  EXPECT_EQ(f.state.folderPath, f.t.path + "/A/");
  EXPECT_EQ(GetListScroll(&f.state), 10);
  GoForward(&f.state);
  EXPECT_EQ(f.state.folderPath, f.t.path + "/B/");
  EXPECT_EQ(GetListScroll(&f.state), 5);
}

TEST(SelectorPathBar, AClickOnTheCurrentFolderPopsUpAllLevels) {
  DialogFixture f;
  ASSERT_NE(f.dialog, nullptr);
  f.Go("A", false);
  std::vector<std::string> levels = {"Root"};
  const std::string folder = f.t.path + "/A";
  // Splits the path after its first slash: "/tmp/x/A" gives tmp, x and A behind Root. The last
  // name has no slash after it, so it ends where the path ends.
  for (size_t i = 1, next; i < folder.size(); i = next + 1) {
    next = folder.find('/', i);
    if (next == std::string::npos) next = folder.size();
    levels.push_back(folder.substr(i, next - i));
  }
  Handle segments = LayoutPathBar(f.state.folderPath, kBar);
  const int32_t n = IxelGetHandleSize(segments) / static_cast<int32_t>(sizeof(PathBarSegment));
  // Copied out, as the segment's rectangle lives in the handle disposed on the next line.
  const Rect last = HandleData<PathBarSegment>(segments)[n - 1].rect;
  IxelDisposeHandle(segments);
  ASSERT_GT(last.right, last.left);
  PathPopup popup;
  // Items count from 1, so levels.size() would be A itself and one less is the level above.
  popup.answer = static_cast<int32_t>(levels.size() - 1);  // the parent of A
  SetPopupScript(RecordPathPopup, &popup);
  PathBarClick(&f.state, Point{static_cast<int16_t>((last.top + last.bottom) / 2),
                               static_cast<int16_t>((last.left + last.right) / 2)});
  EXPECT_EQ(popup.labels, levels);
  EXPECT_EQ(popup.underMouse, static_cast<int16_t>(levels.size())) << "the mouse on the last level";
  EXPECT_EQ(f.state.folderPath, f.t.path + "/");
  EXPECT_TRUE(CanGoBack()) << "recorded in the history";
}
