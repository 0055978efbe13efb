/*
 * Checks what the text setters store in the current port and write into a picture, how saved text
 * state suspends a picture, and how text mode, text files and rotated edit records behave. Record
 * runs the setters inside a picture and plays it back through Collect, which gathers opcodes and
 * operands for comparison. The current port, font table and wide-name flag outlive single calls,
 * so tests put them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

using drawingtest::CurrentOffscreen;

// Four opcodes are dropped, so the lists compared later hold just what the setters wrote.
void Collect(void* ref, int16_t opcode, uint8_t, const PictPlayState*, const PictPlayState*, const uint8_t* operands,
             int32_t length) {
  auto* out = static_cast<std::vector<std::pair<int16_t, std::vector<uint8_t>>>*>(ref);
  if (opcode != 0x1E && opcode != 0xFF && opcode != 0x1B && opcode != 0x01)
    out->emplace_back(opcode, std::vector<uint8_t>(operands, operands + length));
}

// draw is a plain function pointer, so a lambda passed here can't capture; it acts through the
// current port. The opcodes are copied out before the picture is killed.
std::vector<std::pair<int16_t, std::vector<uint8_t>>> Record(void (*draw)()) {
  Rect frame{0, 0, 50, 50};
  PicHandle pic = StartPicture(&frame);
  draw();
  EndPictureRecording();
  std::vector<std::pair<int16_t, std::vector<uint8_t>>> ops;
  PictCallbacks cb{};
  cb.opcode = Collect;
  IxelBrowsePicture(pic, nullptr, &ops, &cb);
  KillPicture(pic);
  return ops;
}

TEST(TextState, SettersStoreAndRecord) {
  CurrentOffscreen port(20, 20);
  FontEntry named{300, "Gamba", 0};
  ASSERT_TRUE(AddFontEntry(&named));
  auto ops = Record([] {
    TextFont(1);
    TextFont(1);
    TextFont(300);
    TextSize(2.5f);
    TextSize(-0.3f);
    TextMode(1);
    SpaceExtra(0x18000);
    SetTextEditState(7);
    TextHorizontalScale(0.8f);
  });
  EXPECT_EQ(port->txFont, 300);
  EXPECT_EQ(port->txSize, -0.3f);
  EXPECT_EQ(port->spExtra, 0x18000);
  std::vector<int16_t> codes;
  for (auto& op : ops) codes.push_back(op.first);
  // Nine calls give nine opcodes, but not one each: the repeated TextFont(1) writes nothing, while
  // TextFont(300) writes 0x2C with the name and then 0x03.
  EXPECT_EQ(codes, (std::vector<int16_t>{0x03, 0x2C, 0x03, 0x0D, 0x0D, 0x05, 0x06, 0x1C, 0x10}));
  EXPECT_EQ(ops[0].second[0], 3);  // font 1 is font 3
  EXPECT_EQ(ops[1].second[0], 5 + 3);  // name length + 3
  EXPECT_EQ(std::string(ops[1].second.begin() + 5, ops[1].second.end()), "Gamba");
  EXPECT_EQ(ops[3].second[0], 3);  // 2.5 rounds up
  EXPECT_EQ(ops[4].second[0], 0);
  // 0.8 is stored in thousandths, low byte first, at operand bytes 2 and 3.
  EXPECT_EQ(ops[8].second[2] | (ops[8].second[3] << 8), 800);
  EXPECT_EQ(GetTextHScale(), 0.8f);
  EXPECT_EQ(TextHorizontalScale(1.0f), 0.0f);
  DisposeFontTable();
}

TEST(TextState, SnapshotHoldsThePicture) {
  CurrentOffscreen port(20, 20);
  TextFont(4);
  TextSize(10);
  Rect frame{0, 0, 10, 10};
  PicHandle pic = StartPicture(&frame);
  TextStateRecord saved;
  // Saving takes the picture off the port, so the two setters below are not recorded; restoring
  // puts it back before the recording is ended.
  SaveTextState(&saved);
  EXPECT_EQ(port->picSave, nullptr);
  TextFont(9);
  TextSize(30);
  RestoreTextState(&saved);
  EXPECT_EQ(port->picSave, pic);
  EXPECT_EQ(port->txFont, 4);
  EXPECT_EQ(port->txSize, 10.0f);
  EndPictureRecording();
  KillPicture(pic);

  SetPort(nullptr);
  // Without a current port, saving makes a temporary one current and reports the font as -1.
  SaveTextState(&saved);
  EXPECT_EQ(saved.font, -1);
  ASSERT_NE(saved.tempPort, nullptr);
  EXPECT_EQ(CurrentPort(), saved.tempPort);
  RestoreTextState(&saved);
  SetPort(port.get());

  FMFontFamilyIterator it;
  EXPECT_EQ(FMCreateFontFamilyIterator(nullptr, nullptr, 0, &it), 0);
  uint16_t family;
  EXPECT_EQ(FMGetNextFontFamily(&it, &family), kFMIterationCompleted);
  EXPECT_EQ(FMDisposeFontFamilyIterator(&it), 0);
}

TEST(TextMode, ShiftJISLeadBytesWait) {
  // State is kept between calls: 0x82 answers 0 and waits, then 0xA0 completes the pair 82 A0 as
  // U+3042.
  EXPECT_EQ(ShiftJISKeyToUnichar(0x82), 0);
  EXPECT_EQ(ShiftJISKeyToUnichar(0xA0), 0x3042);
  EXPECT_EQ(ShiftJISKeyToUnichar('A'), 'A');
  EXPECT_EQ(MacRomanCharToUnichar(0x8E), 0xE9);
}

// The mode carries the file layer's wide-name flag and answers that flag, not the mode.
TEST(TextMode, ModeSetsTheWideFileNameFlag) {
  EXPECT_TRUE(SetWideFileNames(false));
  EXPECT_FALSE(SetUnicodeTextMode(true));
  EXPECT_TRUE(IsUnicodeTextMode());
  EXPECT_TRUE(SetWideFileNames(true));
  EXPECT_TRUE(SetUnicodeTextMode(false));
  // The flag went off with the mode one line above; turning it on alone does not bring the mode
  // back.
  EXPECT_FALSE(SetWideFileNames(true));
  EXPECT_FALSE(IsUnicodeTextMode());
  SetUnicodeTextMode(true);
}

TEST(TextFiles, ByteOrderMarksMatchTheUnits) {
  testsupport::TempFolder dir;
  struct Case {
    int target;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {kCharsetUTF8, {0xEF, 0xBB, 0xBF, 'h', 'i', 'h', 'i'}},
      {kCharsetUTF16Swapped, {0xFE, 0xFF, 0, 'h', 0, 'i', 0, 'h', 0, 'i'}},
      {kCharsetUTF16, {0xFF, 0xFE, 'h', 0, 'i', 0, 'h', 0, 'i', 0}},
  };
  for (const Case& c : cases) {
    std::string path = dir.path + "/t" + std::to_string(c.target);
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_TRUE(WriteTextFileConverted(f, "hi", 2, kCharsetUTF8, static_cast<int16_t>(c.target)));
    // The second write to the same open file adds text but no second mark.
    EXPECT_TRUE(WriteTextFileConverted(f, "hi", 2, kCharsetUTF8, static_cast<int16_t>(c.target)));
    fclose(f);
    EXPECT_EQ(testsupport::ReadFile(path), c.bytes) << c.target;
    // Read back with detection: the mark is gone and the text is whole.
    f = fopen(path.c_str(), "rb");
    int32_t n = 0;
    auto* text = static_cast<char*>(ReadTextFileConverted(f, -1, kCharsetUTF8, &n));
    fclose(f);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "hihi") << c.target;
    ReleaseConvertedString(text);
  }
  EXPECT_EQ(ReadTextFileConverted(nullptr, -1, kCharsetUTF8, nullptr), nullptr);
}

TEST(RotatedEditRecords, TurnAboutTheCentre) {
  TERec te{};
  te.destRect = LongRect{0, 20, 0, 20};
  te.rotation = 90;
  Point out;
  // The centre is 10,10 and Point lists v first, so this is h 11, v 10. At 90 the turn is
  // anticlockwise on screen: an h offset of 1 becomes a v offset of -1.
  RotateTEPoint(&te, Point{10, 11}, &out);  // one unit right of the centre
  EXPECT_EQ(out.h, 10);
  EXPECT_EQ(out.v, 9);  // one unit above
  RotateTEVector(&te, 0, -5, &out);
  EXPECT_EQ(out.h, -5);  // up turns to the left
  EXPECT_EQ(out.v, 0);
  te.rotation = 0;
  Point corners[4];
  RotateTERectCorners(&te, corners);
  EXPECT_EQ(corners[3].h, 20);
  EXPECT_EQ(corners[3].v, 20);
  CurrentOffscreen port(20, 20);
  Rect r{2, 3, 8, 9};
  PolyHandle poly = RotatedRectPoly(&te, &r);
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(CountPolyPoints(poly), 5);
  KillPoly(poly);

  RgnHandle own = RotatedRectRgn(&te, &r);  // angle 0: the rectangle itself
  ASSERT_NE(own, nullptr);
  // Ten bytes are the size word and the box alone, the form of a rectangular region.
  EXPECT_EQ((*own)->rgnSize, 10);
  EXPECT_TRUE(EqualRect(&(*own)->rgnBBox, &r));
  DisposeRgn(own);
  // The view's half side is 6, so at 45 degrees its corners reach 6 * 1.414, about 8.5, from the
  // centre. The point 7 to the left is inside; 5,5 has offsets 5 + 5 = 10, beyond 8.5.
  te.rotation = 45;
  te.viewRect = Rect{4, 4, 16, 16};
  RgnHandle diamond = RotatedViewRgn(&te);
  ASSERT_NE(diamond, nullptr);
  EXPECT_GT((*diamond)->rgnSize, 10);
  EXPECT_TRUE(PtInRgn(Point{10, 10}, diamond));
  EXPECT_TRUE(PtInRgn(Point{10, 3}, diamond));   // a turned corner reaches past the view
  EXPECT_FALSE(PtInRgn(Point{5, 5}, diamond));   // the view's own corner is cut off
  DisposeRgn(diamond);
}

}  // namespace
