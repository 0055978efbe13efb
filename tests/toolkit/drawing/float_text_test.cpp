#include "toolkit/drawing/IxelFloatText.h"

#include <gtest/gtest.h>

#include <string>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/encodings/IxelEncodings.h"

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
  std::string Record(const char* text, int32_t offset, int32_t length, float angle = 0) {
    CurrentOffscreen port(100, 100, 32, 1, false);
    TextSize(10);  // the text state is the port's
    port->txAngle = angle;
    IxelMoveToF(10, 50);
    Rect frame{0, 0, 100, 100};
    IxelDrawLogClear();
    PicHandle pic = OpenPicture(&frame);
    IxelDrawTextF(text, offset, length, 0);
    ClosePicture();
    KillPicture(pic);
    std::string log = IxelDrawLogText();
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
  EXPECT_EQ(Record("A\tB", 0, 3), "TEXT 10 50 \"A\"\nTEXT 16 50 \"B\"\npen 22 50 10");
  // Offset 3 records the same characters as the pixel route draws from there.
  EXPECT_EQ(Record("xyzAB", 3, 2), "TEXT 10 50 \"AB\"\npen 22 50 10");
  // At 90 degrees the pen moves up.
  std::string up = Record("AB", 0, 2, 90);
  EXPECT_NE(up.find("pen 10 38"), std::string::npos) << up;
  EXPECT_EQ(Record("\t\t", 0, 2), "pen 10 50 10");  // only control characters: nothing
  EXPECT_EQ(Record("AB", 0, 0), "pen 10 50 10");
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
