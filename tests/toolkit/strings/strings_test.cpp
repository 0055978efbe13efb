/*
 * Table-driven checks of small helpers for paths, Pascal strings, integer arithmetic, rectangles,
 * polygons and colours. The path and Pascal string helpers edit the caller's buffer in place, so
 * literals are first copied into writable arrays. The tests don't depend on each other, but the
 * last one changes the highlight colour and leaves it changed.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/IxelStrings.h"

namespace {

// A one-character name is left alone ("a" stays "a"), while an empty string becomes "/" and "ab"
// becomes "ab/". A slash already at the end isn't doubled.
TEST(Paths, EnsureTrailingSlash) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"", "/"}, {"/", "/"}, {"a", "a"}, {"ab", "ab/"}, {"/usr/", "/usr/"}, {"/usr", "/usr/"}};
  for (const auto& c : cases) {
    char buf[32];
    strcpy(buf, c.in);
    EXPECT_STREQ(EnsureTrailingSlash(buf), c.out) << c.in;
  }
}

// Case is ignored, but a dot must stand right before the extension, so "scoremus" fails. With an
// empty extension the name has to end in the dot itself: "x." matches and "a.txt" doesn't.
TEST(Paths, HasDotExtension) {
  struct {
    const char* name;
    const char* ext;
    bool result;
  } cases[] = {{"score.MUS", "mus", true}, {"mus", "mus", false},   {".mus", "mus", true},
               {"scoremus", "mus", false}, {"a.mu", "mus", false},  {"a.txt", "", false},
               {"x.", "", true}};
  for (const auto& c : cases) EXPECT_EQ(HasDotExtension(c.name, c.ext), c.result) << c.name;
}

TEST(Paths, ApplicationFileName) {
  EXPECT_STREQ(GetApplicationFileName(), "test_toolkit_strings");
  char full[1024];
  CopyApplicationPath(full, sizeof full);
  std::string path = full;
  // "/test_toolkit_strings" has 21 characters. On a shorter path the unsigned subtraction below
  // would wrap and substr would throw.
  ASSERT_GT(path.size(), 21u);
  EXPECT_EQ(path.substr(path.size() - 21), "/test_toolkit_strings");

  char small[8];
  memset(small, 'x', sizeof small);
  CopyApplicationPath(small, sizeof small);
  EXPECT_EQ(strlen(small), 7u);  // cut, terminated within the buffer
  EXPECT_EQ(std::string(small), path.substr(0, 7));
}

TEST(PascalStrings, InPlaceBothWays) {
  char buf[256];
  // 200 doesn't fit a signed char, so the length byte has to be read as unsigned by both
  // conversions.
  buf[0] = static_cast<char>(200);
  memset(buf + 1, 'q', 200);
  PToCStrInPlace(buf);
  EXPECT_EQ(strlen(buf), 200u);
  CToPStrInPlace(buf);
  EXPECT_EQ(static_cast<unsigned char>(buf[0]), 200);
  EXPECT_EQ(buf[200], 'q');

  buf[0] = 0;
  EXPECT_STREQ(PToCStrInPlace(buf), "");

  // A text longer than 255 characters keeps 255 of them.
  char big[400];
  memset(big, 'z', 300);
  big[300] = 0;
  CToPStrInPlace(big);
  EXPECT_EQ(static_cast<unsigned char>(big[0]), 255);
  EXPECT_EQ(big[255], 'z');
}

// A zero divisor gives 0 if the product is 0, otherwise 0x7FFFFFFF, even for -5 * 3. Results out
// of range stop at the 32-bit limit of their sign. 7 * 3 / 2 is 10.5 and gives 10; the negative
// case gives -10.
TEST(Numbers, MulDivFloat) {
  struct {
    int32_t a, b, c, r;
  } cases[] = {{5, 0, 0, 0},       {5, 3, 0, 0x7FFFFFFF}, {0, 3, 0, 0},     {-5, 3, 0, 0x7FFFFFFF},
               {7, 3, 2, 10},      {-7, 3, 2, -10},       {100, 100, 3, 3333},
               {0x7FFFFFFF, 4, 1, 0x7FFFFFFF}, {-0x7FFFFFFF, 4, 1, INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(MulDivFloat(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Numbers, TakeHighBits) {
  int16_t w = static_cast<int16_t>(0xB000);
  // 0xB000 starts with bits 101, so taking three returns 5 and shifts the rest up, leaving 0x8000.
  EXPECT_EQ(TakeHighBits(&w, 3), 5);
  EXPECT_EQ(static_cast<uint16_t>(w), 0x8000);
  EXPECT_EQ(TakeHighBits(&w, 0), 0);
  EXPECT_EQ(static_cast<uint16_t>(w), 0x8000);
  EXPECT_EQ(TakeHighBits(&w, 1), 1);
  EXPECT_EQ(w, 0);
  w = static_cast<int16_t>(0xABCD);
  EXPECT_EQ(TakeHighBits(&w, 16), 0xABCD);
  EXPECT_EQ(w, 0);
}

TEST(Geometry, PtInRectHVExcludesRightAndBottom) {
  // Points are passed horizontal first, the reverse of the Rect's field order. Here h runs from 20
  // to 39 and v from 10 to 29.
  Rect r = {10, 20, 30, 40};  // top, left, bottom, right
  EXPECT_TRUE(PtInRectHV(20, 10, &r));
  EXPECT_TRUE(PtInRectHV(39, 29, &r));
  EXPECT_FALSE(PtInRectHV(40, 15, &r));
  EXPECT_FALSE(PtInRectHV(25, 30, &r));
  EXPECT_FALSE(PtInRectHV(19, 15, &r));
}

TEST(Geometry, PolygonToBezierPath) {
  EXPECT_EQ(PolygonToBezierPath(nullptr), nullptr);
  const int16_t poly[] = {18, 0, 0, 10, 10, /*v,h*/ 1, 2, 3, 4};
  Handle h = IxelNewHandle(sizeof poly, FourCC("poly"));
  ASSERT_NE(h, nullptr);
  memcpy(*h, poly, sizeof poly);
  Handle path = PolygonToBezierPath(h);
  ASSERT_NE(path, nullptr);
  // Each of the two points is written three times, as 8-byte pairs of floats: 48 bytes.
  ASSERT_EQ(IxelGetHandleSize(path), 2 * 3 * 8);
  const BezierPoint* p = reinterpret_cast<const BezierPoint*>(*path);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p[i].x, 2.0f);
    EXPECT_EQ(p[i].y, 1.0f);
    EXPECT_EQ(p[3 + i].x, 4.0f);
    EXPECT_EQ(p[3 + i].y, 3.0f);
  }
  IxelDisposeHandle(path);

  // A size field larger than the handle reads only what the handle holds.
  reinterpret_cast<int16_t*>(*h)[0] = 30000;
  path = PolygonToBezierPath(h);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(IxelGetHandleSize(path), 2 * 3 * 8);
  IxelDisposeHandle(path);
  IxelDisposeHandle(h);
}

TEST(Misc, SmallHelpers) {
  RGBColor c;
  // The default colour has to be read before SetHighlightColor replaces it.
  GetHighlightColor(&c);
  EXPECT_EQ(c.red, 0x0000);
  EXPECT_EQ(c.green, 0xF000);
  EXPECT_EQ(c.blue, 0x8000);
  RGBColor n = {1, 2, 3};
  SetHighlightColor(&n);
  GetHighlightColor(&c);
  EXPECT_EQ(c.blue, 3);
  EXPECT_EQ(GetToolkitAuxValue(), 3);

  char code[5];
  EXPECT_STREQ(FourCCToText(FourCC("T059"), code), "T059");
  EXPECT_EQ(CStrLen16("abc"), 3);
  uint16_t a = 1, b = 2;
  SwapU16(&a, &b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  unsigned char keys[16] = {};
  keys[7] = 0x01;  // key code 56
  EXPECT_TRUE(KeyMapBitIsSet(keys, 56));
  EXPECT_FALSE(KeyMapBitIsSet(keys, 57));
  RedrawThemeBackdrop(nullptr);  // no display window: nothing happens
}

}  // namespace
