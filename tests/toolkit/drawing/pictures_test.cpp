/*
 * Records drawing calls into pictures on offscreen ports, then checks the recorded bytes, what
 * playback hands to its callbacks, and the pixels DrawPicture leaves. StartPicture opens a
 * recording on the current port and EndPictureRecording closes it; drawing calls in between become
 * opcodes instead of pixels. IxelBrowsePicture then walks the opcodes and calls the functions set
 * in a PictCallbacks, passing the ref pointer through, so each collector here casts ref back to
 * its own struct. Later tests convert pictures to the standard big-endian form, write them to
 * files and read pictures made elsewhere. Font mapping and allocation failure are global switches,
 * turned off again by the tests that use them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "support/BrosseUnie.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPackBits.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

using drawingtest::CurrentOffscreen;

// One opcode as playback reported it, with its own copy of the operand bytes, so it can be
// examined after the browse has ended.
struct Op {
  int16_t code;
  std::vector<uint8_t> operands;
};

// The ref is the vector that Ops passes to IxelBrowsePicture; opcodes are appended in playback
// order, which lets the tests index them by position.
void Observe(void* ref, int16_t opcode, uint8_t, const PictPlayState*, const PictPlayState*, const uint8_t* operands,
             int32_t length) {
  static_cast<std::vector<Op>*>(ref)->push_back(Op{opcode, std::vector<uint8_t>(operands, operands + length)});
}

// The opcodes of a picture with their operand bytes, header and end left out.
std::vector<Op> Ops(PicHandle pic) {
  std::vector<Op> ops;
  // Value-initialised, so the callbacks that are not set stay null.
  PictCallbacks cb{};
  cb.opcode = Observe;
  // A result of 1 means the walk reached the end opcode, so the list is complete.
  EXPECT_EQ(IxelBrowsePicture(pic, nullptr, &ops, &cb), 1);
  std::vector<Op> body;
  // Drops the highlight opcode of the header and the end opcode. What remains of a fresh recording
  // starts with 0x1B (background colour) and 0x01 (clip), so a test's own opcodes begin at index
  // 2.
  for (const Op& op : ops)
    if (op.code != 0x1E && op.code != 0xFF) body.push_back(op);
  return body;
}

// Native pictures keep operands low byte first: the bytes 0x68 0x15 give 0x1568, which is 5480.
// The cast makes values from 0x8000 up negative, so flag words and character codes are cast back
// to uint16_t by the callers.
int16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); }

const Rect kFrame{0, 0, 100, 100};

// The 64 bytes are 40 of header, 2 for the highlight opcode, 2 + 6 for the background colour, 2 +
// 10 for the clip and 2 for the end opcode.
TEST(PictureRecording, EmptyPictureLayout) {
  CurrentOffscreen port(20, 20);
  PicHandle pic = StartPicture(&kFrame);
  ASSERT_NE(pic, nullptr);
  // A negative pnVis hides the pen while recording, which keeps the drawing calls off the port's
  // pixels; ending the picture brings it back to 0.
  EXPECT_LT(port->pnVis, 0);
  EndPictureRecording();
  EXPECT_EQ(port->pnVis, 0);
  EXPECT_EQ(port->picSave, nullptr);
  ASSERT_EQ(IxelGetHandleSize(pic), 64);
  const auto* b = reinterpret_cast<const uint8_t*>(*pic);
  // Size and frame are stored low byte first, but the opcodes high byte first. The word after the
  // version opcode is 0xCAFE here, where the standard form has 0x02FF.
  const uint8_t head[] = {64, 0, 0, 0, 0, 0, 100, 0, 100, 0, 0x00, 0x11, 0xCA, 0xFE, 0x0C, 0x00};
  EXPECT_EQ(std::memcmp(b, head, sizeof head), 0);
  for (int i = 16; i < 40; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[40], 0x00);
  EXPECT_EQ(b[41], 0x1E);
  EXPECT_EQ(b[43], 0x1B);  // the background colour
  EXPECT_EQ(b[51], 0x01);  // the clip: a 10-byte region
  EXPECT_EQ(b[52], 10);
  EXPECT_EQ(b[62], 0x00);
  EXPECT_EQ(b[63], 0xFF);
  Rect f;
  GetPictureFrame(pic, &f);
  EXPECT_TRUE(EqualRect(&f, &kFrame));
  PictInfoRecord info;
  EXPECT_EQ(GetPictureInfo(pic, &info), 0);
  EXPECT_TRUE(EqualRect(&info.frame, &kFrame));
  // 72 dpi as a 16.16 fixed-point number: 0x48 is 72.
  EXPECT_EQ(info.hRes, 0x480000);
  // Thirty zero bytes whose size word, read high byte first, agrees with the handle. A plausible
  // size is not enough: without version opcodes the data is refused.
  Handle junk = IxelNewHandleClear(30, FourCC("test"));
  (*junk)[1] = 30;
  EXPECT_EQ(GetPictureInfo(junk, &info), -11005);
  IxelDisposeHandle(junk);
  KillPicture(pic);
}

// Setting a value the picture already has writes nothing, so the second of the two black calls
// leaves no opcode. The third does, because the RGB colour came in between and black must be set
// again.
TEST(PictureRecording, StateOpcodesAreWrittenOnceAndLinesFollowThePen) {
  CurrentOffscreen port(20, 20);
  PicHandle pic = StartPicture(&kFrame);
  PenSize(3, 5);
  ForeColor(kBlackColor);
  ForeColor(kBlackColor);
  RGBColor red{65535, 0, 0};
  RGBForeColor(&red);
  ForeColor(kBlackColor);
  TextFace(1);
  // The recorded size is a whole number of at least 1, while the port itself keeps 0.3.
  TextSize(0.3f);
  SetForeAlpha(100);  // a comment, not a change of the port
  EXPECT_EQ(port->foreAlpha, 255);
  // MoveTo writes no opcode of its own. The first line is a 0x20 with both end points; the second
  // starts where the pen stands, so the shorter 0x21 with only its end point is enough.
  MoveTo(10, 20);
  LineTo(30, 40);
  LineTo(50, 60);
  EndPictureRecording();
  EXPECT_EQ(port->txSize, 0.3f);
  std::vector<Op> ops = Ops(pic);
  std::vector<int16_t> codes;
  for (const Op& op : ops) codes.push_back(op.code);
  EXPECT_EQ(codes, (std::vector<int16_t>{0x1B, 0x01, 0x07, 0x0E, 0x1A, 0x0E, 0x04, 0x0D, 0xA1, 0x20, 0x21}));
  EXPECT_EQ(Le16(ops[2].operands, 0), 5);  // pen size: height, then width
  EXPECT_EQ(Le16(ops[2].operands, 2), 3);
  EXPECT_EQ(Le16(ops[7].operands, 0), 1);  // a small positive size records as 1
  // Operands of the comment opcode 0xA1: the kind in bytes 0 and 1, the data size in 2 and 3, then
  // the data, here the alpha value.
  EXPECT_EQ(Le16(ops[8].operands, 0), 5480);
  EXPECT_EQ(ops[8].operands[4], 100);
  // Points are stored v before h, so MoveTo(10, 20) and LineTo(30, 40) come out as 20, 10, 40, 30.
  const std::vector<uint8_t>& line = ops[9].operands;
  EXPECT_EQ((std::vector<int16_t>{Le16(line, 0), Le16(line, 2), Le16(line, 4), Le16(line, 6)}),
            (std::vector<int16_t>{20, 10, 40, 30}));
  KillPicture(pic);
}

// An opcode after an odd operand starts on the next even byte; the byte skipped is 0, not
// what the grown picture held.
TEST(PictureRecording, TheAlignmentByteAfterAnOddOperandIsZero) {
  CurrentOffscreen port(20, 20);
  PicHandle pic = StartPicture(&kFrame);
  // Both values differ from those of the pass before, so neither opcode is left out as a repeat. A
  // pass adds 8 bytes: opcode, face and alignment byte, then opcode and size.
  for (int i = 0; i < 200; ++i) {  // enough to grow the picture
    TextFace(static_cast<int16_t>(1 + i % 2));
    TextSize(static_cast<float>(10 + i % 3));
  }
  EndPictureRecording();
  const auto* b = reinterpret_cast<const uint8_t*>(*pic);
  int faces = 0;
  // Starts after the 40-byte header and steps by 2, because opcodes sit at even offsets. The bound
  // keeps b[i + 5] inside the handle.
  for (int32_t i = 40; i + 5 < IxelGetHandleSize(pic); i += 2) {
    if (b[i] != 0x00 || b[i + 1] != 0x04) continue;
    ++faces;
    // With the face opcode at i, its one operand byte is at i + 2, the skipped byte at i + 3 and
    // the size opcode at i + 4 and i + 5.
    EXPECT_EQ(b[i + 3], 0) << "alignment byte at " << i + 3;
    EXPECT_EQ(b[i + 5], 0x0D);
  }
  // Makes sure the loop really found face opcodes; with none found, its checks would pass without
  // testing anything.
  EXPECT_GT(faces, 100);
  KillPicture(pic);
}

TEST(PictureRecording, OverflowLeavesTheBareHeader) {
  CurrentOffscreen port(20, 20);
  PicHandle pic = StartPicture(&kFrame);
  // Switched on after StartPicture, so the picture exists and it is its growth that fails. It is
  // switched off before EndPictureRecording.
  SetAllocationFailure(1, 1000);
  std::vector<char> text(200, 'x');
  // 100 texts of 200 bytes need over 20,000 bytes, far more than the 64 of an empty picture.
  for (int i = 0; i < 100; ++i) IxelDrawText(text.data(), 0, 200);
  SetAllocationFailure(0);
  EndPictureRecording();
  // 40 bytes of header and the 2 of the end opcode. Even the highlight, colour and clip opcodes
  // that an empty picture holds are gone, so the result is a valid picture that draws nothing.
  ASSERT_EQ(IxelGetHandleSize(pic), 42);
  const auto* b = reinterpret_cast<const uint8_t*>(*pic);
  EXPECT_EQ(b[40], 0x00);
  EXPECT_EQ(b[41], 0xFF);
  KillPicture(pic);
}

// The count in a text opcode is one byte, so 600 characters are split as 255 + 255 + 90: one 0x28
// with the position, then two 0x29 that carry only a horizontal offset.
TEST(PictureText, LongTextGoesInChunksOf255) {
  CurrentOffscreen port(20, 20);
  PicHandle pic = StartPicture(&kFrame);
  MoveTo(5, 9);
  std::string text(600, 'a');
  IxelDrawText(text.data(), 0, 600);
  // The pen of the port moves by the width of the whole text during recording too, so later calls
  // start from the right place.
  EXPECT_EQ(port->pnLoc.h, 5 + TextWidth(text.data(), 0, 600));
  EndPictureRecording();
  std::vector<Op> ops = Ops(pic);
  ASSERT_EQ(ops.size(), 5u);
  EXPECT_EQ(ops[2].code, 0x28);
  EXPECT_EQ(Le16(ops[2].operands, 0), 9);
  EXPECT_EQ(Le16(ops[2].operands, 2), 5);
  EXPECT_EQ(ops[2].operands[4], 255);
  for (int i : {3, 4}) {
    EXPECT_EQ(ops[i].code, 0x29);
    // The offset is 0 because each chunk follows directly on the text before it.
    EXPECT_EQ(ops[i].operands[0], 0);  // dh
  }
  EXPECT_EQ(ops[3].operands[1], 255);
  EXPECT_EQ(ops[4].operands[1], 90);
  KillPicture(pic);
}

// Plain "abc" needs one 0x28. The e acute is recorded three ways: a comment of kind 100 with the
// UTF-8 bytes, a comment of kind 5478 with the 16-bit code, and a Mac Roman 0x28 that readers
// ignoring the comments can draw.
TEST(PictureText, UnicodeTextCarriesItsComments) {
  CurrentOffscreen port(20, 20);
  PicHandle pic = StartPicture(&kFrame);
  MoveTo(0, 10);
  DrawTextInPort(port.get(), "abc", 0, 3, 0);
  int16_t start = port->pnLoc.h;
  DrawTextInPort(port.get(), "\xC3\xA9", 0, 2, 0);
  // The accented letter advances the pen by the width of a plain e.
  EXPECT_EQ(port->pnLoc.h, start + CharWidth('e'));
  EXPECT_EQ(port->pnLoc.v, 10);
  EndPictureRecording();
  std::vector<Op> ops = Ops(pic);
  ASSERT_EQ(ops.size(), 6u);
  EXPECT_EQ(ops[2].code, 0x28);  // "abc" alone
  EXPECT_EQ(ops[3].code, 0xA1);
  EXPECT_EQ(Le16(ops[3].operands, 0), 100);
  // The comment data begins at operand 4, after kind and size. It has an 8-byte header, the tag
  // and four more bytes, so the text starts at operand 12.
  EXPECT_EQ(std::string(ops[3].operands.begin() + 4, ops[3].operands.begin() + 8), "Osti");
  EXPECT_EQ(std::string(ops[3].operands.begin() + 12, ops[3].operands.end()), "\xC3\xA9");
  EXPECT_EQ(ops[4].code, 0xA1);
  EXPECT_EQ(Le16(ops[4].operands, 0), 5478);
  EXPECT_EQ(static_cast<uint16_t>(Le16(ops[4].operands, 6)), 0xE9u);
  EXPECT_EQ(ops[5].code, 0x28);
  // Operands 0 to 3 are the point and 4 is the count, so 5 is the first character.
  EXPECT_EQ(ops[5].operands[5], 0x8E);  // MacRoman
  KillPicture(pic);
}

// ---- Playback -------------------------------------------------------------------------

struct SeenShapes {
  // Not rectangles in the usual sense: left and top hold the start of the line, right and bottom
  // its end.
  std::vector<RectF> lines;
  // The pen sizes run parallel to lines and textSizes runs parallel to texts, so the same index
  // describes the same call.
  std::vector<float> penWidths, penHeights, textSizes;
  std::vector<std::string> texts;
  // Shapes are only counted; their kind and geometry are not kept.
  int shapes = 0;
};

uint8_t PictSeeLine(void* ref, const RectF* line, const float*, const uint8_t*, int16_t, float w, float h) {
  auto* s = static_cast<SeenShapes*>(ref);
  s->lines.push_back(*line);
  s->penWidths.push_back(w);
  s->penHeights.push_back(h);
  return 1;
}

uint8_t PictSeeShape(void* ref, int32_t, int32_t, const void*, const float*, const float*, const uint8_t*, int16_t, float,
                 float, const GradientSpec*) {
  static_cast<SeenShapes*>(ref)->shapes++;
  return 1;
}

void PictSeeText(void* ref, const char* utf8, int32_t count, int16_t, int16_t, int16_t, float, float, float size, float,
             float, float, const float*, const float*, uint8_t) {
  auto* s = static_cast<SeenShapes*>(ref);
  // The length comes from count, not from a terminating zero.
  s->texts.emplace_back(utf8, static_cast<size_t>(count));
  s->textSizes.push_back(size);
}

// The 100 x 100 frame goes to 200 x 50, so x is multiplied by 2 and y by 0.5. The point (10, 20)
// becomes (20, 10), the 2 x 2 pen becomes 4 x 1, and text size 12 follows the vertical scale to 6.
TEST(PicturePlayback, MapsTheFrameOntoTheDestination) {
  CurrentOffscreen port(20, 20);
  PicHandle pic = StartPicture(&kFrame);
  MoveTo(0, 0);
  LineTo(10, 10);  // before any pen size: half a unit scaled
  PenSize(2, 2);
  TextSize(12);
  MoveTo(10, 20);
  LineTo(50, 60);
  // The count is in bytes, not characters: two letters of 2 bytes and a t of 1 make 5.
  DrawTextInPort(port.get(), "\xC3\xA9t\xC3\xA9", 0, 5, 0);
  IxelDrawText("ab", 0, 2);
  EndPictureRecording();

  SeenShapes seen;
  PictCallbacks cb{};
  cb.line = PictSeeLine;
  cb.text = PictSeeText;
  RectF dst{0, 0, 200, 50};
  EXPECT_EQ(IxelBrowsePicture(pic, &dst, &seen, &cb), 1);
  ASSERT_EQ(seen.lines.size(), 2u);
  EXPECT_EQ(seen.penWidths[0], 1.0f);
  EXPECT_EQ(seen.penHeights[0], 0.25f);
  EXPECT_EQ(seen.penWidths[1], 4.0f);
  EXPECT_EQ(seen.penHeights[1], 1.0f);
  EXPECT_EQ(seen.lines[1].left, 20.0f);
  EXPECT_EQ(seen.lines[1].top, 10.0f);
  EXPECT_EQ(seen.lines[1].right, 100.0f);
  EXPECT_EQ(seen.lines[1].bottom, 30.0f);
  // Two draws give two texts: the Mac Roman text recorded behind the Unicode comment is not
  // reported a second time.
  ASSERT_EQ(seen.texts.size(), 2u);
  EXPECT_EQ(seen.texts[0], "\xC3\xA9t\xC3\xA9");  // from the Unicode comment
  EXPECT_EQ(seen.texts[1], "ab");
  EXPECT_EQ(seen.textSizes[0], 6.0f);

  // An empty destination, or a picture with an empty frame, plays nothing.
  SeenShapes none;
  // Left equals right, so the width is 0 although the height is 30.
  RectF empty{10, 10, 10, 40};
  EXPECT_EQ(IxelBrowsePicture(pic, &empty, &none, &cb), 0);
  (*reinterpret_cast<uint8_t**>(pic))[8] = 0;  // frame bottom 0
  (*reinterpret_cast<uint8_t**>(pic))[7] = 0;
  EXPECT_EQ(IxelBrowsePicture(pic, &dst, &none, &cb), 0);
  EXPECT_TRUE(none.lines.empty() && none.texts.empty());
  KillPicture(pic);
}

TEST(PicturePlayback, BadPicturesStopWithinTheirBytes) {
  CurrentOffscreen port(20, 20);
  PicHandle pic = StartPicture(&kFrame);
  PenSize(2, 2);
  Rect r{1, 1, 30, 40};
  FrameRect(&r);
  FillOval(&r, port->pnPat);
  DrawTextInPort(port.get(), "\xC3\xA9", 0, 2, 0);
  EndPictureRecording();
  int32_t size = IxelGetHandleSize(pic);
  PictCallbacks cb{};
  cb.line = PictSeeLine;
  cb.shape = PictSeeShape;
  cb.text = PictSeeText;
  // Every shorter copy stops early: nothing is read beyond its end.
  for (int32_t n = 0; n < size; ++n) {
    // The handle has exactly n bytes, so a read beyond the copy would also be a read beyond its
    // block. For n = 0 there is nothing to copy.
    Handle part = IxelNewHandle(n, FourCC("test"));
    if (n > 0) std::memcpy(*part, *pic, static_cast<size_t>(n));
    SeenShapes seen;
    // Even the copy that is one byte short returns 0, since the end opcode is no longer whole.
    // Opcodes before the cut may still have been played, so the collected shapes are not checked.
    EXPECT_EQ(IxelBrowsePicture(part, nullptr, &seen, &cb), 0) << n;
    IxelDisposeHandle(part);
  }
  // An opcode whose data runs past the picture ends playback.
  auto* b = reinterpret_cast<uint8_t*>(*pic);
  // Replaces the opcode after the highlight opcode by 0xD0, which takes a 32-bit length. With all
  // four length bytes 0xFF the value is the same in either byte order.
  b[42] = 0x00;
  b[43] = 0xD0;
  b[44] = b[45] = b[46] = b[47] = 0xFF;
  SeenShapes seen;
  EXPECT_EQ(IxelBrowsePicture(pic, nullptr, &seen, &cb), 0);
  // The frame and the oval come after the bad opcode and are never reached.
  EXPECT_EQ(seen.shapes, 0);
  KillPicture(pic);
}

// Draws the same things twice: directly, and recorded then played with DrawPicture.
void DrawScene() {
  // The rectangles overlap, so the order of drawing shows in the pixels: a and b share rows 15 to
  // 19 over columns 10 to 29, and the inversion of c depends on what b left under it.
  Rect a{2, 3, 20, 30};
  Rect b{15, 10, 38, 45};
  const uint8_t grey[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  ForeColor(kRedColor);
  PaintRect(&a);
  PenSize(3, 2);
  ForeColor(kBlackColor);
  FrameOval(&b);
  RGBColor blue{0, 0, 65535};
  RGBForeColor(&blue);
  MoveTo(1, 45);
  LineTo(47, 20);
  FillRoundRect(&b, 12, 8, grey);
  // Back to the default pen, so the last frame is not drawn with the 3 x 2 pen set above.
  PenNormal();
  Rect c{30, 30, 47, 47};
  InvertRect(&c);
  FrameRect(&c);
}

TEST(DrawPictureIntoPort, GivesTheDirectPixels) {
  for (int16_t kind : {32, 8}) {
    // Constructing a CurrentOffscreen makes it the current port. The first scene goes to this one,
    // and everything after the second construction goes to played.
    CurrentOffscreen direct(48, 48, kind);
    DrawScene();
    CurrentOffscreen played(48, 48, kind);
    Rect frame{0, 0, 48, 48};
    PicHandle pic = StartPicture(&frame);
    DrawScene();
    EndPictureRecording();
    int32_t bytes = played->rowBytes * played->deviceHeight;
    // Taken after recording and before playback. The byte count computed from played also serves
    // direct, because both ports have the same size and depth.
    std::vector<uint8_t> before(GetPortPixels(played.get()), GetPortPixels(played.get()) + bytes);
    DrawPicture(pic, &frame);
    std::vector<uint8_t> drawn(GetPortPixels(direct.get()), GetPortPixels(direct.get()) + bytes);
    std::vector<uint8_t> after(GetPortPixels(played.get()), GetPortPixels(played.get()) + bytes);
    EXPECT_EQ(after, drawn) << "depth " << kind;
    EXPECT_NE(after, before) << "depth " << kind;  // recording drew nothing, playing did
    KillPicture(pic);
  }
}

TEST(DrawPictureIntoPort, KeepsThePortStateAndClip) {
  CurrentOffscreen port(40, 40);
  Rect frame{0, 0, 40, 40};
  PicHandle pic = StartPicture(&frame);
  // The recorded clip covers far more than the port. On playback it may only narrow the clip of
  // the target port, never widen it.
  Rect whole{-100, -100, 100, 100};
  ClipRect(&whole);
  PenSize(6, 6);
  ForeColor(kRedColor);
  PaintRect(&frame);
  EndPictureRecording();

  // The port gets values that differ from those the picture sets, so a pen, colour or clip leaking
  // out of playback would show in the checks below.
  Rect clip{10, 10, 20, 20};
  ClipRect(&clip);
  PenSize(1, 2);
  ForeColor(kBlackColor);
  MoveTo(3, 4);
  DrawPicture(pic, &frame);
  EXPECT_EQ(port->pnSize.h, 1);
  EXPECT_EQ(port->pnSize.v, 2);
  EXPECT_EQ(port->fgColor, kBlackColor);
  EXPECT_EQ(port->foreColor.red, 0);
  EXPECT_EQ(port->pnLoc.h, 3);
  EXPECT_TRUE(EqualRect(&(*port->clipRgn)->rgnBBox, &clip));
  // The picture paints the full 40 x 40 frame, yet only rows and columns 10 to 19 may change.
  Rect touched = drawingtest::Touched32(port.get());
  EXPECT_TRUE(EqualRect(&touched, &clip)) << touched.left << " " << touched.top << " " << touched.right;
  KillPicture(pic);
}

// With a picture open, DrawPicture goes through the ordinary drawing calls, so the inner paint
// turns up as 0x31 in the outer picture and no pixel is touched. The last opcode, 0x30, is the
// frame drawn after it, which shows that recording went on.
TEST(DrawPictureIntoPort, RerecordsIntoAnOpenPicture) {
  CurrentOffscreen port(40, 40);
  Rect frame{0, 0, 40, 40};
  PicHandle inner = StartPicture(&frame);
  Rect r{5, 5, 15, 25};
  PaintRect(&r);
  EndPictureRecording();
  PicHandle outer = StartPicture(&frame);
  DrawPicture(inner, &frame);
  FrameRect(&r);
  EndPictureRecording();
  std::vector<int16_t> codes;
  for (const Op& op : Ops(outer)) codes.push_back(op.code);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 0x31), codes.end());
  EXPECT_EQ(codes.back(), 0x30);
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 0);
  KillPicture(inner);
  KillPicture(outer);
}


// An erase recorded into a picture fills with the picture's background colour, not with the
// background brush or colour of the port the picture is played into (a dialog's, dark), and
// what is painted after it keeps the picture's brush.
TEST(DrawPictureIntoPort, AnEraseFillsWithThePicturesBackground) {
  struct Case {
    const char* name;
    bool float_;            // recorded and played on an anti-aliased port
    uint32_t recordedBack;  // the recording port's background
    bool brush;             // the target port has a background brush (else a plain colour)
  } cases[] = {{"white picture, brush", false, 0xFFFFFF, true},
               {"white picture, dark colour", false, 0xFFFFFF, false},
               {"red picture, brush", false, 0xFF0000, true},
               {"float picture, brush", true, 0xFFFFFF, true},
               {"float picture, dark colour", true, 0xFFFFFF, false}};
  const Rect frame{0, 0, 20, 20}, hole{5, 5, 15, 15}, dot{6, 6, 8, 8};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PicHandle pic = nullptr;
    {
      // This port is gone before playback, so the background can only come from the picture
      // itself.
      CurrentOffscreen rec(20, 20, 32, 1, !c.float_);
      // Widens 8-bit components to 16 bits: 0xFF * 257 is 0xFFFF and 0x2B * 257 is 0x2B2B.
      RGBColor back{static_cast<uint16_t>(((c.recordedBack >> 16) & 0xFF) * 257),
                    static_cast<uint16_t>(((c.recordedBack >> 8) & 0xFF) * 257),
                    static_cast<uint16_t>((c.recordedBack & 0xFF) * 257)};
      RGBBackColor(&back);
      pic = StartPicture(&frame);
      ForeColor(kBlackColor);
      PaintRect(&frame);
      EraseRect(&hole);
      PaintRect(&dot);  // the brush is the picture's again after the erase
      EndPictureRecording();
    }
    ASSERT_NE(pic, nullptr);
    CurrentOffscreen target(20, 20, 32, 1, !c.float_);
    PixPatHandle dark = testsupport::BrosseUnie(0x2B2B2B);
    if (c.brush) {
      BackPixPat(dark);
    } else {
      RGBColor grey{0x2B2B, 0x2B2B, 0x2B2B};
      RGBBackColor(&grey);
    }
    DrawPicture(pic, &frame);
    // (10, 10) lies in the erased hole but outside the dot, (2, 2) only in the black frame, and
    // (7, 7) in the dot painted after the erase.
    EXPECT_EQ(drawingtest::Pixel32(target.get(), 10, 10) & 0xFFFFFF, c.recordedBack);
    EXPECT_EQ(drawingtest::Pixel32(target.get(), 2, 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(drawingtest::Pixel32(target.get(), 7, 7) & 0xFFFFFF, 0u) << "painted after the erase";
    // The port keeps its own background.
    EXPECT_EQ(target->backPixPat != nullptr, c.brush);
    // An erase outside the picture must use the dark brush or colour again, whichever the case
    // set.
    EraseRect(&frame);
    EXPECT_EQ(drawingtest::Pixel32(target.get(), 10, 10) & 0xFFFFFF, 0x2B2B2Bu);
    DisposePixPat(dark);
    KillPicture(pic);
  }
}

// ---- Standard pictures and files ------------------------------------------------------------

TEST(PictureFiles, ConvertsToStandardAndWritesTheFileHeader) {
  CurrentOffscreen port(20, 20);
  PicHandle pic = StartPicture(&kFrame);
  EndPictureRecording();
  // The conversion changes the handle in place, and pic is still needed in native form for the
  // file below.
  Handle copy = IxelHandToHand(pic, FourCC("test"));
  EXPECT_EQ(ConvertPictToStandardV2(copy, 0), 1);
  const auto* b = reinterpret_cast<const uint8_t*>(*copy);
  // The size and frame are now high byte first, 0xCAFE has become 0x02FF, and the first four
  // header data bytes are -1 instead of 0.
  const uint8_t head[] = {0, 64, 0, 0, 0, 0, 0, 100, 0, 100, 0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(b, head, sizeof head), 0);
  EXPECT_EQ(b[28], 0);  // bottom 100 as 16.16
  EXPECT_EQ(b[29], 100);
  EXPECT_EQ(b[52], 0);  // the clip's size word, now big-endian
  EXPECT_EQ(b[53], 10);
  EXPECT_EQ(ConvertPictToStandardV2(copy, 0), 1);  // already standard: unchanged
  EXPECT_EQ(b[53], 10);
  // The standard form plays like the native one.
  SeenShapes seen;
  PictCallbacks cb{};
  EXPECT_EQ(IxelBrowsePicture(copy, nullptr, &seen, &cb), 1);
  IxelDisposeHandle(copy);

  testsupport::TempFolder dir;
  std::string path = dir.path + "/p.pict";
  FILE* f = fopen(path.c_str(), "wb");
  EXPECT_TRUE(WritePictureFile(f, pic, 0));
  fclose(f);
  testsupport::Bytes bytes = testsupport::ReadFile(path);
  // A picture file starts with a 512-byte header that is not part of the picture. The bytes behind
  // it are in standard form although pic was passed as recorded.
  ASSERT_EQ(bytes.size(), 512u + 64u);
  EXPECT_EQ(bytes[512 + 1], 64);
  EXPECT_EQ(bytes[512 + 13], 0xFF);
  KillPicture(pic);
}

TEST(PictureFiles, TheEmptyPictureConvertsToTheseBytes) {
  CurrentOffscreen port(20, 20);
  PicHandle pic = StartPicture(&kFrame);
  EndPictureRecording();
  ASSERT_EQ(IxelGetHandleSize(pic), 64);
  ASSERT_EQ(ConvertPictToStandardV2(pic, 1), 1);
  // The length stays 64, since only byte order and header fields change. The clip is the widest
  // possible: 0x8001 is -32767 and 0x7FFF is 32767.
  const std::vector<uint8_t> expected = {
      0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x64,              // size, frame
      0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,              // version 2, header -1
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00,  // frame as 16.16
      0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1E,              // reserved, highlight
      0x00, 0x1B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,                          // background colour
      0x00, 0x01, 0x00, 0x0A, 0x80, 0x01, 0x80, 0x01, 0x7F, 0xFF, 0x7F, 0xFF,  // clip region
      0x00, 0xFF};
  const auto* b = reinterpret_cast<const uint8_t*>(*pic);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 64), expected);
  KillPicture(pic);
}

TEST(PictureFiles, UnknownOpcodesStopTheConversionAndKeepThePicture) {
  CurrentOffscreen port(20, 20);
  for (uint8_t op : {0x1F, 0x65, 0x6F, 0xB0}) {
    PicHandle pic = StartPicture(&kFrame);
    EndPictureRecording();
    auto* b = reinterpret_cast<uint8_t*>(*pic);
    ASSERT_EQ(b[63], 0xFF);
    b[63] = op;  // in place of the end opcode
    // Taken after the patch, so the comparison shows that the failed conversion left the data as
    // it was given.
    const std::vector<uint8_t> before(b, b + 64);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ConvertPictToStandardV2(pic, 0), 0);
    std::string out = testing::internal::GetCapturedStdout();
    char message[64];
    // Four lower-case hex digits: 0xB0 appears as $00b0.
    std::snprintf(message, sizeof message, "Conversion PICT : Opcode $%04x inconnu", op);
    EXPECT_NE(out.find(message), std::string::npos) << out;
    // The pointer is fetched again from the handle, as its block may have moved during the call.
    b = reinterpret_cast<uint8_t*>(*pic);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 64), before);
    KillPicture(pic);
  }
}

// Two fonts of the table: one with a character map, one without.
constexpr int16_t kMappedFont = 310, kPlainFont = 311;
void AddMappedAndPlainFonts() {
  FontEntry mapped{kMappedFont, "Viola", 0};
  FontEntry plain{kPlainFont, "Lute", 0};
  AddFontEntry(&mapped);
  AddFontEntry(&plain);
  // The kind belongs to one font, while SetSymbolFontMapping is a switch for all of them. Text is
  // treated as symbol-mapped only when both are on, which is what the case tables below go
  // through.
  SetFontMappingKind(kMappedFont, 1);
  SetFontMappingKind(kPlainFont, 0);
}

// A picture drawing the bytes in the font: one 0x28 text and one 0x29 for the rest.
PicHandle TextPicture(int16_t font, const std::string& bytes) {
  PicHandle pic = StartPicture(&kFrame);
  TextFont(font);
  // This position is searched for later: the converted 0x28 holds v = 20, then h = 2. Recording
  // needs a current port, which the calling test sets up.
  MoveTo(2, 20);
  IxelDrawText(bytes.data(), 0, static_cast<int32_t>(bytes.size()));
  EndPictureRecording();
  return pic;
}

TEST(PictureFiles, TextOfSymbolMappedFontsIsTranslated) {
  CurrentOffscreen port(20, 20);
  AddMappedAndPlainFonts();
  // Each byte value once, 256 in all, so the text splits into a 0x28 with 255 characters and a
  // 0x29 with the last one.
  std::string all(256, 0);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
  struct Case {
    int16_t font;
    Boolean mapping;
    uint8_t translate;
    // Translation needs all three: a mapped font, the switch on and the translate argument set.
    // Each of the other cases takes one of them away.
    bool translated;
  } cases[] = {
      {kMappedFont, 1, 1, true},
      {kMappedFont, 1, 0, false},
      {kPlainFont, 1, 1, false},
      {kMappedFont, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "font " << c.font << " mapping " << int(c.mapping) << " translate "
                                    << int(c.translate));
    SetSymbolFontMapping(c.mapping);
    PicHandle pic = TextPicture(c.font, all);
    SetSymbolFontMapping(c.mapping);  // the switch also decides at conversion
    ASSERT_EQ(ConvertPictToStandardV2(pic, c.translate), 1);
    const auto* b = reinterpret_cast<const uint8_t*>(*pic);
    const std::vector<uint8_t> data(b, b + IxelGetHandleSize(pic));
    // 0x28: opcode, point, count 255, text; then 0x29: opcode, dh, count 1, text.
    const uint8_t head28[] = {0x00, 0x28, 0x00, 20, 0x00, 2, 255};
    auto at = std::search(data.begin(), data.end(), std::begin(head28), std::end(head28));
    ASSERT_NE(at, data.end());
    std::vector<uint8_t> text(at + 7, at + 7 + 255);
    // The 0x28 takes 7 + 255 bytes; the next opcode must start at an even offset, so an odd end is
    // followed by one skipped byte.
    auto rest = at + 7 + 255;
    if ((rest - data.begin()) & 1) ++rest;
    ASSERT_EQ(std::vector<uint8_t>(rest, rest + 4), (std::vector<uint8_t>{0x00, 0x29, 0x00, 0x01}));
    // The 256th character sits behind the opcode, the offset and the count of 1. Added here, it
    // makes text[i] the translation of byte i.
    text.push_back(rest[4]);
    if (!c.translated) {
      EXPECT_EQ(text, std::vector<uint8_t>(all.begin(), all.end()));
    } else {
      for (int i = 0; i < 0x80; ++i) EXPECT_EQ(text[i], i);
      // Windows-1252 to Mac Roman, and a code Windows-1252 leaves unassigned.
      EXPECT_EQ(text[0x80], 0xDB);  // euro
      EXPECT_EQ(text[0xE9], 0x8E);  // e acute
      EXPECT_EQ(text[0xFF], 0xD8);  // y diaeresis
      EXPECT_EQ(text[0x81], 0xC5);
      EXPECT_EQ(text[0xFE], 0xDE);
      // Sorting brings back 0 to 255 only if no two codes were mapped to the same one, so the
      // translation loses nothing.
      std::vector<uint8_t> sorted = text;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, std::vector<uint8_t>(all.begin(), all.end())) << "not a permutation";
    }
    KillPicture(pic);
  }
  // The switch is global and would otherwise carry over into later tests.
  SetSymbolFontMapping(0);
}

TEST(PicturePlayback, TextOfSymbolMappedFontsIsReadAsMacRoman) {
  CurrentOffscreen port(20, 20);
  AddMappedAndPlainFonts();
  SetSymbolFontMapping(1);
  const struct {
    int16_t font;
    const char* expected;
  } cases[] = {
      {kMappedFont, "\xC3\xA9" "a"},  // 0x8E in Mac Roman
      {kPlainFont, "\xC2\x8E" "a"},   // taken as Latin-1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    // The literal is split because a is a hex digit and would otherwise be read as part of the
    // \x8E escape.
    PicHandle pic = TextPicture(c.font, "\x8E" "a");
    SeenShapes seen;
    PictCallbacks cb{};
    cb.text = PictSeeText;
    EXPECT_EQ(IxelBrowsePicture(pic, nullptr, &seen, &cb), 1);
    ASSERT_EQ(seen.texts.size(), 1u);
    EXPECT_EQ(seen.texts[0], c.expected);
    KillPicture(pic);
  }
  SetSymbolFontMapping(0);
}

TEST(PackBitsRows, PacketsAsTheSchemeSays) {
  // A count byte n from 0 up is followed by n + 1 literal bytes; a negative one means 1 - n copies
  // of the next byte. 0xFC is -4, so five sevens. A pair inside literals, as in 1, 2, 2, 3, stays
  // literal, while three equal bytes become a run.
  struct Case {
    std::vector<uint8_t> in, out;
  } cases[] = {
      {{7, 7, 7, 7, 7}, {0xFC, 7}},
      {{1, 2, 3}, {2, 1, 2, 3}},
      {{1, 2, 2, 3}, {3, 1, 2, 2, 3}},
      {{1, 5, 5, 5}, {0, 1, 0xFE, 5}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(PackBitsBound(static_cast<int32_t>(c.in.size())));
    const uint8_t* s = c.in.data();
    uint8_t* d = out.data();
    // Both pointers are moved past what was read and written, so the distance from the start of
    // out is the packed length.
    PackBits(&s, &d, static_cast<int32_t>(c.in.size()));
    out.resize(static_cast<size_t>(d - out.data()));
    EXPECT_EQ(out, c.out);
  }
  std::vector<uint8_t> run(200, 9);
  int32_t length = 0;
  Ptr packed = PackPictRows(run.data(), 200, 200, 1, &length);
  ASSERT_EQ(length, 5);
  // The first byte is the length of the packed row, 4. A run packet holds at most 127 copies here:
  // 0x82 is -126 for 127 and 0xB8 is -72 for 73, together 200.
  EXPECT_EQ(std::vector<uint8_t>(packed, packed + 5), (std::vector<uint8_t>{4, 0x82, 9, 0xB8, 9}));
  IxelDisposePtr(packed);
  std::vector<uint8_t> wide(300 * 2, 1);
  packed = PackPictRows(wide.data(), 300, 300, 2, &length);
  // Rows of 300 bytes get a two-byte length, high byte first. Each packs as 127 + 127 + 46 copies,
  // three packets of 2 bytes, hence 6.
  EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0);  // two-byte counts
  EXPECT_EQ(static_cast<uint8_t>(packed[1]), 6);
  IxelDisposePtr(packed);
  packed = PackPictRows(wide.data(), 4, 4, 3, &length);
  EXPECT_EQ(length, 12);  // row bytes below 8: copied
  IxelDisposePtr(packed);
}

TEST(PackBitsRows, RotatePointTruncates) {
  int16_t h = 100, v = 0;
  // The point turns 30 degrees about (0, 0): 100 * 0.866 is cut to 86, not rounded to 87. Because
  // v grows downwards, the negative v means a turn counter-clockwise on screen.
  RotatePoint(0, 0, 30, &h, &v);
  EXPECT_EQ(h, 86);
  EXPECT_EQ(v, -50);
  h = 10;
  v = 0;
  RotatePoint(0, 0, 90, &h, &v);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, -9);
}

// A picture of one copy of a free-standing 1-bit bit map.
PicHandle BitmapPicture(int16_t width, int16_t height, std::vector<uint8_t>& rows, int32_t rowBytes) {
  // A Rect is given as top, left, bottom, right, so the height comes before the width.
  Rect frame{0, 0, height, width};
  PicHandle pic = StartPicture(&frame);
  BitMap map{};
  // The map only points at the caller's bytes, so rows must stay alive and unmoved through the
  // CopyBits call.
  map.baseAddr = reinterpret_cast<Ptr>(rows.data());
  map.rowBytes = rowBytes;
  map.scale = 1;
  map.bounds = frame;
  // Source and destination rectangles are the same, so the bits are recorded without scaling. The
  // current port's own map is the destination, which is what sends the copy into the open picture.
  CopyBits(&map, GetPortBitMapForCopyBits(CurrentPort()), &frame, &frame, 0, nullptr);
  EndPictureRecording();
  return pic;
}

struct Image {
  int w = 0, h = 0;
  // Row by row, so pixel (x, y) is at y * w + x.
  std::vector<uint32_t> px;  // 0xAARRGGBB
};

void TakeImage(void* ref, PortRecord* image, const RectF* src, const RectF*, float, float) {
  // Reads from (0, 0) with the size of src. Pixels are appended while w and h are overwritten, so
  // an Image fits a picture with a single image.
  auto* out = static_cast<Image*>(ref);
  out->w = static_cast<int>(src->right - src->left);
  out->h = static_cast<int>(src->bottom - src->top);
  for (int y = 0; y < out->h; ++y)
    for (int x = 0; x < out->w; ++x) out->px.push_back(drawingtest::Pixel32(image, x, y));
}

TEST(PictureFiles, BitmapsComeBackAsTheirBits) {
  CurrentOffscreen port(20, 20);
  const int16_t width = 80, height = 3;
  const int32_t rowBytes = 10;
  std::vector<uint8_t> rows(rowBytes * height);
  // Mixes a fixed byte with changing ones, so that a row shifted or swapped by mistake would not
  // look the same.
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i % 3 == 0 ? 0xF0 : i * 37);
  PicHandle pic = BitmapPicture(width, height, rows, rowBytes);
  Image image;
  PictCallbacks cb{};
  cb.pixels = TakeImage;
  ASSERT_EQ(IxelBrowsePicture(pic, nullptr, &image, &cb), 1);
  ASSERT_EQ(image.w, width);
  ASSERT_EQ(image.h, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The highest bit is the leftmost pixel: x = 9 is in byte 1, shifted right by 6. A set bit
      // is black.
      bool ink = (rows[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
      EXPECT_EQ(image.px[y * width + x], ink ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
    }

  // netpbm reads the file back to the same bits.
  testsupport::TempFolder dir;
  std::string path = dir.path + "/bits.pict";
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(WritePictureFile(f, pic, 0));
  fclose(f);
  KillPicture(pic);
  std::string ppm = dir.path + "/bits.ppm";
  int status = testsupport::RunProgram({"picttoppm", path}, ppm, dir.path + "/err.txt");
  // Status 127 means the program could not be found. The playback checks above have already run by
  // then, so only the comparison with netpbm is skipped.
  if (status == 127) GTEST_SKIP() << "picttoppm is not installed";
  ASSERT_EQ(status, 0) << testsupport::ReadFileText(dir.path + "/err.txt");
  testsupport::Bytes out = testsupport::ReadFile(ppm);
  std::string header = "P6\n80 3\n255\n";
  ASSERT_GE(out.size(), header.size() + 80 * 3 * 3);
  // Counts the pixel data back from the end of the file, 80 * 3 pixels of 3 bytes, so the exact
  // layout of the text header does not matter.
  size_t at = out.size() - 80 * 3 * 3;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      bool ink = (rows[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
      // Pixels are black or white, so the red byte alone decides.
      EXPECT_EQ(out[at + 3 * (y * width + x)], ink ? 0 : 255) << x << "," << y;
    }
}

TEST(PictureFiles, NetpbmPicturesPlay) {
  // The corpus holds pictures that netpbm's ppmtopict wrote, with their 512-byte file header.
  for (const char* name : {"ppmtopict_bw8x4.pict", "ppmtopict_grad16x8.pict", "ppmtopict_wide300x3.pict"}) {
    testsupport::Bytes file = testsupport::ReadFile(testsupport::SourceDir() + "/tests/corpus/pict/" + name);
    ASSERT_GT(file.size(), 512u) << name;
    // The handle holds the picture without the file header, since playback expects the size word
    // at its first byte.
    Handle pic = IxelNewHandle(static_cast<int32_t>(file.size() - 512), FourCC("test"));
    std::memcpy(*pic, file.data() + 512, file.size() - 512);
    Image image;
    PictCallbacks cb{};
    cb.pixels = TakeImage;
    EXPECT_EQ(IxelBrowsePicture(pic, nullptr, &image, &cb), 1) << name;
    PictInfoRecord info;
    EXPECT_EQ(GetPictureInfo(pic, &info), 0);
    EXPECT_EQ(info.frame.right - info.frame.left, image.w) << name;
    EXPECT_EQ(info.hRes, 72 << 16);
    IxelDisposeHandle(pic);
  }
  // The grey gradient's colours come from its colour table (index 0 and the last
  // take the background and foreground colours).
  testsupport::Bytes file = testsupport::ReadFile(testsupport::SourceDir() + "/tests/corpus/pict/ppmtopict_grad16x8.pict");
  Handle pic = IxelNewHandle(static_cast<int32_t>(file.size() - 512), FourCC("test"));
  std::memcpy(*pic, file.data() + 512, file.size() - 512);
  Image image;
  PictCallbacks cb{};
  cb.pixels = TakeImage;
  IxelBrowsePicture(pic, nullptr, &image, &cb);
  ASSERT_EQ(image.px.size(), 16u * 8u);
  int exact = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      exact += image.px[y * 16 + x] == (0xFF000000u | (uint32_t(x * 16) << 16) | (uint32_t(y * 32) << 8) | 128u);
  // Allows two pixels to differ, one for each of the two indexes that take other colours: 126 of
  // the 128 must match exactly.
  EXPECT_GE(exact, 16 * 8 - 2);
  IxelDisposeHandle(pic);
}

void FillPort(PortRecord* port, uint32_t (*colour)(int x, int y)) {
  for (int y = 0; y < port->deviceHeight; ++y)
    for (int x = 0; x < port->deviceWidth; ++x) {
      uint32_t c = colour(x, y);
      // Needs a 32-bit port: 4 bytes are written per pixel, as one 0xAARRGGBB word. Rows are found
      // through rowBytes, which may be larger than the width times 4.
      std::memcpy(reinterpret_cast<uint8_t*>(GetPortPixels(port)) + y * port->rowBytes + x * 4, &c, 4);
    }
}

TEST(PictureCopies, DirectPixelsGoInAsPlanes) {
  CurrentOffscreen source(3, 2);
  // Red rises by one per column and blue by one per row. Alpha is 0 in the source, yet the plane
  // checked below holds 255: the copy is recorded as opaque.
  FillPort(source.get(), [](int x, int y) { return 0x00102030u + uint32_t(x * 0x10000 + y); });
  CurrentOffscreen port(8, 8);
  Rect frame{0, 0, 8, 8};
  Rect from{0, 0, 2, 3};
  Rect to{1, 1, 3, 4};
  PicHandle pic = StartPicture(&frame);
  CopyBits(GetPortBitMapForCopyBits(source.get()), GetPortBitMapForCopyBits(port.get()), &from, &to, 0, nullptr);
  EndPictureRecording();
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 0);  // recorded, not drawn
  std::vector<Op> ops = Ops(pic);
  ASSERT_EQ(ops.size(), 3u);
  ASSERT_EQ(ops[2].code, 0x9A);
  const std::vector<uint8_t>& d = ops[2].operands;
  // The high bit of the row bytes marks a pixel map. The cast to uint16_t is needed because Le16
  // would give a negative number.
  EXPECT_EQ(static_cast<uint16_t>(Le16(d, 4)), 0x8000 | 12);  // row bytes: width x 4
  EXPECT_EQ(Le16(d, 32), 32);
  // Row 0 packed after its length byte: the planes alpha, red, green, blue, runs of three as runs.
  size_t rows = 50 + 18;
  // The four packed planes take 2 + 4 + 2 + 2 = 10 bytes, the value of the length byte. Red
  // changes from pixel to pixel and stays literal; the other planes are runs, 0xFE standing for
  // three copies.
  EXPECT_EQ(std::vector<uint8_t>(d.begin() + rows, d.begin() + rows + 11),
            (std::vector<uint8_t>{10, 0xFE, 255, 2, 0x10, 0x11, 0x12, 0xFE, 0x20, 0xFE, 0x30}));
  KillPicture(pic);
}

TEST(PictureCopies, EightBitSourcesAreConvertedNotDropped) {
  CurrentOffscreen source(4, 4, 8);
  std::memset(GetPortPixels(source.get()), 0, static_cast<size_t>(source->rowBytes) * 4);
  // One pixel differs from the rest, so the source is not a single flat colour.
  GetPortPixels(source.get())[0] = static_cast<char>(255);
  CurrentOffscreen port(8, 8);
  Rect r{0, 0, 4, 4};
  PicHandle pic = StartPicture(&r);
  CopyBits(GetPortBitMapForCopyBits(source.get()), GetPortBitMapForCopyBits(port.get()), &r, &r, 0, nullptr);
  EndPictureRecording();
  std::vector<Op> ops = Ops(pic);
  ASSERT_EQ(ops.size(), 3u);
  // An indexed source is recorded with the same direct-pixel opcode as a 32-bit one.
  EXPECT_EQ(ops[2].code, 0x9A);
  KillPicture(pic);
}

TEST(PictureCopies, BitMapRowsArePackedFromEightRowBytes) {
  CurrentOffscreen port(20, 20);
  for (int32_t rowBytes : {4, 300}) {
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * 2, 0x0F);
    // The width is capped at 2000 pixels, or 250 bytes, while the rows keep their 300 bytes.
    PicHandle pic = BitmapPicture(static_cast<int16_t>(rowBytes * 8 > 2000 ? 2000 : rowBytes * 8), 2, rows, rowBytes);
    std::vector<Op> ops = Ops(pic);
    ASSERT_EQ(ops.size(), 3u);
    ASSERT_EQ(ops[2].code, 0x90);
    const std::vector<uint8_t>& d = ops[2].operands;
    if (rowBytes == 4) {
      // 10 bytes for row bytes and bounds, 18 for the two rectangles and the mode, then two rows
      // of 4 bytes without length bytes.
      EXPECT_EQ(d.size(), 10u + 18u + 8u);  // the rows as they are
    } else {
      EXPECT_EQ(d[28], 0);  // word lengths
      // The length 6 belongs to the full 300 bytes, in runs of 127, 127 and 46; the 250 bytes the
      // pixels cover would pack into 4.
      EXPECT_EQ(d[29], 6);
    }
    KillPicture(pic);
  }
}

TEST(PictureCopies, PlayedCopiesGiveTheCopiedPixels) {
  CurrentOffscreen source(6, 5);
  // Each of the 30 pixels has its own colour, so a shifted or mirrored copy cannot match.
  FillPort(source.get(), [](int x, int y) { return 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 50) << 8 | 7u; });
  Rect from{0, 0, 5, 6};
  // The same 6 x 5 size as the source rectangle, so no scaling takes part in the comparison.
  Rect to{2, 3, 7, 9};
  CurrentOffscreen direct(12, 12);
  CopyBits(GetPortBitMapForCopyBits(source.get()), GetPortBitMapForCopyBits(direct.get()), &from, &to, 0, nullptr);
  CurrentOffscreen played(12, 12);
  Rect frame{0, 0, 12, 12};
  PicHandle pic = StartPicture(&frame);
  CopyBits(GetPortBitMapForCopyBits(source.get()), GetPortBitMapForCopyBits(played.get()), &from, &to, 0, nullptr);
  EndPictureRecording();
  DrawPicture(pic, &frame);
  // Compares all of both ports, so pixels written outside the target rectangle would show as well.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(drawingtest::Pixel32(played.get(), x, y), drawingtest::Pixel32(direct.get(), x, y)) << x << "," << y;
  KillPicture(pic);
}

TEST(PictureFiles, HandMadeCorpusPicturesPlayToTheEnd) {
  struct Case {
    const char* name;
    // How often each callback must be called. Together with the result of 1, the counts show that
    // no opcode was misread on the way to the end.
    size_t lines, texts, shapes;
  } cases[] = {{"native_shapes_text_images.pict", 3, 2, 6}  // the line inside the curve is not drawn
, {"version1_rect_line.pict", 1, 0, 1}};
  for (const Case& c : cases) {
    testsupport::Bytes file = testsupport::ReadFile(testsupport::SourceDir() + "/tests/corpus/pict/" + c.name);
    ASSERT_FALSE(file.empty()) << c.name;
    // These files go in whole; unlike the netpbm ones they have no 512-byte header to drop.
    Handle pic = IxelNewHandle(static_cast<int32_t>(file.size()), FourCC("test"));
    std::memcpy(*pic, file.data(), file.size());
    SeenShapes seen;
    PictCallbacks cb{};
    cb.line = PictSeeLine;
    cb.shape = PictSeeShape;
    cb.text = PictSeeText;
    EXPECT_EQ(IxelBrowsePicture(pic, nullptr, &seen, &cb), 1) << c.name;
    EXPECT_EQ(seen.lines.size(), c.lines) << c.name;
    EXPECT_EQ(seen.texts.size(), c.texts) << c.name;
    EXPECT_EQ(static_cast<size_t>(seen.shapes), c.shapes) << c.name;
    // The version-1 picture has no text, so there is no first entry to look at.
    if (c.texts > 0) {
      EXPECT_EQ(seen.texts[0], "\xC3\xA9t\xC3\xA9");
    }
    IxelDisposeHandle(pic);
  }
}

TEST(PictureComments, OstiCommentsShorterThanTheirHeaderAreIgnored) {
  CurrentOffscreen port(20, 20);
  // The header is 8 bytes, so each of these sizes ends before it does, 7 by a single byte. The
  // handle does hold 8 bytes: it is the size argument that must stop the reading.
  for (int16_t size : {0, 6, 7}) {
    Handle data = IxelNewHandleClear(8, FourCC("test"));
    std::memcpy(*data, "Osti\x01\x00", 6);
    OstiCommentProc(100, size, data);  // nothing held, nothing read beyond the data
    IxelDisposeHandle(data);
  }
  Handle data = IxelNewHandleClear(4, FourCC("test"));
  // The opposite case: the size claims 40 bytes while the handle has 4, so the size alone cannot
  // be relied on either.
  OstiCommentProc(100, 40, data);  // a size beyond the data
  IxelDisposeHandle(data);
}

}  // namespace
