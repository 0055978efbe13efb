// Text helpers: lines in a rectangle, measures and the anti-aliasing state.
#include <gtest/gtest.h>

#include <string>

#include "engine/drawing/TextesDessin.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "engine/language/Messages.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {

using drawingtest::WhitePort;

std::string Drawn(const char* text, int16_t justification) {
  bool trace = DrawLogTraceOn();
  SetDrawLogTrace(true);
  IxelDrawLogClear();
  Rect r{0, 0, 100, 200};
  DessineTexteRect(text, static_cast<int16_t>(std::strlen(text)), &r, justification, 0);
  std::string log = IxelDrawLogText();
  SetDrawLogTrace(trace);
  return log;
}

TEST(TextesDessin, LinesOfARectangle) {
  WhitePort port(200, 100);
  int16_t font = 0;
  ASSERT_TRUE(GetFNumExact("DejaVu Sans", &font));
  TextFont(font);
  TextSize(12);
  int16_t w = TextWidth("ab", 0, 2);
  // Centred, the leading blanks are skipped; left-justified they are drawn.
  EXPECT_NE(Drawn("  ab", 1).find("DrawText \"ab\" at " + std::to_string((200 - w) / 2) + " "), std::string::npos);
  EXPECT_NE(Drawn("  ab", 0).find("DrawText \"  ab\" at 0 "), std::string::npos);
  EXPECT_NE(Drawn("ab", -1).find("DrawText \"ab\" at " + std::to_string(200 - w) + " "), std::string::npos);
  // A final return draws no glyph; two lines go one line height apart.
  std::string log = Drawn("ab\rcd\r", 0);
  EXPECT_NE(log.find("DrawText \"ab\" at 0 "), std::string::npos) << log;
  EXPECT_NE(log.find("DrawText \"cd\" at 0 "), std::string::npos) << log;
}

// The interface font: the sans font (-7680) for language 6 or when asked for, else the theme's
// system font, a real entry of the font table.
TEST(TextesDessin, TheInterfaceFontIsTheSansFontForLanguageSixOrTheFlagElseTheSystemFont) {
  const uint16_t langue = IxelGetLanguage();
  for (uint16_t l : {0, 1, 6}) {
    IxelSetLanguage(l);
    ResetSystemFontNum();
    EXPECT_EQ(GetInterfaceFontNum(1), -7680) << l;
    EXPECT_EQ(GetInterfaceFontNumFixe(), -7680) << l;
    if (l == 6) {
      EXPECT_EQ(GetInterfaceFontNum(), -7680);
      continue;
    }
    const int16_t n = GetInterfaceFontNum();
    EXPECT_EQ(n, static_cast<int16_t>(GetSystemFontNum())) << l;
    EXPECT_NE(n, -7680) << l;
    EXPECT_NE(GetFontEntry(n), nullptr) << l;
    // Written for other programs, it names a family of the table, never the theme's "~" copy.
    char famille[256] = "";
    GetFontFamilyName(n, famille);
    EXPECT_NE(famille[0], '~') << famille;
    EXPECT_TRUE(GetFNumExact(famille, nullptr)) << famille;
  }
  // The sans font resolves to a family of the table.
  EXPECT_NE(GetFontEntry(-7680), nullptr);
  IxelSetLanguage(langue);
  ResetSystemFontNum();
}

TEST(TextesDessin, NoteBoxCaptionBesideOrAbove) {
  WhitePort port(200, 40);
  TextFont(GetInterfaceFontNum());
  TextSize(8);
  TextFace(1);
  const std::string caption = GetChaineListe(1082, 5);  // empty without the program's resources
  const int w = CStringWidth(caption.c_str());
  // Below 30 pixels the caption goes on the left, the text after it; else above, centred.
  const struct {
    int16_t height;
    int captionLeft;
    std::string box, text;
  } cases[] = {
      {29, 0, std::to_string(w + 8) + " 0 200 29", "\"la\" at " + std::to_string(w + 14) + " 25"},
      {30, (200 - w) / 2, "0 14 200 30", "\"la\" at 6 26"},
  };
  for (const auto& c : cases) {
    const bool trace = DrawLogTraceOn();
    SetDrawLogTrace(true);
    IxelDrawLogClear();
    const Rect r{0, 0, c.height, 200};
    DessineEncadreNote(&r, "la", false);
    const std::string log = IxelDrawLogText();
    SetDrawLogTrace(trace);
    if (!caption.empty()) {
      EXPECT_NE(log.find("\"" + caption + "\" at " + std::to_string(c.captionLeft) + " 10"), std::string::npos) << log;
    }
    EXPECT_NE(log.find("EraseRoundRect " + c.box), std::string::npos) << log;
    EXPECT_NE(log.find(c.text), std::string::npos) << log;
  }
}

TEST(TextesDessin, BoxesEraseWhatWasUnderThem) {
  WhitePort port(200, 40);
  const Rect r{0, 0, 40, 200};
  // The white box and the document's white page (no background picture).
  void (*drawers[])(const Rect*) = {[](const Rect* b) { DessineTexteBlanc("", 0, b, 0); },
                                    [](const Rect* b) { DessineTexteFondDocument(nullptr, "", 0, b, 0); }};
  for (auto draw : drawers) {
    PaintRect(&r);
    draw(&r);
    EXPECT_EQ(port.Ink(r), 0);
  }
}

// A palette's text erases its box with the palette's background, draws the text in it and leaves
// the port's background colour as it was.
TEST(TextesDessin, PaletteTextErasesItsBoxWithThePalettesBackground) {
  WhitePort port(200, 40);
  // A palette window drawing into the test port's pixels.
  IxelWindowRecord palette{};
  palette.port = *port.get();
  palette.backgroundBrush = -3;
  palette.backgroundColour = RGBColor{0xF000, 0xE800, 0xD000};
  SetPort(&palette.port);
  const Rect all{0, 0, 40, 200};
  PaintRect(&all);
  const RGBColor avant{0x1234, 0x5678, 0x9ABC};
  RGBBackColor(&avant);
  int16_t font = 0;
  ASSERT_TRUE(GetFNumExact("DejaVu Sans", &font));
  TextFont(font);
  TextSize(12);
  const Rect r{5, 5, 35, 150};
  DessineTextePalette(&palette, "Tempo", 5, &r, 0);
  const int32_t encre = port.Ink(r);
  EXPECT_GT(encre, 0);
  EXPECT_LT(encre, (35 - 5) * (150 - 5) / 4) << "the box was erased before the text";
  EXPECT_EQ(port.Ink(Rect{0, 150, 40, 200}), 40 * 50) << "nothing outside the box";
  RGBColor apres{};
  GetBackColor(&apres);
  EXPECT_EQ(apres.red, avant.red);
  EXPECT_EQ(apres.blue, avant.blue);
  SetPort(port.get());
}

TEST(TextesDessin, MeasuresAndAntiAliasing) {
  WhitePort port(200, 100);
  int32_t width = -1, height = -1;
  MesureTexteStyle("", 0, nullptr, &width, &height, true);
  EXPECT_EQ(width, 1);
  int16_t font = 0;
  ASSERT_TRUE(GetFNumExact("DejaVu Sans", &font));
  TextFont(font);
  TextSize(12);
  MesureTexteStyle("abc\rdefgh", 9, nullptr, &width, &height, true);
  EXPECT_EQ(width, static_cast<int32_t>(MeasureUTF8TextWidth("defgh", 0, 5)) + 1);
  EXPECT_GT(height, 20);
  EXPECT_GT(HauteurTexteStyle("many words that wrap in a narrow box", 36, 40, nullptr, true), height);

  Rect box{10, 10, 200, 60};
  MesureBoiteTexteStyle("abc\rdefgh", 9, nullptr, &box, true);
  EXPECT_EQ(box.bottom, 10 + height);
  EXPECT_EQ(box.right, 10 + width);
  int32_t ascent = AscentTexteStyle("abc", 3, 100, nullptr, false);
  EXPECT_GT(ascent, 5);
  EXPECT_LT(ascent, height);

  int16_t minimum = 0;
  bool before = GetLissageTexte(&minimum);
  SetLissageTexte(-1);  // restores what it has just saved: no change
  int16_t after = 0;
  EXPECT_EQ(GetLissageTexte(&after), before);
  EXPECT_EQ(after, minimum);
  SetLissageTexte(0);
  EXPECT_FALSE(GetLissageTexte(&after));
  SetLissageTexte(1);
  EXPECT_TRUE(GetLissageTexte(&after));
  EXPECT_EQ(after, 4);
  SetLissageTexte(-1);
  EXPECT_EQ(GetLissageTexte(&after), before);
}

}  // namespace

// A styled text (a staff name, a title block) is drawn once, placed and aligned, and goes into
// a picture being recorded, as printing and page previews record their pages: the text-state
// snapshot around the drawing suspended the recording, so names were missing from them.
TEST(TextesDessin, AStyledTextIsDrawnOnceAndGoesIntoAPictureBeingRecorded) {
  WhitePort port(200, 100);
  const TextStyle style{0, 0, 12, RGBColor{0, 0, 0}, 0};
  const Rect box{20, 20, 40, 180};
  const bool trace = DrawLogTraceOn();
  SetDrawLogTrace(true);
  IxelDrawLogClear();
  DessineTexteStyleBrut("Voice", 5, &box, 1, &style, 0, true);
  const std::string log = IxelDrawLogText();
  SetDrawLogTrace(trace);
  size_t fois = 0;
  for (size_t at = log.find("\"Voice\""); at != std::string::npos; at = log.find("\"Voice\"", at + 1)) ++fois;
  EXPECT_EQ(fois, 1u) << log;

  const Rect cadre{0, 0, 100, 200};
  EraseRect(&cadre);
  PicHandle image = StartPicture(&cadre);
  ASSERT_NE(image, nullptr);
  DessineTexteStyleBrut("Voice", 5, &box, 1, &style, 0, true);
  EndPictureRecording();
  EraseRect(&cadre);
  ASSERT_EQ(port.Ink(cadre), 0);
  DrawPicture(image, &cadre);
  EXPECT_GT(port.Ink(box), 20);
  KillPicture(image);
}

// A styled text (a staff name, a group title, a line header) is drawn over what lies there: a
// staff line through its rectangle stays whole past the text, with no box erased round it.
TEST(TextesDessin, AStyledTextLeavesWhatLiesUnderItsRectangle) {
  WhitePort port(200, 100);
  const TextStyle style{0, 0, 12, RGBColor{0, 0, 0}, 0};
  const Rect box{20, 20, 40, 180};
  const Rect ligne{30, 0, 31, 200};
  const RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
  PaintRect(&ligne);
  ASSERT_EQ(port.Ink(ligne), 200);
  DessineTexteStyleBrut("Vc.", 3, &box, 0, &style, 0, true);
  const Rect apres{30, 120, 31, 180};  // right of the name, inside its rectangle
  EXPECT_EQ(port.Ink(apres), 60);
  EXPECT_GT(port.Ink(Rect{20, 20, 40, 60}), 20);  // the name is drawn
}

// Without a theme colour of its own the window text is black, white in dark mode, for an
// active and an inactive window alike.
TEST(TextesDessin, ThemeTextColourFallsBackOnTheModesInk) {
  WhitePort port(20, 20);
  if (GetCurrentTheme() != nullptr) GTEST_SKIP() << "a theme is loaded";
  for (bool sombre : {false, true})
    for (bool actif : {false, true}) {
      SCOPED_TRACE(testing::Message() << "dark " << sombre << " active " << actif);
      const uint16_t avant = SetDarkModeActive(sombre ? 1 : 0);
      const RGBColor gris{0x8000, 0x8000, 0x8000};
      RGBForeColor(&gris);
      SetCouleurTexteTheme(actif);
      RGBColor c{};
      GetForeColor(&c);
      const uint16_t attendu = sombre ? 0xFFFF : 0;
      EXPECT_EQ(c.red, attendu);
      EXPECT_EQ(c.green, attendu);
      EXPECT_EQ(c.blue, attendu);
      SetDarkModeActive(avant);
    }
}
