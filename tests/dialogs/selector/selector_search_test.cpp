/*
 * Tests how the selector narrows a listing by file type, searches a folder tree in slices, and
 * moves the focus by typed keys. The filter parser and the wildcard matcher are checked on their
 * own; the other tests build a SearchFixture, which points the global gSelector at its own state
 * and at a fresh entry list. SelectorLoadFolder fills that list at once, or starts a search when
 * searchText holds a text. A started search advances through ContinueRecursiveSearch, which has to
 * be called until IsSearchRunning turns false before the results are complete.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/selector/FileSelector.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::TempFolder;

// Cursor numbers in call order. The hook is a plain function without a user pointer, so the record
// is global, and a test clears it before use.
std::vector<int16_t> gBusyCalls;
int32_t RecordBusy(int16_t cursor) {
  gBusyCalls.push_back(cursor);
  return 1;
}

SelectorEntry SearchEntry(const char* name) {
  SelectorEntry e = {};
  snprintf(e.name, sizeof e.name, "%s", name);
  e.ownFolder = -1;
  return e;
}

struct SearchFixture {
  SelectorState state;
  SearchFixture() {
    InitSelectorState(&state, false);
    state.normalOrder = 1;
    gSelector.current = &state;
    gSelector.list = NewEntryList();
  }
  // The search is stopped before the list goes, because a search still under way adds its finds to
  // gSelector.list.
  ~SearchFixture() {
    StopRecursiveSearch(&state);
    DisposeEntryList(&gSelector.list);
    state.typeFilter = IxelDisposeHandle(state.typeFilter);
    gSelector.current = nullptr;
  }
  void Add(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      SelectorEntry e = SearchEntry(n);
      e.filtered = 1;
      AppendEntry(gSelector.list, &e);
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) names.push_back(EntryAt(gSelector.list, i)->name);
    return names;
  }
};

// The handle carries no record count, so it comes from the size in bytes; an empty handle gives 0,
// as for the text "|".
int32_t FilterCount(Handle list) { return IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(SelectorFileType)); }

}  // namespace

TEST(SelectorSearch, ParseFileTypeFilter) {
  // The text is a run of name|pattern pairs. An empty text gives one filter that matches
  // everything, a last name without a pattern is dropped ("Broken"), and a leading bar is skipped.
  const struct {
    const char* text;
    std::vector<std::pair<std::string, std::string>> filters;  // name, pattern
  } cases[] = {
      {"Wave (*.wav)|*.wav|Aiff (*.aif)|*.aif", {{"Wave (*.wav)", "*.wav"}, {"Aiff (*.aif)", "*.aif"}}},
      {"", {{"*.*", "*"}}},
      {"|", {}},
      {"Scores|*.vor|Broken", {{"Scores", "*.vor"}}},
      {"|Midi|*.mid;*.kar", {{"Midi", "*.mid;*.kar"}}},
  };
  for (const auto& c : cases) {
    Handle list = ParseFileTypeFilter(c.text);
    ASSERT_EQ(FilterCount(list), static_cast<int32_t>(c.filters.size())) << c.text;
    for (size_t i = 0; i < c.filters.size(); ++i) {
      EXPECT_EQ(HandleData<SelectorFileType>(list)[i].name, c.filters[i].first);
      EXPECT_EQ(HandleData<SelectorFileType>(list)[i].pattern, c.filters[i].second);
    }
    IxelDisposeHandle(list);
  }
  std::string longName(120, 'n');
  Handle list = ParseFileTypeFilter((longName + "|*.x").c_str());
  // The 120 letter name is cut to 99 characters, and the pattern after the bar is still found, so
  // the filter is kept.
  ASSERT_EQ(FilterCount(list), 1);
  EXPECT_EQ(strlen(HandleData<SelectorFileType>(list)[0].name), 99u);
  IxelDisposeHandle(list);
}

TEST(SelectorSearch, WildcardMatch) {
  // Letter case is ignored, '?' takes exactly one character, and a final ".*" also accepts a name
  // without a dot: "ab" matches "ab.*" but not "ab.x".
  const struct {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"readme", "*.*", true},  {"song.KAR", "*.kar", true}, {"a.b", "?.?", true},     {"ab", "?", false},
      {"abc", "abc", true},     {"abc", "abc*", true},       {"abc", "a*c", true},     {"abc", "a*d", false},
      {"x.mid", "*.mid", true}, {"x.mid", "*.kar", false},   {"", "*", true},          {"a", "", false},
      {"ab", "ab.*", true},     {"ab", "ab.x", false},       {"Score.mus", "*CORE*", true},
  };
  for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.name, c.pattern), c.match) << c.name << " / " << c.pattern;

  // Alternating stars over long names answer at once.
  std::string pattern;
  while (pattern.size() < 62) pattern += "*a";
  // Thirty-one "*a" pairs and a 'b' that the name lacks: a matcher that retried every split of the
  // 255 letters among the stars would not finish in any useful time.
  pattern += "b";
  std::string name(255, 'a');
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(WildcardMatch(name.c_str(), pattern.c_str()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(SelectorSearch, TypeFilterOnAListing) {
  TempFolder t;
  for (const char* n : {"a.mid", "b.KAR", "c.vor", "readme"}) t.MakeFile(n);
  t.MakeFolder("Sub");
  SearchFixture f;
  snprintf(f.state.folderPath, sizeof f.state.folderPath, "%s/", t.path.c_str());
  f.state.typeFilter = ParseFileTypeFilter("Scores|*.vor|Midi|*.mid;*.kar|All|*.*");
  const struct {
    int16_t chosen;
    std::vector<std::string> names;
  } cases[] = {
      {0, {"Sub", "c.vor"}},
      {1, {"Sub", "a.mid", "b.KAR"}},
      {2, {"Sub", "a.mid", "b.KAR", "c.vor", "readme"}},
  };
  for (const auto& c : cases) {
    // An index into the parsed filters. Filter 1 holds two patterns split by ';', and "Sub" is
    // expected each time because folders are not filtered.
    f.state.chosenFilter = c.chosen;
    ASSERT_TRUE(SelectorLoadFolder(&f.state));
    EXPECT_EQ(f.Names(), c.names) << c.chosen;
  }
}

TEST(SelectorSearch, RecursiveSearchWalksTheTree) {
  TempFolder t;
  t.MakeFolder("one/two/three");
  t.MakeFile("one/two/three/Score.mus");
  t.MakeFile("one/other.mus");
  t.MakeFile("top.vor");
  t.MakeFolder(".hidden");
  t.MakeFile(".hidden/score.mus");
  // The link leads back to the root: following it would find Score.mus again, or never end. With
  // the 25 fillers the walk meets 33 items outside .hidden, hence at least three slices of 10.
  std::filesystem::create_directory_symlink(t.path, t.Sub("one/loop"));
  for (int i = 0; i < 25; ++i) t.MakeFile("one/filler" + std::to_string(i));
  SearchFixture f;
  SetSelectorBusyHook(RecordBusy);
  gBusyCalls.clear();
  snprintf(f.state.folderPath, sizeof f.state.folderPath, "%s/", t.path.c_str());
  strcpy(f.state.searchText, "CORE");
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  EXPECT_TRUE(f.state.searchResults);
  EXPECT_TRUE(IsSearchRunning());
  int32_t calls = 0;
  // The cap of 100 calls turns a search that never ends into a failure instead of a hang.
  while (IsSearchRunning() && calls < 100) {
    ContinueRecursiveSearch(&f.state, 10);
    ++calls;
    EXPECT_LE(EntryCount(gSelector.list), 1);
  }
  EXPECT_GE(calls, 3) << "about 10 items a call";
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"Score.mus"}));
  // The finished search empties searchText, so the searches below set it again before loading.
  EXPECT_STREQ(f.state.searchText, "");
  // Guards the size() - 2 below, which would wrap round on a shorter record.
  ASSERT_GE(gBusyCalls.size(), 2u);
  EXPECT_EQ(gBusyCalls[gBusyCalls.size() - 2], 7);
  EXPECT_EQ(gBusyCalls.back(), 0);
  char path[1024];
  ASSERT_TRUE(GetEntryPathByIndex(0, path, sizeof path, false));
  EXPECT_EQ(std::string(path), t.Sub("one/two/three/Score.mus"));

  // A pattern matches by wildcard; the list is sorted.
  strcpy(f.state.searchText, "*.mus");
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  while (IsSearchRunning()) ContinueRecursiveSearch(&f.state, 10);
  // Case is ignored in sorting; by byte value "Score.mus" would come first.
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"other.mus", "Score.mus"}));

  // A search flag read from the settings finds no system tool: the search stays recursive.
  f.state.systemSearch = 1;
  strcpy(f.state.searchText, "top");
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  while (IsSearchRunning()) ContinueRecursiveSearch(&f.state, 10);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"top.vor"}));
  // The hook outlives the fixture, so it is taken out here.
  SetSelectorBusyHook(nullptr);
}

TEST(SelectorSearch, TypeAhead) {
  SearchFixture f;
  TypeAheadSelectAt(&f.state, 'a', 100);
  EXPECT_EQ(f.state.focusedEntry, -1) << "an empty list";
  f.Add({"7 Dances.vor", "Alpha", "banana", "Bar", "bat", "Cello"});
  // A key 30 ticks after the last one extends the prefix (1000 to 1030 gives "ba"), while 31 ticks
  // start a new one (1050 to 1081). Tab goes to the next match and wraps: from "bat", row 4, back
  // to "banana", row 2.
  const struct {
    char key;
    uint32_t ticks;
    int32_t focus;
  } steps[] = {
      {'b', 1000, 2}, {'a', 1030, 2}, {'r', 1040, 3}, {'\t', 1050, 3}, {'a', 1081, 1},
      {'b', 2000, 2}, {'\t', 2010, 3}, {'\t', 2020, 4}, {'\t', 2030, 2}, {'7', 3000, 0},
  };
  for (const auto& s : steps) {
    TypeAheadSelectAt(&f.state, s.key, s.ticks);
    EXPECT_EQ(f.state.focusedEntry, s.focus) << "key " << s.key << " at " << s.ticks;
    // The flags add up to 1 only if the earlier selection is cleared as the focus moves.
    int32_t selected = 0;
    for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) selected += EntryAt(gSelector.list, i)->selected;
    EXPECT_EQ(selected, 1);
  }
}
