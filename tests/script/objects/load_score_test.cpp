// Load through real script text: a saved score opened hidden as a Score object the state owns,
// its window closed with the state; an unreadable file gives nil and leaves no window.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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

class LoadScore : public ShownScoreFixture {};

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

}  // namespace
