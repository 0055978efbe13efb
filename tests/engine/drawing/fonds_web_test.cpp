/*
 * Measures background pictures read from disk, then converts one to PNG through an encoder
 * callback. Both tests write small files into a temporary folder and read the size back from a
 * rectangle's right and bottom. The conversion test installs PNGFactice among the image callbacks,
 * so what ConvertitFondWeb hands to the encoder ends up in two globals that the test reads after
 * the call. An empty set of callbacks goes in at the end, which keeps the fake encoder out of
 * later tests.
 */
#include "engine/drawing/FondsWeb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/hooks/RappelsModules.h"
#include "engine/drawing/FichiersImages.h"
#include "toolkit/memory/IxelMemory.h"

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

TEST(FondsWeb, SizesOfBackgroundFiles) {
  testsupport::TempFolder dir;
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"10 20 595 842\"></svg>";
  ASSERT_TRUE(testsupport::WriteFile(dir.File("fond.svg"), svg.data(), svg.size()));
  Rect r{};
  // The four viewBox numbers land in left, top, right and bottom unchanged: right is 595, not 10 +
  // 595.
  ASSERT_EQ(TailleFondWeb(dir.File("fond.svg").c_str(), &r), 1);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 595);
  EXPECT_EQ(r.bottom, 842);
  const std::string sans = "<svg width=\"3\"></svg>";
  ASSERT_TRUE(testsupport::WriteFile(dir.File("sans.SVG"), sans.data(), sans.size()));
  EXPECT_EQ(TailleFondWeb(dir.File("sans.SVG").c_str(), &r), 0);
  // Signature, then the start of the IHDR chunk up to the two big-endian sizes: 0x012C is 300
  // wide, 200 high. No pixel data follows, so the header alone must be enough.
  const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 1, 0x2C, 0, 0, 0, 200};
  ASSERT_TRUE(testsupport::WriteFile(dir.File("fond.png"), png, sizeof png));
  ASSERT_EQ(TailleFondWeb(dir.File("fond.png").c_str(), &r), 1);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 200);
  EXPECT_EQ(TailleFondWeb(dir.File("absent.svg").c_str(), &r), 0);
}

const char* gTexteRecu = nullptr;
bool gAlphaRecu = false;

Handle PNGFactice(PortRecord* port, bool alpha, bool, const char* const texts[4]) {
  gAlphaRecu = alpha;
  gTexteRecu = texts[2];
  // The handle is as long as the port is wide, which lets the caller's size check reveal the
  // rendered width.
  Handle h = IxelNewHandle(port->portRect.right, FourCC("test"));
  std::memset(*h, 0x89, static_cast<size_t>(port->portRect.right));
  return h;
}

TEST(FondsWeb, ConvertsABackgroundToPNG) {
  RappelsImages r{};
  r.portVersPNG = PNGFactice;
  InstalleRappelsImages(r);
  testsupport::TempFolder dir;
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
      "<rect width=\"40\" height=\"30\" fill=\"red\"/></svg>";
  ASSERT_TRUE(testsupport::WriteFile(dir.File("fond.svg"), svg.data(), svg.size()));
  const char* texts[4] = {"a", "b", "c", "d"};
  Rect out{};
  Handle png = ConvertitFondWeb(dir.File("fond.svg").c_str(), &out, true, false, texts);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(out.right, 40);
  EXPECT_EQ(out.bottom, 30);
  EXPECT_EQ(IxelGetHandleSize(png), 40);  // the encoding of the rendered port
  EXPECT_TRUE(gAlphaRecu);
  EXPECT_STREQ(gTexteRecu, "c");
  IxelDisposeHandle(png);
  // Unreadable or not a picture: nothing, and the rectangle is left alone.
  const std::string bruit = "not a picture";
  ASSERT_TRUE(testsupport::WriteFile(dir.File("bruit.dat"), bruit.data(), bruit.size()));
  out = Rect{1, 2, 3, 4};
  EXPECT_EQ(ConvertitFondWeb(dir.File("bruit.dat").c_str(), &out, false, false, texts), nullptr);
  EXPECT_EQ(ConvertitFondWeb(dir.File("absent.svg").c_str(), &out, false, false, texts), nullptr);
  EXPECT_EQ(out.right, 4);
  InstalleRappelsImages(RappelsImages{});
}

}  // namespace
