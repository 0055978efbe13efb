#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "support/Display.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/platform/IxelErrorBox.h"

namespace {

// Output of an xdotool call, limited to ten seconds.
std::string Xdotool(const testsupport::TempFolder& folder, std::vector<std::string> args) {
  args.insert(args.begin(), {"timeout", "10", "xdotool"});
  std::string out = folder.File("xdotool.txt");
  if (testsupport::RunProgram(args, out) != 0) return "";
  std::ifstream in(out);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct BoxGeometry {
  std::string id;
  int width = 0, height = 0;
};

// The box of that title that is not `gone` (the box answered before it, which may still be
// on the display while it closes), waited for at most ten seconds.
BoxGeometry FindBox(const testsupport::TempFolder& folder, const char* title, const std::string& gone = "") {
  BoxGeometry box;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (box.id.empty() && std::chrono::steady_clock::now() < limit) {
    std::string ids = Xdotool(folder, {"search", "--name", std::string("^") + title + "$"});
    for (size_t at = 0; at < ids.size() && box.id.empty();) {
      size_t end = ids.find('\n', at);
      if (end == std::string::npos) end = ids.size();
      std::string id = ids.substr(at, end - at);
      if (!id.empty() && id != gone) box.id = id;
      at = end + 1;
    }
    if (box.id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (box.id.empty()) return box;
  std::string geometry = Xdotool(folder, {"getwindowgeometry", box.id});
  size_t at = geometry.find("Geometry: ");
  if (at != std::string::npos) sscanf(geometry.c_str() + at, "Geometry: %dx%d", &box.width, &box.height);
  return box;
}

TEST(MessageBox, AnsweredOnTheDisplay) {
  TESSARO_NEED_DISPLAY();
  if (testsupport::RunProgram({"sh", "-c", "command -v xdotool >/dev/null"}) != 0)
    GTEST_SKIP() << "xdotool is missing";
  testsupport::TempFolder folder;
  SetBoxesToStandardError(false);
  ClearErrorBoxCapture();

  // A click in the first button answers Yes; a one-line text gives the narrowest box.
  std::atomic<int> answer{-1};
  std::thread confirm([&] { answer = ShowConfirmBox("Keep going?") ? 1 : 0; });
  BoxGeometry box = FindBox(folder, "Confirm");
  ASSERT_FALSE(box.id.empty());
  EXPECT_EQ(box.width, 316);
  Xdotool(folder, {"mousemove", "--window", box.id, std::to_string(box.width - 12),
                   std::to_string(box.height - 12), "click", "1"});
  confirm.join();
  EXPECT_EQ(answer.load(), 1);

  // Any key answers No.
  answer = -1;
  const std::string first = box.id;
  std::thread key([&] { answer = ShowConfirmBox("Keep going?") ? 1 : 0; });
  box = FindBox(folder, "Confirm", first);
  ASSERT_FALSE(box.id.empty());
  Xdotool(folder, {"key", "--window", box.id, "n"});
  key.join();
  EXPECT_EQ(answer.load(), 0);

  // The error box: a long paragraph wraps to lines of at most 550 pixels.
  std::string paragraph;
  for (int i = 0; i < 200; i++) paragraph += "word ";
  std::thread error([&] { ShowErrorBox(paragraph.c_str()); });
  box = FindBox(folder, "IXEL ERROR");
  ASSERT_FALSE(box.id.empty());
  EXPECT_LE(box.width, 550 + 16);
  EXPECT_GT(box.height, 60 + 12 * 4);
  Xdotool(folder, {"key", "--window", box.id, "Return"});
  error.join();
  EXPECT_EQ(GetErrorBoxCapture(nullptr, 0), 3);
  SetBoxesToStandardError(true);
}

// Waits at most ms for the box's thread to give its answer.
bool Answered(const std::atomic<int>& answer, int ms) {
  for (int waited = 0; waited < ms && answer.load() < 0; waited += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return answer.load() >= 0;
}

// The box takes the keyboard when it shows, with no window manager to give it: a key typed
// with the mouse elsewhere answers it. A click answers only when the button comes up in its
// button, so that no part of the click reaches the window under the box.
TEST(MessageBox, TakesTheKeysAndTheWholeClick) {
  TESSARO_NEED_DISPLAY();
  if (testsupport::RunProgram({"sh", "-c", "command -v xdotool >/dev/null"}) != 0)
    GTEST_SKIP() << "xdotool is missing";
  testsupport::TempFolder folder;
  SetBoxesToStandardError(false);

  std::atomic<int> answer{-1};
  std::thread key([&] {
    ShowErrorBox("Impossible to print");
    answer = 1;
  });
  BoxGeometry box = FindBox(folder, "IXEL ERROR");
  ASSERT_FALSE(box.id.empty());
  Xdotool(folder, {"mousemove", "0", "0"});
  Xdotool(folder, {"key", "Escape"});
  const bool byKey = Answered(answer, 5000);
  if (!byKey) Xdotool(folder, {"key", "--window", box.id, "Return"});
  key.join();
  EXPECT_TRUE(byKey) << "a key typed while the box showed did not reach it";

  answer = -1;
  std::thread click([&] { answer = ShowConfirmBox("Keep going?") ? 1 : 0; });
  box = FindBox(folder, "Confirm");
  ASSERT_FALSE(box.id.empty());
  Xdotool(folder, {"mousemove", "--window", box.id, std::to_string(box.width - 12), std::to_string(box.height - 12),
                   "mousedown", "1"});
  EXPECT_FALSE(Answered(answer, 300)) << "the box ended before the button came up";
  Xdotool(folder, {"mouseup", "1"});
  click.join();
  EXPECT_EQ(answer.load(), 1);
  SetBoxesToStandardError(true);
}

}  // namespace
