#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "TextFixture.h"
#include "support/GoldenImage.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/platform/IxelFreeTypeText.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/platform/PlatformTextRun.h"

namespace {

using texttest::TextPort;

float Width(const char* text) { return MeasureTextWidth(text, static_cast<int32_t>(std::strlen(text)), false); }

TEST(FreeTypeText, SizeZeroMeasuresAsTwelve) {
  TextPort port(100, 40);
  port.Font("DejaVu Sans", 12);
  float twelve = Width("Tessaro");
  EXPECT_GT(twelve, 30);
  EXPECT_LT(twelve, 60);
  port.Font("DejaVu Sans", 0);
  EXPECT_FLOAT_EQ(Width("Tessaro"), twelve);
}

TEST(FreeTypeText, ARotatedPortMeasuresTheUnrotatedWidth) {
  TextPort port(100, 40);
  port.Font("FreeSerif", 18);
  float flat = Width("Measure me");
  port->txAngle = 90;
  EXPECT_FLOAT_EQ(Width("Measure me"), flat);
  Rect bounds;
  float width = TextBoundsFT(port.get(), "Measure me", 10, false, &bounds);
  EXPECT_EQ(width, bounds.right);
  EXPECT_NEAR(width, flat, 1);
  EXPECT_LT(bounds.top, -8);
  EXPECT_GT(bounds.bottom, 0);
}

TEST(FreeTypeText, BoldOfARegularOnlyFamilyIsSynthesised) {
  TextPort port(100, 40);
  // Linear advances: the box glyph is exactly 0.6 em wide.
  SetPortPreciseWidths(true);
  for (float size : {20.0f, 10.0f, 40.0f}) {
    port.Font("Sym Eighty", size);
    float regular = Width("ABC");
    EXPECT_NEAR(regular, 3 * 0.6f * size, 0.001) << size;
    port.Font("Sym Eighty", size, 0x01);
    EXPECT_EQ(SelectPortFace(port.get(), true, 0) & 0x01, 0x01);
    int extra = std::max(1, static_cast<int>(size * 0.06));
    EXPECT_NEAR(Width("ABC"), regular + 3 * extra, 0.001) << size;
  }
  // A family with a bold file takes the bit as provided.
  port.Font("DejaVu Sans", 20, 0x01);
  EXPECT_EQ(SelectPortFace(port.get(), true, 0) & 0x01, 0);
  // Italic is always made by the transform, never reported.
  port.Font("Sym Eighty", 20, 0x02);
  EXPECT_EQ(SelectPortFace(port.get(), true, 0) & 0x02, 0);
}

TEST(FreeTypeText, KanaInALatinFontComeFromTheFirstFontWithHiragana) {
  const FontEntry* first = nullptr;
  for (int16_t i = 0; i < CountFonts() && !first; ++i)
    if (GetFontEntryByIndex(i)->rangeFlags & kRangeHiragana) first = GetFontEntryByIndex(i);
  ASSERT_NE(first, nullptr);
  const char16_t kana[] = u"\u306E\u30A6\u4E06";  // hiragana, katakana, ideograph
  TextPort port(100, 40);
  port->txFont = first->number;
  port->txSize = 16;
  float inKanaFont = MeasureTextWidth(kana, 3, true);
  EXPECT_GT(inKanaFont, 30);
  port.Font("FreeSans", 16);
  EXPECT_FLOAT_EQ(MeasureTextWidth(kana, 3, true), inKanaFont);
  // Latin text mixed in keeps the Latin font's advances.
  const char16_t mixed[] = u"ab\u306E";
  EXPECT_FLOAT_EQ(MeasureTextWidth(mixed, 3, true), Width("ab") + MeasureTextWidth(kana, 1, true));
}

TEST(FreeTypeText, BoundsSpanTheWidthFromTheAscentToTheDescent) {
  TextPort port(100, 40);
  port.Font("DejaVu Sans", 14);
  FontInfo info{};
  GetFontInfo(&info);
  ASSERT_GT(info.ascent, 0);
  RectF r{};
  const float w = MeasureTextBounds("Tessaro", 7, false, &r);
  EXPECT_FLOAT_EQ(w, Width("Tessaro"));
  EXPECT_EQ(r.left, 0);
  EXPECT_FLOAT_EQ(r.top, -info.ascent);
  EXPECT_FLOAT_EQ(r.right, w);
  EXPECT_FLOAT_EQ(r.bottom, info.descent);
  // An empty run keeps the line's height with no width; no rectangle is fine too.
  EXPECT_EQ(MeasureTextBounds("Tessaro", 0, false, &r), 0);
  EXPECT_EQ(r.right, 0);
  EXPECT_FLOAT_EQ(r.top, -info.ascent);
  EXPECT_FLOAT_EQ(MeasureTextBounds("ab", 2, false, nullptr), Width("ab"));
}

TEST(FreeTypeText, TurnedTextLeavesThePortMarkedAsDrawingText) {
  TextPort port(100, 40);
  port.Font("DejaVu Sans", 14);
  EXPECT_EQ(port->drawingText, 0);
  const float before = port->txAngle;
  DrawTextRotated(nullptr, "ab", 0, 2, false, 90);
  EXPECT_EQ(port->drawingText, 1);
  EXPECT_EQ(port->txAngle, before);
  ClearPortDrawingText();
  EXPECT_EQ(port->drawingText, 0);
}

TEST(TextRuns, ControlCharactersCutRunsAndAddNothing) {
  TextPort port(100, 40);
  port.Font("DejaVu Sans", 14);
  EXPECT_FLOAT_EQ(MeasureTextRuns("ab\tcd", 0, 5, false), Width("ab") + Width("cd"));
  EXPECT_FLOAT_EQ(TextWidthF("xxab\tcd", 2, 5), Width("ab") + Width("cd"));
  EXPECT_EQ(CharWidthF('\t'), 0);
  EXPECT_EQ(TextWidthRounded("ab", 0, 0, false), 0);
  std::string wide(2000, 'W');
  port.Font("DejaVu Sans", 24);
  ASSERT_GE(Width(wide.c_str()), 40000);
  EXPECT_EQ(TextWidthRounded(wide.data(), 0, 2000, false), 0x7FFF);
  EXPECT_EQ(TextWidthRounded("W", 0, 1, false), static_cast<int16_t>(Width("W") + 0.5f));
}

TEST(TextRenderMode, ThemeSectionsUseTheThemeMode) {
  SetTextRenderMode(1);
  EXPECT_EQ(GetEffectiveTextRenderMode(), 1);
  BeginThemeTextRendering();
  EXPECT_EQ(GetEffectiveTextRenderMode(), 2);  // no rendering-mode item
  EndThemeTextRendering();
  EXPECT_EQ(GetEffectiveTextRenderMode(), 1);
  // The theme's item rules inside sections only, nested sections included.
  const Collection theme = GetThemeCollection();
  for (const int16_t mode : {0, 1, 2}) {
    AddCollectionItem(theme, FourCC("tval"), 4, sizeof mode, &mode);
    BeginThemeTextRendering();
    BeginThemeTextRendering();
    EXPECT_EQ(GetEffectiveTextRenderMode(), mode);
    EndThemeTextRendering();
    EXPECT_EQ(GetEffectiveTextRenderMode(), mode);
    EndThemeTextRendering();
    EXPECT_EQ(GetEffectiveTextRenderMode(), 1) << mode;
  }
  RemoveCollectionItem(theme, FourCC("tval"), 4);
  SetTextRenderMode(2);
}

testsupport::Image PortImage(PortRecord* p) {
  return testsupport::ImageOf32(p->drawBase, p->portRect.right - p->portRect.left,
                                p->portRect.bottom - p->portRect.top, p->rowBytes);
}

void Paint(PortRecord* p, uint32_t value) {
  int w = p->portRect.right - p->portRect.left, h = p->portRect.bottom - p->portRect.top;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::memcpy(p->drawBase + y * p->rowBytes + 4 * x, &value, 4);
}

TEST(FreeTypeText, DrawnTextMatchesItsGolden) {
  TextPort port(160, 60);
  Paint(port.get(), 0xFFFFFFFFu);
  port->foreColor = RGBColor{0, 0, 0};
  port->foreAlpha = 255;
  port->backColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  port->backAlpha = 255;
  SetTextRenderMode(1);
  port.Font("DejaVu Sans", 18);
  IxelMoveToF(4, 22);
  DrawTextUnlessRecording("Tessaro", 0, 7, false);
  float penAfter = port->penLocF[0];
  EXPECT_NEAR(penAfter, 4 + Width("Tessaro"), 0.01);
  port.Font("FreeSerif", 16, 0x01 | 0x04);
  IxelMoveToF(4, 48);
  DrawTextUnlessRecording("Bold \xE3\x81\xAE", 0, 8, false);
  SetTextRenderMode(2);
  EXPECT_TRUE(testsupport::MatchesGolden("freetype_text", PortImage(port.get())));
}

}  // namespace

namespace {

// Rotated by 90 degrees the text rises from the pen and its glyphs lie left of it; the
// underline runs up the right of the baseline, 0.06 x size away.
TEST(FreeTypeText, UnderlineAtNinetyDegreesIsRightOfTheBaseline) {
  TextPort port(60, 80);
  Paint(port.get(), 0xFFFFFFFFu);
  port->foreColor = RGBColor{0, 0, 0};
  port->foreAlpha = 255;
  port.Font("DejaVu Sans", 20, 0x04);
  port->txAngle = 90;
  IxelMoveToF(30, 70);
  DrawTextUnlessRecording("mm", 0, 2, false);
  EXPECT_NEAR(port->penLocF[0], 30, 0.01);
  EXPECT_LT(port->penLocF[1], 70 - 20);
  auto dark = [&](int x, int y) {
    uint8_t* px = reinterpret_cast<uint8_t*>(port->drawBase + y * port->rowBytes + 4 * x);
    return px[0] < 128;
  };
  int rightInk = 0, leftInk = 0, farRight = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 60; ++x) {
      if (!dark(x, y)) continue;
      if (x >= 30 && x <= 33) ++rightInk;
      else if (x < 30) ++leftInk;
      else ++farRight;
    }
  EXPECT_GT(rightInk, 20);  // the band along the baseline
  EXPECT_GT(leftInk, 100);  // the glyphs
  EXPECT_EQ(farRight, 0);
}

}  // namespace

namespace {

int DarkPixels(PortRecord* p, const Rect& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += static_cast<uint8_t>(p->drawBase[y * p->rowBytes + 4 * x]) < 128 ? 1 : 0;
  return n;
}

// Glyphs stay inside the port's clip, whether drawn by the text run itself or through a
// truncated text that is never cut (mode -1 draws the whole text, clipped to its rect).
TEST(FreeTypeText, TextStaysInsideTheClip) {
  const Rect box{10, 20, 40, 70};
  const Rect whole{0, 0, 50, 200};
  for (int how = 0; how < 2; ++how) {
    TextPort port(200, 50);
    Paint(port.get(), 0xFFFFFFFFu);
    port->foreColor = RGBColor{0, 0, 0};
    port->foreAlpha = 255;
    port.Font("DejaVu Sans", 18);
    if (how == 0) {
      ClipRect(&box);
      IxelMoveToF(24, 32);
      DrawTextUnlessRecording("MMMMMMMMMM", 0, 10, false);
      EXPECT_GT(port->penLocF[0], 24 + 100) << "the pen moves the whole width";
      ClipRect(&whole);
    } else {
      DrawTruncatedText("MMMMMMMMMM", &box, 0, true, 0, false, false, kTruncateNever, true);
    }
    EXPECT_GT(DarkPixels(port.get(), box), 100) << how;
    EXPECT_EQ(DarkPixels(port.get(), Rect{0, 70, 50, 200}), 0) << how;
    EXPECT_EQ(DarkPixels(port.get(), Rect{0, 0, 50, 20}), 0) << how;
  }
}

// Text recorded into a picture, classic or float, draws nothing then, and its glyphs when the
// picture plays: bytes, Unicode text as bytes, and Unicode text beyond them.
TEST(PictureText, RecordedTextPlaysBackWithItsGlyphs) {
  for (uint8_t classic : {0, 1})
    for (int how = 0; how < 4; ++how) {
      TextPort port(120, 40);
      SetPortClassicDrawing(classic);
      Paint(port.get(), 0xFFFFFFFFu);
      port->foreColor = RGBColor{0, 0, 0};
      port->foreAlpha = 255;
      const Rect frame{0, 0, 40, 120};
      PicHandle pic = StartPicture(&frame);
      TextFont(FontNameToID("DejaVu Sans"));
      TextSize(18);
      MoveTo(4, 28);
      if (how == 0) IxelDrawText("Tessaro", 0, 7);
      else if (how == 1) IxelDrawChar('T');
      else if (how == 2) DrawTextInPort(port.get(), "Tessaro", 0, 7, 0);
      else DrawTextInPort(port.get(), "T\xC3\xA9ssaro \xE2\x82\xAC", 0, 12, 0);
      const int16_t penAfter = port->pnLoc.h;
      EndPictureRecording();
      EXPECT_GT(penAfter, 4 + 5) << int{classic} << how;
      EXPECT_EQ(DarkPixels(port.get(), frame), 0) << int{classic} << how;
      DrawPicture(pic, &frame);
      EXPECT_GT(DarkPixels(port.get(), frame), how == 1 ? 10 : 50) << int{classic} << how;
      EXPECT_EQ(DarkPixels(port.get(), Rect{0, 0, 40, 3}), 0) << int{classic} << how;
      KillPicture(pic);
    }
}

}  // namespace

namespace {

// A run drawn anywhere, on the port, past its edges or at the ends of the 16-bit plane: the
// pen moves on by the run's width, every redraw rectangle lies inside the port, and a run
// wholly off the port asks for no redraw.
TEST(FreeTypeText, TextDrawnAnywhereInvalidatesOnlyThePort) {
  struct Cas {
    float x, y, size;
    bool shown;
  } cas[] = {{10, 30, 12, true},           {-5, 3, 40, true},           {95, 58, 40, true},
             {10, 30, 200, true},          {-32768, -32768, 12, false}, {32767, 32767, 12, false},
             {32700, 20, 300, false},      {20, -32700, 300, false},    {1e6f, -1e6f, 12, false},
             {-40000, 30, 12, false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.size));
    TextPort port(100, 60);
    port.Font("DejaVu Sans", c.size);
    const float largeur = Width("Wide");
    ClearUpdateRects();
    IxelMoveToF(c.x, c.y);
    DrawTextUnlessRecording("Wide", 0, 4, false);
    EXPECT_NEAR(port->penLocF[0], c.x + largeur, std::max(1.0f, std::fabs(c.x) * 1e-6f));
    EXPECT_EQ(GetInvalRectCount() > 0, c.shown);
    Rect r[8];
    const int32_t n = GetUpdateRects(r, 8);
    for (int32_t i = 0; i < n && i < 8; ++i) {
      EXPECT_GE(r[i].left, 0);
      EXPECT_GE(r[i].top, 0);
      EXPECT_LE(r[i].right, 101);
      EXPECT_LE(r[i].bottom, 61);
    }
  }
}

// A size past the largest glyph FreeType is asked for measures as that size: a damaged file's
// title of 32000 points draws without a glyph bitmap of a gigabyte.
TEST(FreeTypeText, AHugeSizeDrawsAtTheLargestGlyphSize) {
  TextPort port(100, 60);
  SetPortPreciseWidths(true);
  port.Font("Sym Eighty", kFreeTypeLargestGlyphPixels);
  const float largest = Width("AB");
  EXPECT_NEAR(largest, 2 * 0.6f * kFreeTypeLargestGlyphPixels, 1);
  for (float size : {32000.0f, 1e9f}) {
    port.Font("Sym Eighty", size);
    EXPECT_FLOAT_EQ(Width("AB"), largest) << size;
    IxelMoveToF(0, 50);
    DrawTextUnlessRecording("AB", 0, 2, false);
    EXPECT_NEAR(port->penLocF[0], largest, 1) << size;
  }
  SetPortPreciseWidths(false);
}

}  // namespace
