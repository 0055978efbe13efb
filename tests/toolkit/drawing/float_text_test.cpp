#include "toolkit/drawing/IxelFloatText.h"

#include <gtest/gtest.h>

#include <string>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"

namespace {
using drawingtest::CurrentOffscreen;

// Text of size 10: every character 6 units wide.
struct FloatText : ::testing::Test {
  void SetUp() override { TextSize(10); }
  void TearDown() override {
    TextSize(12);
    IxelSetTabTable(0, nullptr);
    IxelSetTabInterval(16.0f);
    IxelDrawLogClear();
  }
  std::string Record(const char* text, int32_t offset, int32_t length, float angle = 0, int16_t font = 0) {
    CurrentOffscreen port(100, 100, 32, 1, false);
    TextSize(10);  // the text state is the port's
    if (font != 0) TextFont(font);
    port->txAngle = angle;
    IxelMoveToF(10, 50);
    Rect frame{0, 0, 100, 100};
    IxelDrawLogClear();
    PicHandle pic = OpenPicture(&frame);
    IxelDrawTextF(text, offset, length, 0);
    ClosePicture();
    // The TEXT elements of the picture, one line each.
    std::string all(*pic, static_cast<size_t>(IxelGetHandleSize(pic))), log;
    for (size_t at = all.find("TEXT 4 \t"); at != std::string::npos; at = all.find("TEXT 4 \t", at + 1))
      log += all.substr(at + 8, all.find(" FALSE \r\n", at) - at - 8) + "\n";
    KillPicture(pic);
    char pen[64];
    std::snprintf(pen, sizeof pen, "pen %g %g %d", port->penLocF[0], port->penLocF[1], port->pnLoc.h);
    return log + pen;
  }
  float DrawnPen(const char* text, float startH) {
    CurrentOffscreen port(400, 40, 32, 1, false);
    TextSize(10);
    IxelMoveToF(startH, 20);
    IxelDrawTextF(text, 0, static_cast<int32_t>(strlen(text)), 0);
    return port->penLocF[0];
  }
};

TEST_F(FloatText, PictureRouteRecordsOneElementPerRunAndMovesAlongTheAngle) {
  EXPECT_EQ(Record("A\tB", 0, 3), "10 50 \"A\"\n16 50 \"B\"\npen 22 50 10");
  // Offset 3 records the same characters as the pixel route draws from there.
  EXPECT_EQ(Record("xyzAB", 3, 2), "10 50 \"AB\"\npen 22 50 10");
  // At 90 degrees the pen moves up.
  std::string up = Record("AB", 0, 2, 90);
  EXPECT_NE(up.find("pen 10 38"), std::string::npos) << up;
  EXPECT_EQ(Record("\t\t", 0, 2), "pen 10 50 10");  // only control characters: nothing
  EXPECT_EQ(Record("AB", 0, 0), "pen 10 50 10");
}

TEST_F(FloatText, PictureRouteConvertsBytesByTheFontsMapping) {
  FontEntry mapped{320, "Cittern", 0};
  FontEntry symbol{321, "Lyre Symbols", 0};
  symbol.symbol = 1;
  FontEntry plain{322, "Rebec", 0};
  for (FontEntry* e : {&mapped, &symbol, &plain}) AddFontEntry(e);
  SetFontMappingKind(320, 1);
  SetFontMappingKind(321, 0);
  SetFontMappingKind(322, 0);
  const struct {
    int16_t font;
    Boolean mapping;
    const char* expected;
  } cases[] = {
      {320, 1, "\xC3\xA9"},      // Mac Roman
      {320, 0, "\xC2\x8E"},      // mapping off: the byte as it stands
      {321, 1, "\xEF\x82\x8E"},  // U+F08E
      {322, 1, "\xC2\x8E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.font << " mapping " << int(c.mapping));
    SetSymbolFontMapping(c.mapping);
    std::string log = Record("\x8E", 0, 1, 0, c.font);
    EXPECT_EQ(log.substr(0, log.find('\n')), std::string("10 50 \"") + c.expected + "\"");
  }
  SetSymbolFontMapping(0);
}

TEST_F(FloatText, TabStopsOfThePixelRoute) {
  // No table, interval 16: the third tab goes to 32 (k = 2) when the pen is left of it.
  EXPECT_EQ(DrawnPen("\t\t\tX", 0), 32 + 6);
  EXPECT_EQ(DrawnPen("\t\t\tX", 40), 40 + 6);
  // One entry: no right alignment, the first tab goes to the entry, the second to 1 x interval.
  TabStopEntry one[1] = {{-1, 100}};
  IxelSetTabTable(1, one);
  EXPECT_EQ(DrawnPen("ab\tc\td", 0), 100 + 6 + 6);
  // Two entries, the first right-aligned at 200: a 30-unit run ends 2 units before it.
  TabStopEntry two[2] = {{-1, 200}, {0, 300}};
  IxelSetTabTable(2, two);
  EXPECT_EQ(DrawnPen("abcde", 0), 168 + 30);
  EXPECT_EQ(DrawnPen("abcde", 180), 180 + 30);  // the pen already past 168
  EXPECT_EQ(IxelSetTabInterval(20), 16.0f);
}

TEST_F(FloatText, WideTextDrawsRunsBetweenControlUnits) {
  CurrentOffscreen port(200, 40, 32, 1, false);
  TextSize(10);
  const UniChar units[5] = {'a', 'b', 9, 0x00E9, 'c'};
  IxelMoveToF(0, 20);
  IxelDrawTextF(units, 0, 5, 1);
  EXPECT_EQ(port->penLocF[0], 4 * 6);  // the tab ends a run and moves nothing
}

}  // namespace
