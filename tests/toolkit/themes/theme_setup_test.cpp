/*
 * Feeds short theme texts to the config parser and checks the collection of tagged items that
 * comes out. A text is written to a temporary folder and read by name into a new collection, and
 * the raw bytes of the items are then compared at their offsets. An item is found by a four-letter
 * tag and a number, which for some tags packs a kind with a state or a text with a language. The
 * result is 1 for a file read to its end and 0 when it is missing or a line fails; an unknown
 * command is skipped.
 */
#include <gtest/gtest.h>

#include <string>

#include "ThemeTestSupport.h"
#include "toolkit/themes/IxelThemeSetup.h"

using themetest::Has;
using themetest::I16;
using themetest::Item;

namespace {

// Owns the collection, which is disposed with the struct even when an ASSERT leaves the test
// early. It is passed by pointer so that it keeps one owner.
struct Parsed {
  Collection theme = NewCollection();
  int16_t result = 0;
  ~Parsed() { DisposeCollection(theme); }
};

void Parse(const std::string& text, Parsed* out) {
  // The folder is needed only while the file is read; the items live on in out->theme.
  themetest::CurrentTempFolder here;
  here.WriteTheme("T", text);
  out->result = ReadThemeConfigFile("T", out->theme);
}

std::vector<uint16_t> Rgb(Collection c, const char* tag, int32_t id) {
  std::vector<uint8_t> v = Item(c, tag, id);
  // A missing or short item gives an empty vector, so the comparison fails instead of reading past
  // the end.
  if (v.size() < 6) return {};
  return {static_cast<uint16_t>(I16(v, 0)), static_cast<uint16_t>(I16(v, 2)),
          static_cast<uint16_t>(I16(v, 4))};
}

}  // namespace

TEST(ThemeSetup, EmptyFileHoldsOnlyTheAntiAliasingFlag) {
  Parsed p;
  Parse("", &p);
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(CountCollectionItems(p.theme), 1);
  std::vector<uint8_t> v = Item(p.theme, "tval", 4);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(I16(v, 0), 1);
}

TEST(ThemeSetup, MissingFileFailsAndLeavesTheCollection) {
  themetest::CurrentTempFolder here;
  Collection c = NewCollection();
  EXPECT_EQ(ReadThemeConfigFile("Nothing", c), 0);
  EXPECT_EQ(CountCollectionItems(c), 0);
  DisposeCollection(c);
}

TEST(ThemeSetup, FlagsAndHiddenCommands) {
  const struct {
    const char* line;
    int32_t id;
    int expected;  // -1: not written
  } cases[] = {
      {"#~DRAWBYHAND 1\n", 5, 1},      {"#~ DRAWBYHAND 1\n", 5, 1},
      {"# DRAWBYHAND 1\n", 5, -1},     {"DRAWBYHAND yes\n", 5, 0},
      {"drawbyhand 1\n", 5, 1},        {"DARKMODE 1\n", 8, 1},
      {"ALLOWUNDERMOUSE 10\n", 6, 0},  {"NOSTEMFONTANTIALIAS\n", 4, 0},
  };
  // #~ marks a command that still runs, with or without a space after it, while # alone starts a
  // comment. The value 1 turns a flag on; yes and 10 both give 0.
  for (const auto& c : cases) {
    Parsed p;
    Parse(c.line, &p);
    EXPECT_EQ(p.result, 1) << c.line;
    std::vector<uint8_t> v = Item(p.theme, "tval", c.id);
    if (c.expected < 0) {
      EXPECT_TRUE(v.empty()) << c.line;
    } else {
      ASSERT_FALSE(v.empty()) << c.line;
      // Flags are stored as one byte or as a 16-bit word, depending on the id.
      EXPECT_EQ(v.size() == 1 ? v[0] : I16(v, 0), c.expected) << c.line;
    }
  }
}

TEST(ThemeSetup, ThemeColoursScaleOnlyByteComponents) {
  const struct {
    const char* line;
    int32_t brush;
    uint16_t r, g, b;
  } cases[] = {
      {"THEMECOLOR DialogActive 255 0 0", 1, 65535, 0, 0},
      {"THEMECOLOR DialogActive 0xFFFF 0 0", 1, 65535, 0, 0},
      {"THEMECOLOR DialogActive 256 0 0", 1, 256, 0, 0},
      {"THEMECOLOR menupane 1 2 3", 103, 257, 514, 771},
      {"THEMECOLOR Nonsense 0 0 1", 1, 0, 0, 257},
  };
  // A component up to 255 is multiplied by 257, so 255 becomes 65535 and 2 becomes 514; 256
  // already counts as a 16-bit value and is kept. An unknown colour name falls back to brush 1.
  for (const auto& c : cases) {
    Parsed p;
    Parse(std::string(c.line) + "\n", &p);
    EXPECT_EQ(Rgb(p.theme, "rgbb", c.brush), (std::vector<uint16_t>{c.r, c.g, c.b})) << c.line;
  }
}

TEST(ThemeSetup, MarginsFontsAndTexts) {
  Parsed p;
  Parse("MARGIN EDITTEXT 1 2 3 4\n"
        "EXTRAMARGIN POPUPARROW 5 6 7 8\n"
        "JPFONT SYSTEM MS Gothic,10\n"
        "FONT WINDOWTITLE Tahoma,8,bold\n"
        "VERSION 2.1\n"
        "COMMENT FR Un  theme\n"
        "EMAIL DE a@b.c\n"
        "THEMEBMP my sheet.png\n"
        "BACKGROUNDTYPE MOSAIC\n"
        "THEMEGLOBALCOLOR blue trailing words\n"
        "SETTING TITLETOPOFFSET 3\n"
        "SETTING UNKNOWN 7\n"
        "SYSTEMICONS NO_ZOOM THEME APP SHADOWED_OVERLAY_APP_ICON\n"
        "BOGUS command\n",
        &p);
  ASSERT_EQ(p.result, 1);
  std::vector<uint8_t> m = Item(p.theme, "twsh", 1000);
  // The size of a ThemeFrameWidths: two rects and two offsets. The line gives left, top, right,
  // bottom but the record stores top, left, bottom, right, so 1 2 3 4 is stored as 2 1 4 3.
  ASSERT_EQ(m.size(), 20u);
  EXPECT_EQ(I16(m, 0), 2);  // top
  EXPECT_EQ(I16(m, 2), 1);  // left
  EXPECT_EQ(I16(m, 4), 4);  // bottom
  EXPECT_EQ(I16(m, 6), 3);  // right
  std::vector<uint8_t> e = Item(p.theme, "trct", 1);
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(I16(e, 0), 6);
  EXPECT_EQ(I16(e, 6), 7);
  std::vector<uint8_t> jp = Item(p.theme, "font", 157);
  EXPECT_EQ(std::string(jp.begin(), jp.end()), "MS Gothic,10");
  std::vector<uint8_t> wt = Item(p.theme, "font", 104);
  EXPECT_EQ(std::string(wt.begin(), wt.end()), "Tahoma,8,bold");
  EXPECT_EQ(Item(p.theme, "thst", 3), std::vector<uint8_t>{0});  // "2.1" taken as the language
  // The id is the text's number plus 256 times the language: 1 for FR, 2 for DE. Both spaces
  // inside the text are kept.
  std::vector<uint8_t> fr = Item(p.theme, "thst", 2 + 256);
  EXPECT_STREQ(reinterpret_cast<const char*>(fr.data()), "Un  theme");
  std::vector<uint8_t> mail = Item(p.theme, "thst", 5 + 512);
  EXPECT_STREQ(reinterpret_cast<const char*>(mail.data()), "a@b.c");
  std::vector<uint8_t> bmp = Item(p.theme, "thst", 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(bmp.data()), "my sheet.png");
  EXPECT_EQ(I16(Item(p.theme, "tval", 0), 0), 0);
  EXPECT_EQ(I16(Item(p.theme, "tval", 1), 0), 409);
  std::vector<uint8_t> s = Item(p.theme, "tstg", 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(s.data()), "3");
  EXPECT_FALSE(Has(p.theme, "tstg", -1));
  std::vector<uint8_t> icons = Item(p.theme, "tstg", 3);
  ASSERT_EQ(icons.size(), 32u);
  EXPECT_EQ(icons[0], 0);
  EXPECT_EQ(icons[2], 1);
  EXPECT_EQ(icons[3], 1);
  int32_t first = 0, second = 0, third = 0;
  memcpy(&first, icons.data() + 4, 4);
  memcpy(&second, icons.data() + 8, 4);
  memcpy(&third, icons.data() + 12, 4);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 4);
  EXPECT_EQ(third, 0);
}

TEST(ThemeSetup, EffectsAndWindowRecords) {
  Parsed p;
  Parse("EFFECT MENUITEM SELECTED\n"
        "DISPLAY FF8000 3 -2\n"
        "DISPLAY 000001 0 0\n"
        "WINDOWEFFECT ALERTWINDOW FADE 10 FADE 10 0 0\n"
        "WINDOWEFFECT DOCUMENTWINDOW FROMTOP 5 NONE 6 7\n"
        "WINDOWSHADOW MODALWINDOW 1 2 3 4 5 0A0B0C\n",
        &p);
  ASSERT_EQ(p.result, 1);
  std::vector<uint8_t> fx = Item(p.theme, "ttxe", 1004 * 256 + 1);
  // A count word and room for five displays of 10 bytes: 2 + 5 * 10 = 52. A display holds red,
  // green, blue, vertical, horizontal, so the second starts at 12 and has its blue at 16. Hex
  // bytes are shifted, not multiplied: FF becomes 0xFF00, where THEMECOLOR makes 0xFFFF of 255.
  ASSERT_EQ(fx.size(), 52u);
  EXPECT_EQ(I16(fx, 0), 2);
  EXPECT_EQ(static_cast<uint16_t>(I16(fx, 2)), 0xFF00);  // red
  EXPECT_EQ(static_cast<uint16_t>(I16(fx, 4)), 0x8000);
  EXPECT_EQ(I16(fx, 8), -2);  // vertical offset, the third word
  EXPECT_EQ(I16(fx, 10), 3);
  EXPECT_EQ(static_cast<uint16_t>(I16(fx, 16)), 0x0100);  // second display's blue
  std::vector<uint8_t> alert = Item(p.theme, "ttra", 101);
  ASSERT_EQ(alert.size(), 16u);
  // ALERTWINDOW writes the same record under two ids, 101 and 102.
  EXPECT_EQ(Item(p.theme, "ttra", 102), alert);
  int32_t open = 0;
  memcpy(&open, alert.data(), 4);
  EXPECT_EQ(open, 7);
  std::vector<uint8_t> doc = Item(p.theme, "ttra", 106);
  EXPECT_EQ(I16(doc, 12), 7);
  EXPECT_EQ(I16(doc, 14), 0);  // sixth value missing at the line end
  std::vector<uint8_t> shadow = Item(p.theme, "tsha", 104);
  ASSERT_EQ(shadow.size(), 16u);
  EXPECT_EQ(I16(shadow, 8), 5);
  EXPECT_EQ(static_cast<uint16_t>(I16(shadow, 14)), 0x0C00);
}

TEST(ThemeSetup, FailingLinesEndTheParseKeepingEarlierItems) {
  const char* cases[] = {
      "EFFECT PUSHBUTTON ACTIVE\nDISPLAY 1 0 0\nDISPLAY 1 0 0\nDISPLAY 1 0 0\nDISPLAY 1 0 0\n"
      "DISPLAY 1 0 0\nDISPLAY 1 0 0\nDARKMODE 1\n",
      "BACKGROUNDTYPE TILED\nDARKMODE 1\n",
      "MARGIN NOWHERE 1 2 3 4\nDARKMODE 1\n",
      "EXTRAMARGIN NOWHERE 1 2 3 4\nDARKMODE 1\n",
      "FONT JPSYSTEM x\nDARKMODE 1\n",
      "EFFECT LABEL ACTIVE\nDARKMODE 1\n",
      "EFFECT TABFRONT SHINY\nDARKMODE 1\n",
  };
  // CHILDMENUDELAY before the bad line must survive, and DARKMODE after it must not be reached.
  // The first text fails at its sixth DISPLAY.
  for (const char* text : cases) {
    Parsed p;
    Parse(std::string("CHILDMENUDELAY 9\n") + text, &p);
    EXPECT_EQ(p.result, 0) << text;
    EXPECT_EQ(I16(Item(p.theme, "tval", 3), 0), 9) << text;
    EXPECT_FALSE(Has(p.theme, "tval", 8)) << text;
  }
  // Five displays are allowed; a display before any effect writes nothing.
  Parsed five;
  Parse("DISPLAY 1 0 0\nEFFECT PUSHBUTTON DEFAULT\nDISPLAY 1 0 0\nDISPLAY 1 0 0\n"
        "DISPLAY 1 0 0\nDISPLAY 1 0 0\nDISPLAY 1 0 0\n",
        &five);
  EXPECT_EQ(five.result, 1);
  EXPECT_EQ(I16(Item(five.theme, "ttxe", 5), 0), 5);
  // The effect and the tval 4 flag that an empty file has too.
  EXPECT_EQ(CountCollectionItems(five.theme), 2);
}

TEST(ThemeSetup, LongWordsAndWordsAcrossLines) {
  Parsed p;
  // A colour's numbers may stand on the following lines, a word of 600 characters doesn't disturb
  // the line after it, and the \r before a line end isn't taken into the value.
  Parse("THEMECOLOR Document\n1\n2 3\nCHILDMENUDELAY " + std::string(600, '7') + "\nDARKMODE 1\r\n",
        &p);
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(Rgb(p.theme, "rgbb", 15), (std::vector<uint16_t>{257, 514, 771}));
  EXPECT_EQ(Item(p.theme, "tval", 8), std::vector<uint8_t>{1});
}

TEST(ThemeSetup, TransitionAndLanguageWords) {
  EXPECT_EQ(ParseThemeTransition("fade"), 7);
  EXPECT_EQ(ParseThemeTransition("FROMBOTRIGHT"), 6);
  EXPECT_EQ(ParseThemeTransition("sideways"), 0);
  EXPECT_EQ(ParseThemeLanguageCode("jp"), 5);
  EXPECT_EQ(ParseThemeLanguageCode("xx"), 0);
}
