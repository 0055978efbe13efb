/*
 * Checks how theme font lists are parsed, how font ids are resolved, and what follows from them:
 * the port's font and the menu bar height. Tahoma and Helvetica are registered by name before the
 * tests of Fonts, so results do not depend on the machine, while NoFamilies leaves them out and
 * skips itself where the fonts exist. Font lists go straight into the current collection through
 * SetFontList or come from setup files by way of WriteTheme.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ThemeTestSupport.h"
#include "support/DrawingPort.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeFonts.h"

namespace {

// Families the tests treat as installed.
void Install(const char* family) {
  // A family already known is left alone, so calling this before every test adds no second entry.
  int16_t n = 0;
  if (GetFNumExact(family, &n)) return;
  FontEntry e{};
  e.number = -1;
  std::snprintf(e.name, sizeof e.name, "%s", family);
  // A fatal failure returns from this function only; as Install is called from SetUp, GoogleTest
  // then does not run the test body.
  ASSERT_TRUE(AddFontEntry(&e));
}

struct Font {
  std::string name;
  int16_t size;
  uint8_t style;
};

Font Parse(const char* fonts) {
  // The starting values are ones no expected result has, so a field the parser failed to write
  // would show up.
  char name[256] = "?";
  int16_t size = -1;
  uint8_t style = 99;
  ParseThemeFontList(fonts, name, &size, &style);
  return {name, size, style};
}

class Fonts : public themetest::EmptyTheme {
 protected:
  void SetUp() override {
    // The base fixture has to be set up by hand here, as this override replaces it.
    EmptyTheme::SetUp();
    Install("Tahoma");
    Install("Helvetica");
  }
  static Font Info(int16_t id) {
    char name[256] = "";
    int16_t size = 0;
    uint8_t style = 0;
    IxelGetThemeFontInfo(GetCurrentTheme(), id, name, &size, &style);
    return {name, size, style};
  }
  // One byte more than the text, so that the terminating zero is stored as well.
  static void SetFontList(int32_t id, const std::string& fonts) { Add("font", id, fonts.c_str(), fonts.size() + 1); }
};

}  // namespace

TEST_F(Fonts, SpecsGiveTheFirstInstalledFamily) {
  // Sizes are points unless marked px, and become pixels at 96 to the inch: 8 * 96 / 72 = 10.67
  // gives 11, and 10.5 gives 14. An entry without a size or style takes it from an earlier one,
  // even when that family is not installed, as in "Nowhere,9;Tahoma" with 12. Style words add
  // bits: bold 1, italic 2, underline 4, shadow 16, condensed 32.
  const struct {
    const char* fonts;
    const char* name;
    int16_t size;
    uint8_t style;
  } kCases[] = {
      {"Tahoma,8", "Tahoma", 11, 0},
      {"Helvetica,11px", "Helvetica", 11, 0},
      {"Tahoma,10.5,Bold Italic", "Tahoma", 14, 3},
      {"Tahoma,10.5,bold italic", "Tahoma", 14, 3},
      {"Nowhere,9;Tahoma", "Tahoma", 12, 0},
      {"Nowhere,9,bold;Helvetica,,", "Helvetica", 12, 1},
      {"Nowhere,9", "", 11, 0},
      {"", "", 11, 0},
      {"Tahoma,8,underline shadow condensed", "Tahoma", 11, 4 | 16 | 32},
  };
  for (const auto& c : kCases) {
    const Font f = Parse(c.fonts);
    EXPECT_EQ(f.name, c.name) << c.fonts;
    EXPECT_EQ(f.size, c.size) << c.fonts;
    EXPECT_EQ(f.style, c.style) << c.fonts;
  }
}

TEST_F(Fonts, EntryReaderLeavesEmptyFieldsUnset) {
  char family[256];
  float size = 7;
  uint8_t style = 5;
  // The first entry is only a comma, so the size 7 and style 5 set above must come back unchanged;
  // the result points to the text after the semicolon.
  const char* rest = ParseThemeFontEntry(",;Tahoma,9px,bold", family, &size, &style);
  EXPECT_STREQ(family, "");
  EXPECT_EQ(size, 7);
  EXPECT_EQ(style, 5);
  ASSERT_NE(rest, nullptr);
  rest = ParseThemeFontEntry(rest, family, &size, &style);
  EXPECT_STREQ(family, "Tahoma");
  // A px size comes back negative, 9px as -9, whereas ParseThemeFontList gives 11px as plain 11.
  EXPECT_EQ(size, -9);
  EXPECT_EQ(style, 1);
  // Null marks the end of the list, so a caller can loop until it gets it.
  EXPECT_EQ(rest, nullptr);
}

TEST_F(Fonts, ThemeFontsFallBackOnTheBuiltInTableAsThemeCopies) {
  Font f = Info(101);  // "Tahoma,8;..."
  EXPECT_EQ(f.name, "~Tahoma");
  EXPECT_EQ(f.size, 11);
  int16_t n = 0;
  // The name with the tilde is registered as a font of its own, so it can be found like any other
  // family.
  EXPECT_TRUE(GetFNumExact("~Tahoma", &n));
  f = Info(104);
  EXPECT_EQ(f.size, 13);
  EXPECT_EQ(f.style, 1);
  f = Info(6);
  EXPECT_EQ(f.size, 10);  // 11 * 10 / 11

  // Ids 1 and 2 follow the theme's font 0; FONT SYSTEM alone leaves them to the table.
  SetFontList(5, "Helvetica,20px");
  EXPECT_EQ(Info(1).size, 11);
  f = Info(107);
  EXPECT_EQ(f.name, "~Helvetica");
  EXPECT_EQ(f.style, 1);  // 5 in bold
  SetFontList(0, "Helvetica,13px");
  // The size is 11 both before and after font 0 is set, so it is the family name on the next line
  // that shows the change.
  EXPECT_EQ(Info(1).size, 11);
  EXPECT_EQ(Info(1).name, "~Helvetica");
  EXPECT_EQ(Info(2).style, 1);

  // A font list is read up to 1,024 characters.
  SetFontList(100, std::string(1100, 'x') + ";Helvetica,10");
  EXPECT_EQ(Info(100).name, "~Tahoma");
  // 1000 characters and the 13 of the second entry make 1013, within the limit; the list before it
  // reached Helvetica only after 1100.
  SetFontList(100, std::string(1000, 'x') + ";Helvetica,10");
  EXPECT_EQ(Info(100).name, "~Helvetica");
}

TEST_F(Fonts, ApplyingSetsThePortFont) {
  // Applying a font writes to the current port, so one has to exist first.
  testsupport::CurrentDrawingPort port(8, 8);
  SetFontList(104, "Helvetica,10.5,Bold Italic");
  EXPECT_EQ(IxelApplyThemeFont(104, 0), noErr);
  EXPECT_EQ(port.get()->txSize, 14);
  EXPECT_EQ(port.get()->txFace, 3);
  int16_t n = 0;
  ASSERT_TRUE(GetFNumExact("~Helvetica", &n));
  EXPECT_EQ(port.get()->txFont, n);
}

// A theme without font 0 on a machine without the built-in table's families.
using NoFamilies = themetest::EmptyTheme;

TEST_F(NoFamilies, AFontWithNoInstalledFamilyDrawsInTheTableDefault) {
  int16_t n = 0;
  // Where either family is present the built-in table would resolve, and the case under test could
  // not arise.
  if (GetFNumExact("Tahoma", &n) || GetFNumExact("MS Sans Serif", &n)) GTEST_SKIP() << "Tahoma is installed";
  testsupport::CurrentDrawingPort port(8, 8);
  char name[256] = "?";
  int16_t size = 0;
  uint8_t style = 0;
  IxelGetThemeFontInfo(GetCurrentTheme(), 0, name, &size, &style);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(IxelApplyThemeFont(0, 0), noErr);
  int16_t table = -1;
  // The expected number is asked from the font table, not fixed in the test, because it may differ
  // between machines.
  GetFNum("", &table);
  EXPECT_EQ(port.get()->txFont, table);
  EXPECT_EQ(port.get()->txSize, 11);
}

TEST_F(Fonts, ThemeAndLanguageChangesRecomputeTheMenuBarHeight) {
  // Both themes have a 40-point title font, but in Small it applies to Japanese only. That lets
  // the heights be compared with each other without knowing the font's real measures.
  WriteTheme("Small", "FONT MENUTITLE Helvetica,8\nJPFONT MENUTITLE Helvetica,40\n");
  WriteTheme("Big", "FONT MENUTITLE Helvetica,40\n");
  IxelSetLanguage(kLanguageEnglish);
  ASSERT_EQ(SetCurrentTheme("Small"), 1);
  const int16_t small = GetMBarHeight();
  ASSERT_EQ(SetCurrentTheme("Big"), 1);
  const int16_t big = GetMBarHeight();
  EXPECT_GT(big, small);

  ASSERT_EQ(SetCurrentTheme("Small"), 1);
  EXPECT_EQ(GetMBarHeight(), small);
  // No theme is loaded between the two readings, so the change of language alone has to bring the
  // new height.
  IxelSetLanguage(kLanguageJapanese);  // the theme's Japanese title font
  EXPECT_EQ(GetMBarHeight(), big);
  // Goes back to English, which also keeps the Japanese setting from reaching later tests.
  IxelSetLanguage(kLanguageEnglish);
  EXPECT_EQ(GetMBarHeight(), small);
}
