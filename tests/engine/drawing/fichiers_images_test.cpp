// Picture files and palette helpers: PNG writes, docks, corner boxes, overlap.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/FichiersImages.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

int gEncoded = 0;

Handle FakePNG(PortRecord*, bool alpha, bool grey, const char* const texts[4]) {
  EXPECT_FALSE(alpha);
  EXPECT_FALSE(grey);
  EXPECT_NE(texts, nullptr);
  gEncoded++;
  Handle h = IxelNewHandle(64, FourCC("test"));
  std::memset(*h, 0x89, 64);
  return h;
}

class FichiersImages : public ::testing::Test {
 protected:
  void SetUp() override {
    RappelsImages r{};
    r.portVersPNG = FakePNG;
    InstalleRappelsImages(r);
    gEncoded = 0;
  }
  void TearDown() override { InstalleRappelsImages(RappelsImages{}); }
  testsupport::TempFolder dir;
};

TEST_F(FichiersImages, WritesAndShortWrites) {
  PortRecord* port = NewOffscreenPort(8, 8, 32, 1);
  ASSERT_NE(port, nullptr);
  const char* texts[4] = {"a", "b", "c", "d"};
  std::string path = dir.Sub("out.png");
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_TRUE(EcritPortPNG(port, f, texts));
  std::fclose(f);
  FILE* plein = std::fopen("/dev/full", "wb");
  ASSERT_NE(plein, nullptr);
  std::setvbuf(plein, nullptr, _IONBF, 0);
  EXPECT_FALSE(EcritPortPNG(port, plein, texts));  // the write falls short; the handle is freed
  std::fclose(plein);
  EXPECT_EQ(gEncoded, 2);
  InstalleRappelsImages(RappelsImages{});
  f = std::fopen(path.c_str(), "wb");
  EXPECT_FALSE(EcritPortPNG(port, f, texts));  // no encoder
  std::fclose(f);
  DisposeOffscreenPort(reinterpret_cast<GrafPtr>(port));
}

TEST_F(FichiersImages, PictureOnWhiteAndCurrentPort) {
  const Rect r{10, 20, 30, 60};
  PortRecord* off = PictureVersOffscreen(nullptr, &r);
  ASSERT_NE(off, nullptr);
  Rect bounds{};
  GetPortPixels(off, &bounds);
  EXPECT_EQ(bounds.right - bounds.left, 40);
  EXPECT_EQ(bounds.bottom - bounds.top, 20);
  DisposeOffscreenPort(reinterpret_cast<GrafPtr>(off));
  std::string path = dir.Sub("pict.png");
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_TRUE(EcritPicturePNG(nullptr, &r, f, 1, nullptr));
  std::fclose(f);
  EcritPortCourantPNG(dir.Sub("port.png").c_str());
  EcritPortCourantPNG(dir.Sub("no/such/folder.png").c_str());
  EXPECT_EQ(gEncoded, 2);
}

TEST_F(FichiersImages, DocksCornersAndOverlap) {
  Rect r{0, 0, 100, 200};
  ExclutDocksDuRect(&r);  // no docks
  EXPECT_EQ(r.right, 200);
  EngineHooks docks{};
  docks.retireDocks = [](Rect* rect) { rect->top += 22; };
  InstallEngineHooks(docks);
  ExclutDocksDuRect(&r);
  EXPECT_EQ(r.top, 22);
  InstallEngineHooks(EngineHooks{});

  DialogPtr p = testsupport::DialogOfUserItems(2);
  testsupport::SetItemRect(p, 1, Rect{10, 10, 40, 40});   // square
  testsupport::SetItemRect(p, 2, Rect{10, 50, 30, 120});  // wide
  Rect c{};
  EXPECT_TRUE(RectCoinItemPalette(p, 6001, 1, &c));
  EXPECT_EQ(c.left, 11);
  EXPECT_EQ(c.top, 12);
  EXPECT_TRUE(RectCoinItemPalette(p, 6001, 2, &c));
  EXPECT_EQ(c.left, 110);
  EXPECT_EQ(c.right, 118);
  EXPECT_FALSE(RectCoinItemPalette(p, 6007, 1, &c));
  EXPECT_FALSE(RectCoinItemPalette(p, 6001, 0, &c));
  EXPECT_EQ(c.right, 0);

  // The corner picture fills its box (a missing one paints the box).
  {
    testsupport::CurrentDrawingPort port(60, 60);
    Rect tout{0, 0, 60, 60};
    FillRectColorAlpha(port.get(), &tout, 255, 255, 255, 100);
    DessineCoinItemPalette(p, 6001, 1, false);
    uint8_t red, green, blue, alpha;
    GetPortPixel(port.get(), 17, 18, &red, &green, &blue, &alpha);
    EXPECT_FALSE(red == 255 && green == 255 && blue == 255);
  }
  DisposeDialog(p);

  struct Case {
    int32_t a1, a2, b1, b2;
    bool over;
  } cases[] = {{0, 10, 10, 20, true}, {0, 10, 11, 20, false}, {5, 6, 0, 100, true}, {20, 30, 0, 19, false}};
  for (const Case& k : cases) EXPECT_EQ(IntervallesSeChevauchent(k.a1, k.a2, k.b1, k.b2), k.over);
}

}  // namespace
