/*
 * Checks the text form of float pictures from both ends: recording drawing calls as elements, and
 * reading those elements back into callbacks or a port. An element is a name, a token count, a
 * tab, the tokens and a line end. The token writers and readers are tested alone first, then
 * playback of hand-written pictures with a recording set of callbacks, and last whole round trips
 * through StartPicture, EndPictureRecording and DrawPicture. Drawing goes to the current port, so
 * which offscreen is current decides what is recorded or painted.
 */
#include "toolkit/drawing/IxelFloatPictures.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "toolkit/drawing/FloatPicturesInternal.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelFloatText.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/windows/IxelPortAccessors.h"

namespace {
using drawingtest::CurrentOffscreen;
using drawingtest::Pixel32;

// A picture handle holds no terminating zero, so the length comes from the handle's size.
std::string Text(Handle h) { return std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))); }

// Makes a handle of exactly the text's size, without a terminator, so a reader has to stop at the
// handle's end. The caller disposes of it.
Handle Picture(const std::string& text) {
  Handle h = IxelNewHandle(static_cast<int32_t>(text.size()), FourCC("fpct"));
  std::memcpy(*h, text.data(), text.size());
  return h;
}

// A name that is the tail of another is counted too: "BRUSH " is also found in "BACKBRUSH ".
// Callers put the line feed in front to keep the two apart.
size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(FloatPictureText, EmptyPictureHoldsHeaderVersionFrameAndEnd) {
  CurrentOffscreen port(20, 20, 32, 1, false);
  Rect frame{0, 0, 50, 100};
  PicHandle pic = StartPicture(&frame);
  ASSERT_NE(pic, nullptr);
  EXPECT_TRUE(IxelIsPortPictureBeingDefined(port.get()));
  EndPictureRecording();
  // The frame is written left, top, right, bottom, so Rect{0, 0, 50, 100} reads 0 0 100 50. The
  // first line ends in a bare line feed, the elements in a carriage return and a line feed.
  EXPECT_EQ(Text(pic), "FPCTA\nVERS 1 \t\"1.0.0\" \r\nBBOX 4 \t0 0 100 50 \r\nEND 0 \t\r\n");
  EXPECT_FALSE(IsClassicPicture(pic));
  EXPECT_EQ(port->pnVis, 0);  // the pen is shown again
  EXPECT_FALSE(FloatPictureOverflowed());
  KillPicture(pic);
}

TEST(FloatPictureText, StateElementsAreWrittenOnlyWhenTheyChange) {
  CurrentOffscreen port(40, 40, 32, 1, false);
  Rect frame{0, 0, 40, 40};
  PicHandle pic = StartPicture(&frame);
  RectF a{1, 1, 10, 10}, b{12, 12, 20, 20.5f};
  IxelPaintRectF(&a);
  // Drawn under the same state as the first, this adds a RECT and no state elements. The colour
  // and pattern changes after it add one BRUSH each, which makes three with the first.
  IxelPaintRectF(&b);
  port->foreColor = RGBColor{65535, 0, 0};
  IxelPaintRectF(&a);
  std::memset(port->pnPat, 0xAA, 8);
  IxelPaintRectF(&a);
  EndPictureRecording();
  std::string t = Text(pic);
  EXPECT_EQ(Count(t, "CLIP "), 1u);
  EXPECT_EQ(Count(t, "PNSIZE "), 1u);
  EXPECT_EQ(Count(t, "LINECAP "), 0u);
  EXPECT_EQ(Count(t, "BACKBRUSH "), 1u);  // for the pattern that is not solid
  // The leading line feed keeps BACKBRUSH out of the count.
  EXPECT_EQ(Count(t, "\nBRUSH "), 3u);
  EXPECT_NE(t.find("RECT 5 \tPAINT 12 12 20 20.5 \r\n"), std::string::npos) << t;
  // Only the colour changed: the pattern is the empty string.
  EXPECT_NE(t.find("BRUSH 5 \t65535 0 0 255 \"\" \r\n"), std::string::npos) << t;
  // Only the pattern changed: the same colour and the new pattern.
  EXPECT_NE(t.find("\nBRUSH 5 \t65535 0 0 255 \"AAAAAAAAAAAAAAAA\" \r\n"), std::string::npos) << t;
  KillPicture(pic);
  // Nothing was drawn while recording.
  EXPECT_EQ(drawingtest::CountSet32(port.get()), 0);
}

TEST(FloatPictureTokens, WritersGiveTheirForms) {
  struct {
    float value;
    const char* text;
  } floats[] = {{3.0f, "3 "}, {0.1f, "0.1 "}, {1.5f, "1.5 "}, {-0.25f, "-0.25 "}, {1234.5678f, "1234.568 "},
                {-0.0f, "-0 "}};
  for (const auto& c : floats) {
    Handle h = IxelNewHandle(0, FourCC("test"));
    WriteFloatToken(h, c.value);
    EXPECT_EQ(Text(h), c.text) << c.value;
    IxelDisposeHandle(h);
  }
  // Any value as "%.03f" gives it, its trailing zeros dropped; halves of the last digit too.
  uint32_t seed = 7;
  for (int k = 0; k < 2000; ++k) {
    seed = seed * 1103515245u + 12345u;
    // Odd rounds give multiples of 1/4096, which include exact ties such as 0.0625 between 0.062
    // and 0.063. Even rounds reach beyond two million, where a float has few bits left for the
    // fraction.
    const float v = k % 2 ? static_cast<float>(static_cast<int32_t>(seed) % 4000000) / 4096.0f
                          : static_cast<float>(static_cast<int32_t>(seed)) * 1e-3f;
    char want[64];
    std::snprintf(want, sizeof want, "%.03f", static_cast<double>(v));
    // The point is still there while zeros are dropped, so the loop stops at it: 100.000 becomes
    // "100." and then "100".
    std::string w = want;
    while (w.back() == '0') w.pop_back();
    if (w.back() == '.') w.pop_back();
    Handle t = IxelNewHandle(0, FourCC("test"));
    WriteFloatToken(t, v);
    EXPECT_EQ(Text(t), w + " ") << v;
    IxelDisposeHandle(t);
  }
  Handle h = IxelNewHandle(0, FourCC("test"));
  // The expected text shows 7 and 5 written as digits with a second space after them. The readers
  // skip such extra blanks, as the reading back below shows.
  WriteSymbolToken(h, 7, kFloatVerbs);
  WriteSymbolToken(h, 5, kFloatFaces);
  WriteStringToken(h, "a\"b\\c");
  const uint8_t pat[8] = {0x0A, 0xFF, 0, 0, 0, 0, 0, 0x01};
  WritePatternToken(h, pat);
  WriteElementHeader(h, 99, 1);
  WriteCommentToken(h, "x");
  EXPECT_EQ(Text(h), "7  5  \"a\\\"b\\\\c\" \"0AFF000000000001\" UNKNOWN 1 \t#x# ");
  // Read back.
  std::string t = Text(h);
  int32_t v = 0, at = 0, end = static_cast<int32_t>(t.size());
  // Each reader returns the place where it stopped, which is the start for the next one. The order
  // of reads must therefore follow the order of writes.
  at = ReadIntToken(t.data(), at, end, &v);
  EXPECT_EQ(v, 7);
  at = ReadIntToken(t.data(), at, end, &v);
  EXPECT_EQ(v, 5);
  char s[256];
  at = NextToken(t.data(), at, end, s, sizeof s);
  EXPECT_STREQ(s, "a\"b\\c");
  uint8_t back[8] = {};
  at = ReadPatternToken(t.data(), at, end, back);
  EXPECT_EQ(std::memcmp(back, pat, 8), 0);
  IxelDisposeHandle(h);
}

TEST(FloatPictureTokens, ReadersFollowTheRules) {
  // Names are matched without regard to case, and an unknown word or an empty text gives 0. A
  // comment runs to its closing mark or, left open, to the end of the line. Too large a number
  // stays at INT32_MAX.
  struct {
    const char* text;
    int32_t value;
  } ints[] = {{"paint", 1}, {"TRUE", 1}, {"bold", 1}, {"JOIN_ROUND", 2}, {"nowhere", 0}, {"-12", -12}, {"", 0},
              {"#a comment# 4", 4}, {"#open\n9", 9}, {"99999999999", INT32_MAX}};
  for (const auto& c : ints) {
    // Starting at -1 shows that the reader stores a 0 rather than leaving the variable alone.
    int32_t v = -1;
    int32_t n = static_cast<int32_t>(std::strlen(c.text));
    EXPECT_EQ(ReadIntToken(c.text, 0, n, &v), n) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  float f = 1;
  const char* num = "  -2.5e1 ";
  // Two blanks and six characters put the end at 8: the blank after the token is left for the next
  // read.
  EXPECT_EQ(ReadFloatToken(num, 0, 9, &f), 8);
  EXPECT_EQ(f, -25.0f);
  // An empty pattern string leaves the bytes; eight 0xAA read back in full.
  uint8_t p[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ReadPatternToken("\"\"", 0, 2, p);
  EXPECT_EQ(p[7], 8);
  // The digits are also accepted without quotes round them.
  ReadPatternToken("AAAAAAAAAAAAAAAA", 0, 16, p);
  for (uint8_t b : p) EXPECT_EQ(b, 0xAA);
  // A long token is cut for conversion; reading goes on after all of it.
  std::string longToken(300, '7');
  longToken += " 5";
  int32_t v = 0;
  int32_t at = ReadIntToken(longToken.data(), 0, static_cast<int32_t>(longToken.size()), &v);
  EXPECT_EQ(at, 300);
  ReadIntToken(longToken.data(), at, static_cast<int32_t>(longToken.size()), &v);
  EXPECT_EQ(v, 5);
  // An unterminated string ends at the end of the text.
  char s[8];
  // The text ends in a lone backslash. It has nothing to escape and is dropped, and the returned
  // place is 5, not beyond the end.
  EXPECT_EQ(NextToken("\"abc\\", 0, 5, s, sizeof s), 5);
  EXPECT_STREQ(s, "abc");
}

// ---- Playback -----------------------------------------------------------------------------

struct Seen {
  std::vector<RectF> lines;
  std::vector<float> penSizes;
  std::vector<int32_t> kinds;
  std::vector<float> textSizes;
  int shapes = 0;
  std::vector<uint8_t> image;  // r, g, b, a per pixel
};

uint8_t SeeLine(void* ref, const RectF* l, const float*, const uint8_t*, int16_t, float w, float h) {
  auto* s = static_cast<Seen*>(ref);
  s->lines.push_back(*l);
  s->penSizes.push_back(w);
  s->penSizes.push_back(h);
  return 1;
}
uint8_t SeeShape(void* ref, int32_t, int32_t, const void*, const float*, const float*, const uint8_t*, int16_t, float,
                 float, const GradientSpec*) {
  static_cast<Seen*>(ref)->shapes++;
  return 1;
}
void SeeText(void* ref, const char*, int32_t, int16_t, int16_t, int16_t, float, float, float size, float, float, float,
             const float*, const float*, uint8_t) {
  static_cast<Seen*>(ref)->textSizes.push_back(size);
}
// Counts just the calls with length -1, which leaves one kind per element in the order of the
// text.
void SeeElement(void* ref, int16_t kind, uint8_t, const PictPlayState*, const PictPlayState*, const uint8_t*,
                int32_t length) {
  if (length == -1) static_cast<Seen*>(ref)->kinds.push_back(kind);
}
// Copies the pixels out during the call, row by row from the top, the order in which the
// round-trip test builds its expected bytes. The source rectangle is taken to start at 0, 0.
void SeeImage(void* ref, PortRecord* image, const RectF* src, const RectF*, float, float) {
  auto* s = static_cast<Seen*>(ref);
  for (int y = 0; y < static_cast<int>(src->bottom); ++y)
    for (int x = 0; x < static_cast<int>(src->right); ++x) {
      uint8_t r, g, b, a;
      GetPortPixel(image, static_cast<int16_t>(x), static_cast<int16_t>(y), &r, &g, &b, &a);
      s->image.insert(s->image.end(), {r, g, b, a});
    }
}

const PictCallbacks kSee{SeeElement, nullptr, SeeLine, nullptr, SeeShape, SeeText, SeeImage};

TEST(FloatPicturePlayback, FramesMapOntoTheDestinationWithPenAndTextSizes) {
  CurrentOffscreen port(20, 20, 32, 1, false);
  Handle pic = Picture(
      "FPCTA\nBBOX 4 \t0 0 100 50 \r\nPNSIZE 2 \t1 1 \r\nTXFONT 4 \t\"\" 12 NORMAL 0 \r\n"
      "LINE 4 \t50 25 50 25 \r\nTEXT 4 \t1 1 \"x\" FALSE \r\nODD 2 \t1 2 \r\nEND 0 \t\r\n");
  Seen seen;
  // The 100 x 50 frame lands on 200 x 100 at 10, 10, a factor of 2. The line's 50, 25 becomes 10 +
  // 100 = 110 and 10 + 50 = 60, the pen goes from 1 to 2 and the text from 12 to 24.
  RectF dst{10, 10, 210, 110};
  port->penSizeF[0] = 5;
  IxelPlayPicture(pic, &dst, &seen, &kSee, 0);
  ASSERT_EQ(seen.lines.size(), 1u);
  EXPECT_EQ(seen.lines[0].left, 110);
  EXPECT_EQ(seen.lines[0].top, 60);
  EXPECT_EQ(seen.penSizes[0], 2);
  EXPECT_EQ(seen.penSizes[1], 2);
  ASSERT_EQ(seen.textSizes.size(), 1u);
  EXPECT_EQ(seen.textSizes[0], 24);
  // One kind per element, with 16 for the unknown ODD. Its tokens are skipped by their count, and
  // END is still reached.
  EXPECT_EQ(seen.kinds, (std::vector<int32_t>{2, 4, 13, 10, 14, 16, 0}));
  EXPECT_EQ(port->penSizeF[0], 5);  // restored
  IxelDisposeHandle(pic);
}

TEST(FloatPicturePlayback, EmptyFramesBadTokenCountsAndUnknownVerbsDrawNothing) {
  CurrentOffscreen port(20, 20, 32, 1, false);
  // In turn: a frame without width, a token count beyond the text, a negative count and a
  // different header word.
  const char* cases[] = {
      "FPCTA\nBBOX 4 \t0 0 0 50 \r\nRECT 5 \tPAINT 1 1 5 5 \r\n",
      "FPCTA\nBBOX 4 \t0 0 10 10 \r\nRECT 999999 \tPAINT 1 1 5 5 \r\n",
      "FPCTA\nBBOX 4 \t0 0 10 10 \r\nRECT -3 \tPAINT 1 1 5 5 \r\n",
      "FPCTB\nRECT 5 \tPAINT 1 1 5 5 \r\n",
      "FPCTA\nBBOX 4 \t0 0 10 10 \r\nRECT 5 \t42 1 1 5 5 \r\nSHAPE 10 \t9 0 0 1 1 1 2 2 3 3 \r\n",  // unknown verbs
  };
  for (const char* c : cases) {
    Handle pic = Picture(c);
    Seen seen;
    RectF dst{0, 0, 10, 10};
    IxelPlayPicture(pic, &dst, &seen, &kSee, 0);
    EXPECT_EQ(seen.shapes, 0) << c;
    IxelDisposeHandle(pic);
  }
  // An empty destination draws nothing either.
  Handle pic = Picture("FPCTA\nRECT 5 \tPAINT 1 1 5 5 \r\n");
  Seen seen;
  RectF empty{5, 5, 5, 9};
  IxelPlayPicture(pic, &empty, &seen, &kSee, 0);
  EXPECT_EQ(seen.shapes, 0);
  IxelDisposeHandle(pic);
}

TEST(FloatPicturePlayback, ImageRoundTripsWithItsAlpha) {
  CurrentOffscreen port(20, 20, 32, 1, false);
  Rect r{0, 0, 2, 3};
  PortRecord* image = NewAlphaOffscreen(&r);
  ASSERT_NE(image, nullptr);
  EnableAlphaChannel(image);
  std::vector<uint8_t> want;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // Values run from 10 to 210 in steps of 40, so no pixel equals another and v + 2 still fits
      // a byte. Alpha runs the other way, from 245 down to 45, so a swapped channel or pixel would
      // show.
      uint8_t v = static_cast<uint8_t>(40 * (y * 3 + x) + 10);
      SetPortPixel(image, static_cast<int16_t>(x), static_cast<int16_t>(y), v, static_cast<uint8_t>(v + 1),
                   static_cast<uint8_t>(v + 2), static_cast<uint8_t>(255 - v));
      want.insert(want.end(), {v, static_cast<uint8_t>(v + 1), static_cast<uint8_t>(v + 2), static_cast<uint8_t>(255 - v)});
    }
  Rect frame{0, 0, 20, 20};
  PicHandle pic = StartPicture(&frame);
  RecordFloatElement(kFpOffscreen, 3, 2, 1.0, 1.0, 4.0, 3.0, 0, image);
  EndPictureRecording();
  // The image goes before playback, so the bytes seen later can come from the picture's text
  // alone.
  DisposePort(image);
  EXPECT_NE(Text(pic).find("OFFSCREEN 8 \t3 2 1 1 4 3 0 \r\n\t\t\""), std::string::npos) << Text(pic);
  Seen seen;
  RectF dst{0, 0, 20, 20};
  IxelPlayPicture(pic, &dst, &seen, &kSee, 0);
  EXPECT_EQ(seen.image, want);
  // Turned a quarter, the image arrives upright in a turned port: taller than wide.
  seen.image.clear();
  IxelPlayPicture(pic, &dst, &seen, &kSee, 90);
  // Turning swaps width and height but keeps six pixels of four bytes. Just the amount is compared
  // here, not the order.
  EXPECT_EQ(seen.image.size(), want.size()) << "3 x 2 turned is 2 x 3";
  KillPicture(pic);
}

TEST(FloatPicturePlayback, ImageLargerThanItsDataIsRefused) {
  CurrentOffscreen port(20, 20, 32, 1, false);
  // The element claims 30000 x 30000 pixels but carries a string of four characters. The image
  // callback must not run, yet the element is still reported and playback goes on to END.
  Handle pic = Picture("FPCTA\nOFFSCREEN 8 \t30000 30000 0 0 10 10 0 \"gAAA\" \r\nEND 0 \t\r\n");
  Seen seen;
  RectF dst{0, 0, 20, 20};
  IxelPlayPicture(pic, &dst, &seen, &kSee, 0);
  EXPECT_TRUE(seen.image.empty());
  EXPECT_EQ(seen.kinds, (std::vector<int32_t>{15, 0}));
  IxelDisposeHandle(pic);
}

// Draws the shapes directly or through a picture into the port.
void DrawShapes() {
  PortRecord* p = CurrentPort();
  p->foreColor = RGBColor{0, 30000, 65535};
  RectF a{2.5f, 3, 20, 12};
  IxelPaintRectF(&a);
  RectF o{10, 10, 30, 28};
  IxelPaintOvalF(&o);
  p->foreColor = RGBColor{65535, 0, 0};
  IxelPenSizeF(2, 2);
  IxelMoveToF(3, 30);
  IxelLineToF(35, 20);
}

TEST(FloatPicturePlayback, RecordThenPlayGivesTheDirectPixelsAndLeavesThePort) {
  CurrentOffscreen direct(40, 40, 32, 1, false);
  DrawShapes();
  Rect frame{0, 0, 40, 40};
  PicHandle pic = nullptr;
  {
    // The block ends the recorder's life before playback, so the picture cannot lean on the port
    // it was recorded in.
    CurrentOffscreen recorder(40, 40, 32, 1, false);
    pic = StartPicture(&frame);
    DrawShapes();
    EndPictureRecording();
  }
  CurrentOffscreen played(40, 40, 32, 1, false);
  // Colour, pen size and place are set to values the picture does not use, so state left behind by
  // playback would be noticed.
  played->foreColor = RGBColor{1, 2, 3};
  IxelPenSizeF(3, 4);
  IxelMoveToF(7, 8);
  DrawPicture(pic, &frame);
  int differ = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) differ += Pixel32(direct.get(), x, y) != Pixel32(played.get(), x, y);
  EXPECT_EQ(differ, 0);
  // Two blank ports would also be equal; this makes sure that something was painted.
  EXPECT_GT(drawingtest::CountSet32(played.get()), 300);
  EXPECT_EQ(played->foreColor.red, 1);
  EXPECT_EQ(played->foreColor.blue, 3);
  EXPECT_EQ(played->penSizeF[0], 3);
  EXPECT_EQ(played->penSizeF[1], 4);
  EXPECT_EQ(played->penLocF[0], 7);
  EXPECT_EQ(played->penLocF[1], 8);

  // Within a small clip nothing lands outside it, though the picture sets its own clip.
  CurrentOffscreen clipped(40, 40, 32, 1, false);
  Rect small{5, 5, 15, 15};
  ClipRect(&small);
  DrawPicture(pic, &frame);
  // The first rectangle spans columns 2.5 to 20, so cut by the clip it starts exactly at 5.
  EXPECT_EQ(drawingtest::Touched32(clipped.get()).left, 5);
  Rect t = drawingtest::Touched32(clipped.get());
  EXPECT_GE(t.top, 5);
  EXPECT_LE(t.right, 15);
  EXPECT_LE(t.bottom, 15);
  RgnHandle now = NewRgn();
  GetClip(now);
  EXPECT_EQ((*now)->rgnBBox.right, 15);
  DisposeRgn(now);
  KillPicture(pic);
}

TEST(FloatPictureText, PictureThatCannotGrowKeepsItsOverflow) {
  CurrentOffscreen port(40, 40, 32, 1, false);
  // An element such as "RECT 5 \tPAINT 1 1 2 5 \r\n" takes 24 bytes, so twenty of them need at
  // least 480 and pass the limit whatever the header takes.
  int32_t old = SetFloatPictureSizeLimit(400);
  Rect frame{0, 0, 40, 40};
  PicHandle pic = StartPicture(&frame);
  for (int i = 0; i < 20; ++i) {
    RectF r{1, 1, static_cast<float>(2 + i), 5};
    IxelPaintRectF(&r);
  }
  EXPECT_TRUE(FloatPictureOverflowed());
  EndPictureRecording();
  SetFloatPictureSizeLimit(old);
  // The overflow stays readable after the recording ends and the limit is put back. The next
  // StartPicture clears it.
  EXPECT_TRUE(FloatPictureOverflowed());
  std::string t = Text(pic);
  EXPECT_LE(t.size(), 400u);
  // What is kept is whole elements.
  EXPECT_EQ(t.substr(t.size() - 2), "\r\n");
  KillPicture(pic);
  pic = StartPicture(&frame);
  EndPictureRecording();
  EXPECT_FALSE(FloatPictureOverflowed());
  KillPicture(pic);
}

TEST(FloatPictureFiles, FrameAndConversionToAClassicFile) {
  CurrentOffscreen port(40, 40, 32, 1, false);
  Rect frame{2, 3, 30, 40};
  PicHandle pic = StartPicture(&frame);
  DrawShapes();
  EndPictureRecording();
  Rect got;
  GetPictureFrame(pic, &got);
  EXPECT_EQ(got.left, 3);
  EXPECT_EQ(got.top, 2);
  EXPECT_EQ(got.right, 40);
  EXPECT_EQ(got.bottom, 30);
  FILE* as = std::tmpfile();
  FILE* converted = std::tmpfile();
  ASSERT_TRUE(WritePictureFile(as, pic, 0));
  ASSERT_TRUE(WritePictureFile(converted, pic, 1));
  // Without conversion the file is the picture's bytes and nothing more.
  EXPECT_EQ(std::ftell(as), IxelGetHandleSize(pic));
  // A 512-byte header, then a standard picture of the same frame.
  ASSERT_GT(std::ftell(converted), 512 + 40);
  // Two bytes of size come first in the picture. Then follow top, left, bottom and right as
  // big-endian 16-bit numbers, and the version opcode at b[8].
  std::fseek(converted, 512 + 2, SEEK_SET);
  uint8_t b[10];
  ASSERT_EQ(std::fread(b, 1, 10, converted), 10u);
  EXPECT_EQ((b[0] << 8) | b[1], 2);   // top
  EXPECT_EQ((b[2] << 8) | b[3], 3);   // left
  EXPECT_EQ((b[8] << 8) | b[9], 0x11);  // the version opcode
  std::fclose(as);
  std::fclose(converted);
  KillPicture(pic);
}

TEST(FloatPicturePlayback, PictureDrawnWhileRecordingGoesIntoTheOpenPicture) {
  CurrentOffscreen port(40, 40, 32, 1, false);
  Rect frame{0, 0, 40, 40};
  PicHandle inner = StartPicture(&frame);
  IxelMoveToF(5, 20);
  IxelDrawTextF("h\xC3\xA9", 0, 2, 0);  // 8-bit bytes, recorded in UTF-8
  RectF a{1, 2, 3, 4};
  IxelFrameRectF(&a);
  EndPictureRecording();
  // Half the frame's size, so the inner picture is recorded again with its numbers halved: place
  // 5, 20 becomes 2.5, 10, and the one-unit pen becomes 0.5.
  Rect half{0, 0, 20, 20};
  PicHandle outer = StartPicture(&frame);
  DrawPicture(inner, &half);
  EndPictureRecording();
  std::string t = Text(outer);
  size_t at = Text(inner).find("TEXT 4 \t5 20 \"");
  ASSERT_NE(at, std::string::npos);
  // The searched text is 14 characters long and ends in the opening quote, so at + 14 is the first
  // character of the string. Taking the string from the inner picture checks that playing it into
  // another recording does not convert it a second time.
  std::string text = Text(inner).substr(at + 14, Text(inner).find('"', at + 14) - at - 14);
  EXPECT_NE(t.find("TEXT 4 \t2.5 10 \"" + text + "\" FALSE \r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("RECT 5 \tFRAME 0.5 1 1.5 2 \r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("PNSIZE 2 \t0.5 0.5 \r\n"), std::string::npos) << t;
  KillPicture(inner);
  KillPicture(outer);
}

}  // namespace
