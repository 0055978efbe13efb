/*
 * Checks text truncation, the pop-up menu helpers, the current folder calls and the key map
 * lookup. The truncation test compares exact results, then sweeps the widths over an accented
 * name. The pop-up test swaps the menu's definition procedure for WideWhenLow, which records every
 * top it is asked about, and lets ChooseFirst stand for the user. Both talk to the test through
 * globals, so these are set before tracking starts, and the script and mouse state are reset
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/DrawingPort.h"
#include "support/TempFolder.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelScreen.h"

namespace {

// True when the bytes are whole UTF-8 characters.
bool ValidUTF8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length, and 0 marks a byte that cannot start a character.
    // For C3 89, C3 >> 5 is 6, so two bytes are expected, and 89 & C0 is 80 as a continuation byte
    // needs.
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// At 6 pixels a byte, width 40 has room for six bytes: three letters and three dots make 36. Ten
// letters fill 60 exactly and stay whole. The dots alone take 18, yet they are the answer even for
// width 10.
TEST(TruncatedText, KeepsTheStartOrTheEndWithinTheWidth) {
  testsupport::CurrentDrawingPort port;
  TextSize(10);  // 6 pixels a byte before the font table is built
  const struct {
    const char* text;
    int32_t width;
    int16_t mode;
    const char* shown;
  } cases[] = {
      {"abcdefghij", 40, kTruncateKeepStart, "abc..."}, {"abcdefghij", 40, kTruncateKeepEnd, "...hij"},
      {"abcdefghij", 40, kTruncateNever, "abcdefghij"}, {"abcdefghij", 60, kTruncateKeepStart, "abcdefghij"},
      {"ab", 10, kTruncateKeepStart, "..."},            {"ab", 10, kTruncateKeepEnd, "..."},
      {"abcdefghij", 0, kTruncateKeepStart, "abcdefghij"},  // no room given: not cut
  };
  for (const auto& c : cases) {
    char out[64];
    TruncateTextToWidth(c.text, c.width, c.mode, out, sizeof out);
    EXPECT_STREQ(out, c.shown) << c.text << " in " << c.width << " mode " << c.mode;
  }
  // Accented names are cut between characters, and the result fits.
  const std::string name = "\xC3\x89tude \xC3\xA0 \xC3\x89ole.vor";  // "Étude à Éole.vor"
  // The name has 19 bytes, 114 pixels, so every width here forces a cut. A step of 6 moves the
  // limit by one byte, which puts it inside accented letters too: at 26 four bytes fit, the dots
  // take three, and the one left is half of the first letter.
  for (int32_t width = 20; width <= 110; width += 6) {
    for (int16_t mode : {kTruncateKeepStart, kTruncateKeepEnd}) {
      char out[64];
      TruncateTextToWidth(name.c_str(), width, mode, out, sizeof out);
      EXPECT_TRUE(ValidUTF8(out)) << width << " " << mode;
      // The bare dots are the shortest answer and may be wider than the limit, so they are not
      // measured.
      if (std::strcmp(out, "...") != 0) {
        EXPECT_LE(MeasureUTF8TextWidth(out, 0, static_cast<int32_t>(std::strlen(out))), width) << out;
      }
    }
  }
}

// A menu definition whose menu is as wide as the screen plus one below row 700 of the screen.
std::vector<int16_t> gAskedTops;
int16_t gWideBelow = 700;
// Must hold the menu's own procedure before WideWhenLow is installed, because WideWhenLow calls it
// for every message.
MenuDefProcPtr gStandardDef = nullptr;
void WideWhenLow(int16_t message, MenuRef menu, Rect* rect, int32_t point, int16_t* item) {
  // The standard procedure goes first, since it would otherwise replace the width set below.
  gStandardDef(message, menu, rect, point, item);
  if (message != kMenuSizeMsg) return;
  // The low half of the point is the proposed top of the menu.
  const int16_t top = static_cast<int16_t>(point & 0xFFFF);
  gAskedTops.push_back(top);
  Rect screen{};
  GetScreenRect(&screen);
  menu->menuWidth = static_cast<int16_t>(top > gWideBelow ? screen.right - screen.left + 1 : 100);
}

int16_t gPoppedAt = -1;
// Plays the user's part in the pop-up: notes the top where the menu opened and chooses item 1,
// which PopupMenuTrack then returns.
int32_t ChooseFirst(MenuRef, int16_t top, int16_t, int16_t, void*) {
  gPoppedAt = top;
  return 1;
}

TEST(PopupMenu, LabelsAreLiteralAndTrackingMovesUpWhileTooWide) {
  testsupport::CurrentDrawingPort port;
  PopupMenuBegin();
  ASSERT_NE(GetPopupMenu(), nullptr);
  // In the Menu Manager's item strings these characters are markup, such as ';' between items and
  // '(' for a disabled one. Two items in all, with the first enabled, show that they were taken as
  // plain text.
  EXPECT_EQ(PopupMenuAppend("a;b(c/d", false), 1);
  EXPECT_EQ(PopupMenuAppend("!x<B", true), 2);
  PopupMenuDisableLast();
  char text[256] = "stale";
  EXPECT_EQ(PopupMenuGetItemText(1, text), 1);
  EXPECT_STREQ(text, "a;b(c/d");
  EXPECT_EQ(PopupMenuGetItemText(2, text), 1);
  EXPECT_STREQ(text, "!x<B");
  EXPECT_TRUE(IsItemChecked(GetPopupMenu(), 2));
  EXPECT_TRUE(IsMenuItemEnabled(GetPopupMenu(), 1));
  EXPECT_FALSE(IsMenuItemEnabled(GetPopupMenu(), 2));
  EXPECT_EQ(CountMenuItems(GetPopupMenu()), 2);
  EXPECT_EQ(PopupMenuGetItemText(0, text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(PopupMenuGetItemText(3, text), 0);

  Rect screen{};
  GetScreenRect(&screen);
  gStandardDef = GetPopupMenu()->menuProc;
  ASSERT_NE(gStandardDef, nullptr);
  GetPopupMenu()->menuProc = WideWhenLow;
  SetPopupScript(ChooseFirst, nullptr);
  const struct {
    int16_t wideBelow;
    int16_t mouseV;
  } cases[] = {{700, 760}, {static_cast<int16_t>(screen.top - 1), 40}};  // the second is always too wide
  for (const auto& c : cases) {
    gWideBelow = c.wideBelow;
    gAskedTops.clear();
    UpdatePlatformInputState(0, Point{c.mouseV, 30}, 0);
    EXPECT_EQ(PopupMenuTrack(1), 1);
    ASSERT_GE(gAskedTops.size(), 2u);
    // The step is taken from the first two requests, so the test does not depend on its exact
    // size.
    const int16_t step = static_cast<int16_t>(gAskedTops[0] - gAskedTops[1]);
    EXPECT_GT(step, 2);
    for (size_t i = 1; i + 1 < gAskedTops.size(); ++i) {
      if (gAskedTops[i] - gAskedTops[i + 1] == 0) break;  // the pop-up's own size request
      // The move that reaches the top of the screen may be cut short, so only tops below it must
      // keep the full step.
      if (gAskedTops[i + 1] > screen.top) {
        EXPECT_EQ(gAskedTops[i] - gAskedTops[i + 1], step);
      }
    }
    if (c.wideBelow >= screen.top) {
      // Tracking stops at the first top that fits. With a first top of 760 and a step of 16, it
      // would pass 744, 728 and 712 and open at 696, because 712 is still below 700.
      EXPECT_LE(gPoppedAt, c.wideBelow);
      EXPECT_GT(gPoppedAt + step, c.wideBelow);
    } else {
      EXPECT_EQ(gPoppedAt, screen.top);  // never above the screen's top
    }
  }
  SetPopupScript(nullptr, nullptr);
  UpdatePlatformInputState(0, Point{0, 0}, 0);
  PopupMenuEnd();
  EXPECT_EQ(GetPopupMenu(), nullptr);
  EXPECT_EQ(PopupMenuAppend("late", false), 0);
}

TEST(SmallServices, CurrentFolderAndKeyMap) {
  char before[kSavedFolderSize];
  SaveCurrentFolder(before);
  ASSERT_GT(std::strlen(before), 0u);
  EXPECT_EQ(before[std::strlen(before) - 1], '/');
  EXPECT_EQ(SetCurrentFolder(nullptr), -120);
  EXPECT_EQ(SetCurrentFolder("/no/such/folder/here"), -1);
  char now[kSavedFolderSize];
  SaveCurrentFolder(now);
  // Neither failed call may change the current folder.
  EXPECT_STREQ(now, before);
  {
    testsupport::TempFolder folder;
    EXPECT_EQ(SetCurrentFolder(folder.path.c_str()), 0);
    SaveCurrentFolder(now);
    EXPECT_EQ(std::string(now), folder.path + "/");
    // The current folder belongs to the whole process, so it is put back before the temporary
    // folder goes out of scope. The saved path, with its final slash, is accepted as it is.
    EXPECT_EQ(SetCurrentFolder(before), 0);
  }

  // The word is code / 32, the byte within it is counted from the most significant end, and the
  // bit is code % 8. Code 36 is word 1, first byte, bit 4, hence 0x10000000.
  const struct {
    int16_t code;
    int word;
    uint32_t bits;
  } keys[] = {{56, 1, 0x00000001}, {0, 0, 0x01000000}, {36, 1, 0x10000000}, {127, 3, 0x00000080}};
  for (const auto& k : keys) {
    uint32_t map[4] = {0, 0, 0, 0};
    map[k.word] = k.bits;
    EXPECT_TRUE(KeyMapBitIsSet(map, k.code)) << k.code;
    // The inverse sets every other bit of the word, so reading a neighbouring bit by mistake would
    // be noticed.
    map[k.word] = ~k.bits;
    EXPECT_FALSE(KeyMapBitIsSet(map, k.code)) << k.code;
  }
}

}  // namespace
