// Graph texts drawn on picture files under the display's fonts, through real script text:
// boxed, rich and measured texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/Display.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "support/TestFonts.h"
#include "toolkit/text/IxelFontNames.h"
#include "tests/script/objects/PictFilePixels.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

class GraphTextDisplay : public ShownScoreFixture {
 protected:
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    ShownScoreFixture::SetUp();
    static testsupport::TempFolder fonts;
    static const bool once = [] {
      testsupport::UseTestFonts(fonts.path);
      InitFontTable();
      // The chord-symbol font the build makes, as the program's start registers it.
      return AjoutePoliceFichier((testsupport::BinaryDir() + "/resources/Fonts/ZaDoduzu.ttf").c_str(), 0, 0, true) ==
             noErr;
    }();
    ASSERT_TRUE(once);
    prefix = "local g = Graph ";
  }
  PngPixels Draw(int w, int h, const std::string& drawing) {
    return DrawPictFile([this](const std::string& t) { Values(t); }, dir.path, w, h, drawing);
  }
};

// Boxed, rich and measured texts: a box erased (or not) by a rich string
// whose line feed is a space, a wrapped box's second line, sizes in tenths of a pixel.
TEST_F(GraphTextDisplay, BoxedRichAndMeasuredTexts) {
  const std::string font = "g.TextFontByName('Times') g.TextSize(20) g.RGBForeColor('000000') ";
  const PngPixels rich = Draw(300, 100, font + "g.PaintRect(0, 0, 300, 100) g.RGBBackColor('FFFFFF') "
                                        "g.DrawRichString(0, 0, 200, 40, 'ab\\ncd') g.DrawRichString(0, 50, 200, 90, 'ab', 0)");
  EXPECT_EQ(rich.At(195, 5), 0xFFFFFFu) << "the box erased";
  EXPECT_EQ(rich.At(250, 5), 0u) << "outside the box";
  EXPECT_EQ(rich.At(195, 55), 0u) << "no erase with 0";
  EXPECT_TRUE(rich.Ink(0, 0, 200, 40));
  EXPECT_EQ(Values(font + "local w1, h1 = g.RichStringSizes('ab\\ncd') local w2, h2 = g.RichStringSizes('ab cd') "
                          "local w3 = g.RichStringSizes('ab') return w1 == w2, h1 == h2, w1 > w3, w3 > 0"),
            (std::vector<std::string>{"true", "true", "true", "true"}))
      << "a line feed is a space";
  const PngPixels wrapped = Draw(300, 100, font + "g.DrawStringInBox('word word word word', 0, 0, 60, 100)");
  EXPECT_TRUE(wrapped.Ink(0, 0, 60, 30));
  EXPECT_TRUE(wrapped.Ink(0, 30, 60, 100)) << "the box wraps its words onto a second line";
  EXPECT_FALSE(wrapped.Ink(60, 0, 300, 100));
  const PngPixels one = Draw(300, 100, font + "g.DrawStringInBox('word', 0, 0, 60, 100)");
  EXPECT_FALSE(one.Ink(0, 30, 60, 100));
  const std::vector<std::string> sizes =
      Values(font + "local w, h = g.StringSizes('Tessaro') return w, h, g.StringWidth('Tessaro')");
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_NEAR(std::stod(sizes[0]), std::stod(sizes[2]), 3.0);
  EXPECT_GT(std::stod(sizes[1]), 15.0);
  EXPECT_NEAR(std::stod(sizes[0]) * 10, std::round(std::stod(sizes[0]) * 10), 1e-6) << "tenths of a pixel";
}

// A chord symbol in the chord-symbol font: the root at the pen on the baseline, its suffix
// raised and smaller; with draw 0 only measured; the port's font put back.
TEST_F(GraphTextDisplay, JazzChordSymbolsRaiseTheirSuffix) {
  const std::string font = "g.TextFontByName('Times') g.TextSize(40) g.RGBForeColor('000000') ";
  const std::vector<std::string> widths =
      Values(font + "local before = g.GetCurrentFontInformations() "
                    "local root, whole = g.DrawJazzNotation('C', 0), g.DrawJazzNotation('C7', 0) "
                    "return root > 0, whole > root, g.DrawJazzNotation(''), g.GetCurrentFontInformations() == before, "
                    "math.floor(root)");
  ASSERT_EQ(widths.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(widths.begin(), widths.begin() + 4),
            (std::vector<std::string>{"true", "true", "0", "true"}));
  const int root = std::stoi(widths[4]);
  const PngPixels measured = Draw(200, 100, font + "g.MoveTo(10, 70) g.DrawJazzNotation('C7', 0)");
  EXPECT_FALSE(measured.Ink(0, 0, 200, 100)) << "measured, not drawn";
  const PngPixels drawn = Draw(200, 100, font + "g.MoveTo(10, 70) g.DrawJazzNotation('C7')");
  EXPECT_TRUE(drawn.Ink(10, 40, 10 + root, 71)) << "the root on the baseline";
  EXPECT_TRUE(drawn.Ink(12 + root, 20, 200, 55)) << "the suffix above";
  EXPECT_FALSE(drawn.Ink(12 + root, 58, 200, 100)) << "nothing of the suffix near the baseline";
}

// A PICT file written by a script and drawn again onto a new picture: its text in its font and
// size, its red rectangle and its white background come back where they were drawn.
TEST_F(GraphTextDisplay, APictFileDrawnAgainKeepsItsTextsAndColours) {
  const std::string pct = dir.path + "/again.pct";
  Values("local p = Graph.NewPictFile(0, 0, 200, 60) p.RGBBackColor('FFFFFF') p.EraseRect(0, 0, 200, 60) "
         "p.TextFontByName('Times') p.TextSize(30) p.RGBForeColor('000000') p.MoveTo(10, 40) p.DrawString('WWWW') "
         "p.RGBForeColor('FF0000') p.PaintRect(150, 10, 190, 50) p.WritePictFile('" + pct + "')");
  const PngPixels alone = Draw(200, 60, "g.TextFontByName('Times') g.TextSize(30) g.RGBForeColor('000000') "
                                        "g.MoveTo(10, 40) g.DrawString('WWWW')");
  const PngPixels again = Draw(200, 60, "g.DrawPicture('" + pct + "', 0, 0)");
  EXPECT_EQ(again.At(170, 30), 0xFF0000u);
  EXPECT_EQ(again.At(100, 55), 0xFFFFFFu) << "the background erased white";
  ASSERT_TRUE(alone.Ink(0, 0, 140, 60));
  int inkAlone = 0, inkAgain = 0, same = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 140; ++x) {
      inkAlone += alone.Dark(x, y);
      inkAgain += again.Dark(x, y);
      same += alone.Dark(x, y) && again.Dark(x, y);
    }
  EXPECT_GT(same, inkAlone * 8 / 10) << "the text at its place, font and size";
  EXPECT_LT(inkAgain, inkAlone * 12 / 10);
}

}  // namespace
