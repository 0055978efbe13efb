/*
 * Checks brush and text colours, substitutes, constant answers and text measuring against a theme
 * that starts empty. The fixture makes theme "T" current, and tests add items straight into its
 * collection, so a lookup finds just what the test put there. Some calls work on the current port,
 * which is why those tests first set up a drawing port.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "ThemeTestSupport.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace {

// A current theme made from an empty setup file.
class CurrentTheme : public themetest::ThemeHome {
 protected:
  void SetUp() override {
    ThemeHome::SetUp();
    WriteTheme("T", "");
    ASSERT_EQ(SetCurrentTheme("T"), 1);
  }
  // An item is the width and height as 16-bit values, then four bytes a pixel. The fourth byte
  // stays 0 here and the averages below do not depend on it.
  void AddBrush(int16_t id, int16_t w, int16_t h, const std::vector<uint8_t>& greys) {
    std::vector<uint8_t> item(4 + 4 * static_cast<size_t>(w * h));
    memcpy(item.data(), &w, 2);
    memcpy(item.data() + 2, &h, 2);
    for (size_t i = 0; i < greys.size(); ++i) memset(item.data() + 4 + 4 * i, greys[i], 3);
    AddCollectionItem(GetCurrentTheme(), FourCC("tbrh"), id, static_cast<int32_t>(item.size()), item.data());
  }
};

}  // namespace

TEST_F(CurrentTheme, BrushColoursAverageTheCellOrItsSubstitute) {
  RGBColor c = {1, 1, 1};
  EXPECT_EQ(GetThemeBrushAsColor(2, 32, 1, &c), themeInvalidBrushErr);
  AddBrush(15, 2, 2, {255, 255, 0, 0});
  ASSERT_EQ(GetThemeBrushAsColor(2, 32, 1, &c), noErr);  // 2 falls back on 15
  // The sum is scaled before the division: 510 * 256 / 4 = 32640. Dividing first would cut 127.5
  // to 127 and give 32512.
  EXPECT_EQ(c.red, 32640);
  EXPECT_EQ(c.green, 32640);
  EXPECT_EQ(c.blue, 32640);
  AddBrush(1, 1, 1, {200});
  ASSERT_EQ(GetThemeBrushAsColor(1, 32, 1, &c), noErr);
  EXPECT_EQ(c.red, 200 * 256);
  // Only one substitute is tried: 4 leads to 2, and the search does not go on to 15, although that
  // cell exists.
  EXPECT_EQ(GetThemeBrushAsColor(4, 32, 1, &c), themeInvalidBrushErr);  // 4 -> 2, missing
  // A cell without pixels gives black and no error, so the average must not divide by its pixel
  // count of zero.
  AddBrush(7, 0, 0, {});
  ASSERT_EQ(GetThemeBrushAsColor(7, 32, 1, &c), noErr);
  EXPECT_EQ(c.red, 0);
}

TEST_F(CurrentTheme, TextColourOnlyFromTheUsersColour) {
  testsupport::CurrentDrawingPort port(4, 4);
  EXPECT_EQ(AppearanceSetThemeTextColor(0, 32, 1), themeInvalidTextColorErr);
  RGBColor user = {100, 200, 300};
  // The item is a whole RGBColor, three 16-bit parts in 6 bytes, and its id is the text colour's
  // number. Number 1 has no such item and is refused.
  AddCollectionItem(GetCurrentTheme(), FourCC("rgbc"), 0, 6, &user);
  EXPECT_EQ(AppearanceSetThemeTextColor(0, 32, 1), noErr);
  EXPECT_EQ(port.get()->foreColor.green, 200);
  EXPECT_EQ(AppearanceSetThemeTextColor(1, 32, 1), themeInvalidTextColorErr);

  Collection copy = NewCollection();
  EXPECT_EQ(GetTheme(copy), noErr);
  EXPECT_EQ(CountCollectionItems(copy), CountCollectionItems(GetCurrentTheme()));
  DisposeCollection(copy);
  EXPECT_EQ(GetTheme(nullptr), paramErr);
}

TEST(Appearance, ConstantAnswers) {
  int16_t v = -1;
  EXPECT_EQ(GetThemeScrollBarThumbStyle(&v), noErr);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(GetThemeMenuSeparatorHeight(&v), noErr);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(GetThemeAccentColors(nullptr), themeHasNoAccentsErr);
  EXPECT_TRUE(IsThemeInColor());
  EXPECT_FALSE(IsValidAppearanceFileType(FourCC("thme")));
  const int16_t subs[][2] = {{1, 15}, {2, 15}, {3, 1}, {5, 1}, {4, 2}, {6, 2}, {7, 7}, {103, 103}};
  for (const auto& s : subs) EXPECT_EQ(GetThemeBrushSubstitute(s[0]), s[1]) << s[0];
  // The call makes the scratch port current and returns the port it replaced. A second call
  // therefore returns the scratch port itself, and the first result is needed to go back.
  PortRecord* before = UseThemeScratchPort();
  EXPECT_NE(CurrentPort(), nullptr);
  EXPECT_EQ(UseThemeScratchPort(), CurrentPort());
  SetPort(before);
}

TEST_F(CurrentTheme, TextDimensionsMeasureInTheScratchPort) {
  testsupport::CurrentDrawingPort port(4, 4);
  CFStringRef one = CFStringCreateWithUTF8("abcd"), two = CFStringCreateWithUTF8("abcdabcd");
  Point a{0, 0}, b{0, 0};
  int16_t baseline = 1;
  EXPECT_EQ(IxelGetThemeTextDimensions(one, 0, 1, 0, &a, &baseline), noErr);
  // The baseline pointer may be null when only the size is wanted.
  EXPECT_EQ(IxelGetThemeTextDimensions(two, 0, 1, 0, &b, nullptr), noErr);
  EXPECT_GT(a.h, 0);
  EXPECT_GT(a.v, 0);
  EXPECT_GT(b.h, a.h);
  EXPECT_EQ(b.v, a.v);  // one line either way
  EXPECT_LE(baseline, 0);
  EXPECT_EQ(CurrentPort(), port.get());  // the previous port is current again
  CFRelease(one);
  CFRelease(two);
}
