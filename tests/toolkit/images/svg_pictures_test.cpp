// SVG data rendered through the platform's kit: told and sized by its bytes, shapes of known
// geometry found at their pixels, the kit's colours un-premultiplied, the centring and turning
// of the target box, and the installed icon themes against rsvg-convert.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/DrawingTestSupport.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/images/IxelSvgPictures.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

// Owns one port and disposes of it at the end of the scope. The port is null when a render was
// refused, and Width, Height and At dereference it, so tests check it first. Copying is deleted
// because two owners would dispose of the same port twice; Render can still return one by value
// because the temporary is built directly in the caller's variable.
struct PortPtr {
  PortRecord* port = nullptr;
  explicit PortPtr(PortRecord* p) : port(p) {}
  ~PortPtr() { DisposePort(port); }
  PortPtr(const PortPtr&) = delete;
  PortPtr& operator=(const PortPtr&) = delete;
  int Width() const { return port->portRect.right - port->portRect.left; }
  int Height() const { return port->portRect.bottom - port->portRect.top; }
  // Blue, green, red, alpha as 0xAARRGGBB.
  uint32_t At(int x, int y) const {
    // GetPortPixels fills in the row stride, which need not be four times the width, so rows are
    // reached through it. There is no range check: x and y must lie inside the port.
    int32_t rowBytes = 0;
    const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
    const uint8_t* p = base + static_cast<size_t>(y) * rowBytes + 4 * x;
    // Opaque red is stored as the bytes 00 00 FF FF and comes back as 0xFFFF0000.
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
};

struct Box {
  // The starting values are an impossible box, so the first pixel found replaces all four sides.
  // If none is found, right stays -1 and the box differs from any real one.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  bool operator==(const Box& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// Lets a failed EXPECT_EQ print the corners of both boxes.
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

// The pixels whose alpha passes half.
Box OpaqueBox(const PortPtr& p) {
  // The comparison is strict: an edge pixel with alpha 128 is left out and one with 129 counts.
  Box b;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if ((p.At(x, y) >> 24) > 128) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// A width and height of 0 ask for the document's nominal size. The margins mx and my are passed on
// as null unless a test wants them, and a refused document gives a PortPtr holding null.
PortPtr Render(const std::string& svg, int w, int h, bool keep = false, double angle = 0, int32_t* mx = nullptr,
               int32_t* my = nullptr) {
  return PortPtr(IxelRenderSVG(svg.data(), static_cast<int32_t>(svg.size()), w, h, 1, angle, keep, mx, my));
}

TEST(SvgPictures, DataIsToldByItsFirstBytesOrAnSvgTagInside) {
  const struct {
    std::string data;
    bool svg;
  } cases[] = {
      {"<svg 56789", false},                      // 10 bytes: never
      {"<svg width='1'>", true},                  // 15 bytes starting "<svg"
      {"<?xml vers", false},
      {"<?xml versi", true},
      {"   <svg width='100'/>", false},           // 21 bytes: "<svg" at 3 is past length - 21
      {std::string(4, ' ') + "<svg" + std::string(17, ' '), true},   // at length - 21
      {std::string(5, ' ') + "<svg" + std::string(16, ' '), false},  // at length - 20
      {std::string(30, 'x'), false},
  };
  // The length is passed explicitly, so the rows can probe exact limits. In the two 25-byte rows
  // the last accepted place for the tag is 25 - 21 = 4: the tag at 4 is found, the one at 5 is
  // not.
  for (const auto& c : cases)
    EXPECT_EQ(IsDonneesSVG(c.data.data(), static_cast<int32_t>(c.data.size())), c.svg ? 1 : 0) << c.data;
  // A length of 40 is long enough to pass, so the null pointer alone decides the answer.
  EXPECT_EQ(IsDonneesSVG(nullptr, 40), 0);
}

TEST(SvgPictures, NominalSizeComesFromWidthHeightAndViewBox) {
  // The rows show each side settled separately: its own attribute wins, otherwise the viewBox
  // gives it. Units are dropped without conversion (7mm gives 7) and so are fractions (200.2 gives
  // 200). A viewBox separated by commas gives 0 by 0, yet the call still succeeds. The width of an
  // inner rect is not mistaken for the picture's.
  const struct {
    const char* svg;
    int w, h;
  } cases[] = {
      {"<svg width=\"100px\" height=\"50\" viewBox=\"0 0 400 200\"></svg>", 100, 50},
      {"<svg viewBox=\"0 0 400 200\" xmlns=\"http://www.w3.org/2000/svg\"></svg>", 400, 200},
      {"<svg viewBox=\"0 0 400.7 200.2\" width='30'>        </svg>", 30, 200},
      {"<svg width='30' viewBox='0 0 400 200' height='7mm'></svg>     ", 30, 7},
      {"<svg viewBox=\"0,0,400,200\" xmlns=\"http://www.w3.org/2000/svg\"></svg>", 0, 0},
      {"<?xml version='1.0'?><svg width='12' height='34'><rect width='5'/></svg>", 12, 34},
  };
  for (const auto& c : cases) {
    // Starting at -1 shows that an expected 0 was really written by the call.
    int32_t w = -1, h = -1;
    EXPECT_TRUE(SVGReadSize(c.svg, static_cast<int32_t>(strlen(c.svg)), &w, &h)) << c.svg;
    EXPECT_EQ(w, c.w) << c.svg;
    EXPECT_EQ(h, c.h) << c.svg;
  }
  const char* none = "<html><body>no picture at all here</body></html>";
  int32_t w = 5, h = 5;
  EXPECT_FALSE(SVGReadSize(none, static_cast<int32_t>(strlen(none)), &w, &h));
  // The failed call also overwrites the 5 with 0, so callers don't keep a stale width.
  EXPECT_EQ(w, 0);
}

TEST(SvgPictures, ShapesLandOnTheirPixels) {
  const std::string ns = " xmlns='http://www.w3.org/2000/svg'";
  // A rectangle at its nominal size, then through a viewBox four times larger.
  PortPtr a = Render("<svg" + ns + " width='100' height='50'><rect x='10' y='5' width='30' height='20' fill='#FF0000'/></svg>", 0, 0);
  ASSERT_NE(a.port, nullptr);
  EXPECT_EQ(a.Width(), 100);
  EXPECT_EQ(a.Height(), 50);
  // Box sides are inclusive: x 10 with width 30 ends at 39, and y 5 with height 20 ends at 24.
  EXPECT_EQ(OpaqueBox(a), (Box{10, 5, 39, 24}));
  EXPECT_EQ(a.At(20, 10), 0xFFFF0000u);
  EXPECT_EQ(a.At(5, 5) >> 24, 0u);
  PortPtr b = Render("<svg" + ns + " width='100' height='50' viewBox='0 0 400 200'><rect x='40' y='20' width='120' height='80' fill='#00FF00'/></svg>", 0, 0);
  ASSERT_NE(b.port, nullptr);
  // The scale is 100 / 400 = 0.25, so x 40 becomes 10, y 20 becomes 5 and 120 by 80 becomes 30 by
  // 20: the same box as before.
  EXPECT_EQ(OpaqueBox(b), (Box{10, 5, 39, 24}));
  PortPtr c = Render("<svg" + ns + " viewBox='0 0 400 200'><rect width='400' height='200'/></svg>", 0, 0);
  ASSERT_NE(c.port, nullptr);
  EXPECT_EQ(c.Width(), 400);
  EXPECT_EQ(c.Height(), 200);
  // A line's centre, and a gradient's end colours.
  PortPtr d = Render("<svg" + ns + " width='100' height='50'><line x1='0' y1='25' x2='100' y2='25' stroke='black' stroke-width='4'/>"
                     "</svg>", 0, 0);
  ASSERT_NE(d.port, nullptr);
  // A stroke 4 wide centred on y 25 covers 23 to 27, which is the pixel rows 23 to 26.
  EXPECT_EQ(OpaqueBox(d), (Box{0, 23, 99, 26}));
  PortPtr e = Render("<svg" + ns + " width='100' height='10'><defs><linearGradient id='g'><stop offset='0' stop-color='#0000FF'/>"
                     "<stop offset='1' stop-color='#FF0000'/></linearGradient></defs><rect width='100' height='10' fill='url(#g)'/></svg>", 0, 0);
  ASSERT_NE(e.port, nullptr);
  // The centre of pixel 0 lies half a pixel into the gradient, so it already holds about 1 of red.
  // The limits 10 and 245 leave room for that and for rounding.
  EXPECT_LT((e.At(0, 5) >> 16) & 0xFF, 10u);
  EXPECT_GT(e.At(0, 5) & 0xFF, 245u);
  EXPECT_GT((e.At(99, 5) >> 16) & 0xFF, 245u);
  EXPECT_LT(e.At(99, 5) & 0xFF, 10u);
}

TEST(SvgPictures, ColoursAreUnPremultiplied) {
  PortPtr p = Render("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4' fill='#FF8040' "
                     "fill-opacity='0.5'/></svg>", 0, 0);
  ASSERT_NE(p.port, nullptr);
  const uint32_t px = p.At(1, 1);
  // Half opacity gives an alpha near 128. Premultiplied, the colour would read about 128, 64, 32;
  // the test wants the full 255, 128, 64 back. Dividing 8-bit values by alpha loses precision,
  // hence the tolerance of 2.
  EXPECT_NEAR(static_cast<int>(px >> 24), 128, 1);
  EXPECT_NEAR(static_cast<int>((px >> 16) & 0xFF), 255, 2);
  EXPECT_NEAR(static_cast<int>((px >> 8) & 0xFF), 128, 2);
  EXPECT_NEAR(static_cast<int>(px & 0xFF), 64, 2);
}

TEST(SvgPictures, KeptAspectIsCentredAndTurnedBoxesHaveWholeMargins) {
  const std::string doc = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><rect width='200' height='100'/></svg>";
  PortPtr kept = Render(doc, 100, 100, true);
  ASSERT_NE(kept.port, nullptr);
  EXPECT_EQ(kept.Width(), 100);
  EXPECT_EQ(kept.Height(), 100);
  // The 200 by 100 picture is halved to 100 by 50. The 50 rows left over are split evenly, so it
  // fills rows 25 to 74.
  EXPECT_EQ(OpaqueBox(kept), (Box{0, 25, 99, 74}));
  PortPtr stretched = Render(doc, 100, 100, false);
  EXPECT_EQ(OpaqueBox(stretched), (Box{0, 0, 99, 99}));

  const std::string wide = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'><rect width='100' height='50'/>"
                           "<rect width='10' height='10' fill='#FF0000'/></svg>";
  int32_t mx = 0, my = 0;
  PortPtr turned = Render(wide, 100, 50, false, 90, &mx, &my);
  ASSERT_NE(turned.port, nullptr);
  EXPECT_EQ(turned.Width(), 50);
  EXPECT_EQ(turned.Height(), 100);
  // Each margin is half of the turned size less the asked size: (50 - 100) / 2 = -25 across and
  // (100 - 50) / 2 = 25 down. A negative margin means the turned box is narrower than the asked
  // one.
  EXPECT_EQ(mx, -25);
  EXPECT_EQ(my, 25);
  EXPECT_EQ(OpaqueBox(turned), (Box{0, 0, 49, 99}));
  // Turned by -90 degrees: the red top-left corner goes to the bottom-left.
  EXPECT_EQ((turned.At(3, 96) >> 16) & 0xFF, 255u);
  // This is the corner where a turn the other way would put the red square, so the two checks
  // together fix the direction.
  EXPECT_EQ((turned.At(46, 3) >> 16) & 0xFF, 0u);
  // 45 degrees: the box is the turned rectangle's, each side grown to an even difference.
  PortPtr slant = Render(wide, 100, 50, false, 45, &mx, &my);
  ASSERT_NE(slant.port, nullptr);
  // Both sides measure (100 + 50) * 0.7071, about 106. The differences, 106 - 100 = 6 and 106 - 50
  // = 56, are even and halve to the whole margins 3 and 28.
  EXPECT_EQ(slant.Width(), 106);
  EXPECT_EQ(slant.Height(), 106);
  EXPECT_EQ(mx, 3);
  EXPECT_EQ(my, 28);
}

TEST(SvgPictures, RefusedDocumentsDrawNothing) {
  // In order: a document cut off inside a tag, one with no size at all, a closing tag that doesn't
  // match, a size that would need about 40 GB at four bytes a pixel, and data without an svg tag.
  for (const std::string& bad : {std::string("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect"),
                                 std::string("<svg xmlns='http://www.w3.org/2000/svg'><rect width='5' height='5'/></svg>"),
                                 std::string("<svg width='10' height='10'><unknown/></svgx>"),
                                 std::string("<svg width='99999' height='99999'></svg>"),
                                 std::string("<html>not a picture at all, even long</html>")})
    EXPECT_EQ(Render(bad, 0, 0).port, nullptr) << bad;
  // Unknown elements are skipped.
  PortPtr p = Render("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><blink/><rect width='10' height='10'/></svg>", 0, 0);
  ASSERT_NE(p.port, nullptr);
  EXPECT_EQ(OpaqueBox(p), (Box{0, 0, 9, 9}));
}

TEST(SvgPictures, DrawnIntoAPortRectangle) {
  drawingtest::CurrentOffscreen current(60, 40);
  // Only borrows the fixture's port in order to use At. Keep to EXPECT checks until the pointer is
  // cleared at the end: an ASSERT that returned early would let this destructor dispose of it as
  // well.
  PortPtr port(nullptr);
  port.port = current.get();
  const Rect all{0, 0, 40, 60};
  EraseRect(&all);
  const std::string doc = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8' fill='#0000FF'/></svg>";
  // Rect runs top, left, bottom, right, so this covers columns 20 to 39 and rows 10 to 29, and the
  // 8 by 8 picture is enlarged to 20 by 20.
  const Rect r{10, 20, 30, 40};
  EXPECT_TRUE(IxelDrawSVGInRect(doc.data(), static_cast<int32_t>(doc.size()), &r, 0, 0));
  // Top equals bottom, so the height is zero and the call must report that nothing was drawn.
  const Rect empty{10, 20, 10, 40};
  EXPECT_FALSE(IxelDrawSVGInRect(doc.data(), static_cast<int32_t>(doc.size()), &empty, 0, 0));
  EXPECT_EQ(port.At(25, 15) & 0xFFFFFF, 0x0000FFu);
  // The last pixel inside the rectangle; (40,30) below is the first one past its corner. Alpha is
  // masked off because only the colour matters here.
  EXPECT_EQ(port.At(39, 29) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(port.At(19, 15) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(port.At(40, 30) & 0xFFFFFF, 0xFFFFFFu);
  port.port = nullptr;  // the fixture disposes of it
}

TEST(SvgPictures, FilesMustBeSvgByName) {
  testsupport::TempFolder dir;
  const std::string doc = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='6'><rect width='8' height='6'/></svg>";
  for (const char* name : {"a.svg", "b.SVG", "c.txt"}) testsupport::WriteFileText(dir.File(name), doc);
  PortPtr a(IxelSVGFileToOffscreen(dir.File("a.svg").c_str(), 0, 0, 0));
  ASSERT_NE(a.port, nullptr);
  EXPECT_EQ(a.Width(), 8);
  PortPtr b(IxelSVGFileToOffscreen(dir.File("b.SVG").c_str(), 16, 0, 0));
  ASSERT_NE(b.port, nullptr);
  EXPECT_EQ(b.Width(), 16);
  // Only the width was given, so the height stays at the nominal 6 and isn't scaled in proportion.
  EXPECT_EQ(b.Height(), 6);
  // The file holds the same valid document as the others, so only its name can cause the refusal.
  EXPECT_EQ(IxelSVGFileToOffscreen(dir.File("c.txt").c_str(), 0, 0, 0), nullptr);
  EXPECT_EQ(IxelSVGFileToOffscreen(dir.File("missing.svg").c_str(), 0, 0, 0), nullptr);
}

TEST(SvgPictures, TheKitsArraysAreHandles) {
  Handle h = SVGAllocHook(nullptr, 0);
  ASSERT_NE(h, nullptr);
  // A request for 0 bytes is kept as 1 byte, both for a new handle and when shrinking. Size 0
  // therefore doesn't free the handle, and the test still has to dispose of it.
  EXPECT_EQ(IxelGetHandleSize(h), 1);
  EXPECT_EQ(SVGAllocHook(h, 500), h);
  EXPECT_EQ(IxelGetHandleSize(h), 500);
  EXPECT_EQ(SVGAllocHook(h, 0), h);
  EXPECT_EQ(IxelGetHandleSize(h), 1);
  IxelDisposeHandle(h);
}

// Square scalable icons of the installed themes, against rsvg-convert at the same size.
TEST(SvgPictures, ThemeIconsRenderLikeRsvgConvert) {
  std::vector<std::string> icons;
  for (const char* root : {"/usr/share/icons/Adwaita/scalable", "/usr/share/icons/hicolor/scalable"}) {
    // With an error code a missing theme folder ends the loop quietly instead of throwing.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec))
      if (it->path().extension() == ".svg" && !it->is_symlink()) icons.push_back(it->path().string());
  }
  if (icons.empty()) GTEST_SKIP() << "no icon theme installed";
  // Directory order is unspecified; sorting makes the sample below the same on each run over the
  // same icons.
  std::sort(icons.begin(), icons.end());
  testsupport::TempFolder dir;
  int compared = 0;
  // Takes evenly spaced icons: 400 of them give a step of 10 and 40 samples. The minimum of 1
  // keeps the loop moving when there are fewer than 40.
  for (size_t i = 0; i < icons.size(); i += std::max<size_t>(1, icons.size() / 40)) {
    const std::string& icon = icons[i];
    SCOPED_TRACE(icon);
    const testsupport::Bytes bytes = testsupport::ReadFile(icon);
    int32_t w = 0, h = 0;
    // Icons that aren't square are passed over, so forcing both renderers to 48 by 48 cannot bring
    // in a difference in how they treat the aspect.
    if (!SVGReadSize(bytes.data(), static_cast<int32_t>(bytes.size()), &w, &h) || w != h || w == 0) continue;
    PortPtr ours(IxelSVGFileToOffscreen(icon.c_str(), 48, 48, 1));
    ASSERT_NE(ours.port, nullptr);
    const std::string png = dir.File("icon.png");
    ASSERT_EQ(testsupport::RunProgram({"rsvg-convert", "-w", "48", "-h", "48", "-o", png, icon}), 0);
    testsupport::Image theirs;
    ASSERT_TRUE(testsupport::ReadPng(png, &theirs));
    ASSERT_EQ(theirs.width, 48);
    ASSERT_EQ(theirs.height, 48);
    double diff = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const uint32_t a = ours.At(x, y), b = theirs.At(x, y);
        const int alphaA = a >> 24, alphaB = b >> 24;
        diff += std::abs(alphaA - alphaB);
        // Multiplying by alpha keeps the colour of a fully transparent pixel from counting, since
        // the two renderers may store different values there.
        for (int s = 0; s < 24; s += 8)  // colours weighted by coverage
          diff += std::abs(int((a >> s) & 0xFF) * alphaA - int((b >> s) & 0xFF) * alphaB) / 255.0;
      }
    // The mean difference over all pixels and four channels must stay under 2 out of 255, which
    // allows for different edge smoothing.
    EXPECT_LT(diff / (48 * 48 * 4), 2.0);
    ++compared;
  }
  // Keeps the test from passing when nearly every icon was passed over.
  EXPECT_GT(compared, 10);
}

}  // namespace

namespace {

const std::string kWideRed =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'><rect width='40' height='20' fill='#FF0000'/></svg>";

// Copies the text without its terminating zero, so the handle's size is exactly the document's
// length. The caller disposes of the handle.
Handle SvgHandle(const std::string& svg) {
  Handle h = IxelNewHandle(static_cast<int32_t>(svg.size()), FourCC("test"));
  std::memcpy(*h, svg.data(), svg.size());
  return h;
}

TEST(SvgPictures, PicturesHoldingSvgBecomeOffscreensAndDraw) {
  Handle pic = SvgHandle(kWideRed);
  EXPECT_FALSE(IsClassicPicture(reinterpret_cast<PicHandle>(pic)));
  PortPtr off(PictureToOffscreen(reinterpret_cast<PicHandle>(pic)));
  ASSERT_NE(off.port, nullptr);
  EXPECT_EQ(off.Width(), 40);
  EXPECT_EQ(off.Height(), 20);
  EXPECT_EQ(off.At(20, 10), 0xFFFF0000u);

  drawingtest::CurrentOffscreen current(50, 50);
  const Rect all{0, 0, 50, 50};
  EraseRect(&all);
  // A box 20 wide and 10 high, columns 5 to 24 and rows 5 to 14: (10,10) falls inside and (30,10)
  // to its right.
  const Rect r{5, 5, 15, 25};
  DrawPicture(reinterpret_cast<PicHandle>(pic), &r);
  EXPECT_EQ(drawingtest::Pixel32(current.get(), 10, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(drawingtest::Pixel32(current.get(), 30, 10) & 0xFFFFFF, 0xFFFFFFu);
  IxelDisposeHandle(pic);
}

TEST(SvgPictures, SvgFilesGiveThumbnailsAndFill) {
  testsupport::TempFolder dir;
  const std::string path = dir.File("wide.svg");
  testsupport::WriteFileText(path, kWideRed);
  const Rect cell{0, 0, 32, 32};
  PortPtr centred(LoadImageThumbnail(path.c_str(), &cell, 1));
  ASSERT_NE(centred.port, nullptr);
  EXPECT_EQ(centred.Width(), 32);
  // Fitting 40 by 20 into 32 by 32 scales by 0.8 to 32 by 16. Of the 16 spare rows 8 go above, so
  // the picture fills rows 8 to 23; with a last argument of 0 it starts at row 0.
  EXPECT_EQ(OpaqueBox(centred), (Box{0, 8, 31, 23}));
  PortPtr top(LoadImageThumbnail(path.c_str(), &cell, 0));
  ASSERT_NE(top.port, nullptr);
  EXPECT_EQ(OpaqueBox(top), (Box{0, 0, 31, 15}));
  const Rect big{0, 0, 30, 80};
  PortPtr loaded(LoadImageFileToOffscreen(path.c_str(), &big, 0));
  ASSERT_NE(loaded.port, nullptr);
  EXPECT_EQ(loaded.Width(), 80);
  EXPECT_EQ(loaded.Height(), 30);
  // The 2:1 picture fills all of the 80 by 30 box, so here it is stretched and its aspect is not
  // kept.
  EXPECT_EQ(OpaqueBox(loaded), (Box{0, 0, 79, 29}));
  testsupport::WriteFileText(dir.File("bad.svg"), "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect");
  EXPECT_EQ(LoadImageThumbnail(dir.File("bad.svg").c_str(), &cell, 1), nullptr);
}

}  // namespace
