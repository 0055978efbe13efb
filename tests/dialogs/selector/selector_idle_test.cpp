/*
 * Runs the selector's background work step by step: pictures, entry information, folder sizes and
 * extension icons. A test lists a folder, sets the flags for the pending work and calls
 * SelectorIdleCompletion until the state shows the result; the return value says whether the step
 * had something to do. Time comes from a replaceable clock that moves at every reading, so budgets
 * and deadlines give the same result on any machine. The states live on the stack, so the tests
 * clear the current pointer before they return where they have set it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorIdle.h"
#include "dialogs/selector/SelectorViews.h"
#include "support/TempFolder.h"

namespace {

using testsupport::TempFolder;

// A clock that moves on by a fixed step at every reading.
uint64_t gIdleClockNow = 0;
uint64_t gIdleClockStep = 0;
// The step is added before the value is returned: from 0 with a step of 1, the readings are 1, 2,
// 3.
uint64_t SteppingClock() { return gIdleClockNow += gIdleClockStep; }

// Installs the stepping clock for the length of a scope and takes it out again at the end, so that
// a failed check can't leave it to the next test.
struct IdleClockSeam {
  IdleClockSeam(uint64_t start, uint64_t step) {
    gIdleClockNow = start;
    gIdleClockStep = step;
    SetSelectorIdleClock(SteppingClock);
  }
  ~IdleClockSeam() { SetSelectorIdleClock(nullptr); }
};

// One millisecond in the clock's unit, the nanosecond.
constexpr uint64_t kMs = 1000000;

// A listed folder in the state, the current selector's.
void ListFolder(SelectorState* state, const TempFolder& temp) {
  InitSelectorState(state, false);
  snprintf(state->folderPath, sizeof state->folderPath, "%s/", temp.path.c_str());
  // A failed assertion here leaves this helper, not the test that called it.
  ASSERT_TRUE(SelectorLoadFolder(state));
}

// The result points into the list's own block, so it is looked up afresh for each use and not kept
// across idle steps. It is null when the name is missing.
SelectorEntry* Named(const char* name) {
  const int32_t i = FindEntryByName(gSelector.list, name);
  return i >= 0 ? EntryAt(gSelector.list, i) : nullptr;
}

}  // namespace

TEST(SelectorIdle, FolderSizesAndItemCounts) {
  TempFolder temp;
  temp.MakeFolder("full");
  temp.MakeFile("full/a", std::string(100, 'a'));
  temp.MakeFile("full/b", std::string(200, 'b'));
  temp.MakeFile("full/c", std::string(300, 'c'));
  temp.MakeFolder("full/sub");
  temp.MakeFile("full/sub/d", std::string(400, 'd'));
  temp.MakeFolder("empty");
  temp.MakeFile("plain.txt", "x");
  SelectorState state;
  ListFolder(&state, temp);
  // Turns the picture work off, so the first two steps go to the two folders and the third finds
  // nothing left.
  state.loadIcons = 0;
  state.folderSizesPending = 1;

  // Without icons the list is complete at once; each step counts one folder.
  EXPECT_TRUE(SelectorIdleCompletion(true));
  EXPECT_EQ(state.listChanged, 0);
  EXPECT_TRUE(SelectorIdleCompletion(true));
  EXPECT_FALSE(SelectorIdleCompletion(true));
  EXPECT_EQ(state.folderSizesPending, 0);
  for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) EXPECT_EQ(EntryAt(gSelector.list, i)->picture, nullptr);

  char text[64];
  ASSERT_NE(Named("full"), nullptr);
  FormatSize(Named("full")->size, text, sizeof text);
  EXPECT_STREQ(text, "1000 bytes");
  // The count goes into subfolders: a, b, c, sub and sub/d make 5 items, and 100 + 200 + 300 + 400
  // make the 1000 bytes. An empty folder has 0 items, a plain file keeps -1.
  EXPECT_EQ(Named("full")->itemCount, 5);
  FormatSize(Named("empty")->size, text, sizeof text);
  EXPECT_STREQ(text, "--");
  EXPECT_EQ(Named("empty")->itemCount, 0);
  EXPECT_EQ(Named("plain.txt")->itemCount, -1);
  gSelector.current = nullptr;
}

TEST(SelectorIdle, FolderCountsStopAtTheirDeadline) {
  TempFolder temp;
  temp.MakeFolder("top/sub");
  for (const char* name : {"top/sub/a", "top/sub/b", "top/sub/c"}) temp.MakeFile(name, "12345");
  const std::string top = temp.Sub("top") + "/";
  // The clock advances by one at each reading, so a deadline here is in effect a number of
  // readings. A count that runs out of time gives -1, not a partial sum; in time it gives three
  // files of 5 bytes, 15.
  struct Case {
    uint64_t deadline;
    int64_t bytes;
  } cases[] = {
      {0, -1},    // passed on entry
      {4, -1},    // passes inside the subfolder
      {100, 15},  // in time
  };
  for (const Case& c : cases) {
    // A new clock for every case, so that each count starts from time 0.
    IdleClockSeam clock(0, 1);
    int32_t items = 0;
    EXPECT_EQ(CountFolderContents(top.c_str(), &items, c.deadline), c.bytes) << c.deadline;
  }
}

TEST(SelectorIdle, AnExtensionIsQueuedOncePerVariant) {
  SelectorState state;
  InitSelectorState(&state, false);
  gSelector.current = &state;
  // Null means that the icon is not there yet: the request is queued and marked pending for an
  // idle step.
  EXPECT_EQ(GetExtensionIcon("/x/a.txt", 1), nullptr);
  EXPECT_EQ(state.extensionIconsPending, 1);
  // The extension is compared without regard to case, so ".TXT" joins the queued ".txt". The same
  // extension with 0 as second argument is a record of its own, while README and .profile have no
  // extension and add none.
  GetExtensionIcon("/y/b.TXT", 1);
  EXPECT_EQ(ExtensionIconCount(), 1);
  GetExtensionIcon("/y/b.txt", 0);
  GetExtensionIcon("/y/README", 1);
  GetExtensionIcon("/y/.profile", 1);
  EXPECT_EQ(ExtensionIconCount(), 2);
  // Each record is tried once; then nothing is pending.
  state.listChanged = 1;
  EXPECT_TRUE(SelectorIdleCompletion(true));
  EXPECT_EQ(state.extensionIconsPending, 0);
  gSelector.current = nullptr;
}

TEST(SelectorIdle, APassStopsAtItsBudgetAndTheNextWaitsForIt) {
  TempFolder temp;
  for (int i = 0; i < 6; ++i) temp.MakeFile("f" + std::to_string(i) + ".dat", "x");
  SelectorState state;
  ListFolder(&state, temp);
  // Counts an entry as tried whether it got a picture or was marked as having none, because the
  // files here need not yield one.
  auto tried = [] {
    int n = 0;
    for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) {
      const SelectorEntry* e = EntryAt(gSelector.list, i);
      n += (e->picture || e->noPicture) ? 1 : 0;
    }
    return n;
  };
  auto informed = [] {
    int n = 0;
    for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) n += EntryAt(gSelector.list, i)->informationLoaded;
    return n;
  };
  // 6 ms a reading: past 1/90 s after the second entry.
  IdleClockSeam clock(1, 6 * kMs);
  // Measured from the start of a pass, 6 ms have gone after the first entry and 12 ms after the
  // second, more than the 11.1 ms allowed. Six files therefore take three passes, and information
  // is not read before the last picture has been tried.
  for (int expected : {2, 4, 6}) {
    EXPECT_TRUE(SelectorIdleCompletion(true));
    EXPECT_EQ(tried(), expected);
    EXPECT_EQ(informed(), 0);
  }
  EXPECT_TRUE(SelectorIdleCompletion(true));
  EXPECT_EQ(informed(), 2);
  gSelector.current = nullptr;
}

// A file banned by the crash-safe list gets no picture, and the passes after it still run.
TEST(SelectorIdle, AnUnreadableEntryDoesNotHoldBackTheInformationPass) {
  TempFolder temp;
  temp.MakeFile("a.dat", "x");
  temp.MakeFile("b.dat", "x");
  SelectorState state;
  ListFolder(&state, temp);
  ASSERT_NE(Named("a.dat"), nullptr);
  Named("a.dat")->unreadable = 1;
  bool informed = false;
  // The bound of ten steps turns a pass that never gets on into a failed test instead of an
  // endless loop.
  for (int step = 0; step < 10 && !informed; ++step) {
    SelectorIdleCompletion(true);
    informed = Named("a.dat")->informationLoaded && Named("b.dat")->informationLoaded;
  }
  EXPECT_TRUE(informed);
  EXPECT_EQ(Named("a.dat")->picture, nullptr);
  gSelector.current = nullptr;
}
