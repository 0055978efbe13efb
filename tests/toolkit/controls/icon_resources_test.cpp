/*
 * Builds colour icon resources in memory, adds them to a temporary resource file and loads them
 * back with GetCIcon. The fixture opens that file before each test and closes it afterwards, so
 * the lookups depend on the resource file that is open at the time. One test draws an icon into a
 * small port and turns the pixels into letters; the others check the error report for damaged data
 * and the choice between an image file and a resource.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "support/ColourIcon.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/platform/IxelErrorBox.h"
#include "toolkit/platform/IxelPlatformFiles.h"

using testsupport::ColourIconBytes;
using testsupport::ColourIconDesc;
using testsupport::TempFolder;

namespace {

// The handle goes straight to AddResource in these tests, so the callers do not dispose it.
Handle NewBytes(const std::string& s) {
  Handle h = IxelNewHandle(static_cast<int32_t>(s.size()), FourCC("test"));
  if (!s.empty()) memcpy(*h, s.data(), s.size());
  return h;
}

class ColourIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    std::string path = dir.Sub("icons.rsr");
    // A fatal failure here makes gtest skip the test body, so no test runs without its resource
    // file.
    ASSERT_EQ(CreateResFile(path.c_str()), noErr);
    ASSERT_GT(OpenResFile(path.c_str()), 0);
  }
  // dir is a member and outlives TearDown, so the files are closed before their folder object is
  // destroyed.
  void TearDown() override {
    while (TopResFile() != -1) CloseResFile(TopResFile());
  }
  TempFolder dir;
};

// A white 32-bit port of 6 x 3 units.
PortRecord* WhitePort() {
  PortRecord* port = NewOffscreenPort(6, 3, 32, 1);
  int32_t rowBytes = 0;
  Ptr pixels = GetPortPixels(port, nullptr, &rowBytes);
  // Fills whole rows, padding included, as rowBytes may exceed 6 x 4 = 24.
  memset(pixels, 0xFF, static_cast<size_t>(rowBytes) * 3);
  return port;
}

// 'R' for red, 'W' for white, '?' otherwise, row by row.
std::string Picture(PortRecord* port) {
  int32_t rowBytes = 0;
  auto* pixels = reinterpret_cast<const uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
  std::string out;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) {
      const uint8_t* p = pixels + y * rowBytes + x * 4;  // blue, green, red
      // The AND of the three bytes is 255 only when each of them is 255; the fourth byte is
      // ignored.
      out += (p[2] == 255 && p[1] == 0 && p[0] == 0) ? 'R' : (p[0] & p[1] & p[2]) == 255 ? 'W' : '?';
    }
    out += '/';
  }
  return out;
}

}  // namespace

TEST_F(ColourIcons, ResourceIconDrawsThroughItsMask) {
  ColourIconDesc desc;  // 4 x 2, every pixel index 1 (red)
  desc.mask = {0xF0, 0xC0};  // row 2: only the first two pixels
  AddResource(NewBytes(ColourIconBytes(desc)), FourCC("cicn"), 300, "");
  CIconHandle icon = GetCIcon(300);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ((*icon)->kind, kCIconFromResource);
  EXPECT_EQ((*icon)->bounds.right, 4);
  EXPECT_EQ((*icon)->bounds.bottom, 2);
  // The held mask is the inverse of the stored one.
  const auto* held = reinterpret_cast<const uint8_t*>(*icon) + sizeof(CIconRecord);
  // The mask bytes lie directly behind the record: 0xF0 is held as 0x0F and 0xC0 as 0x3F.
  EXPECT_EQ(held[0], 0x0F);
  EXPECT_EQ(held[1], 0x3F);

  PortRecord* port = WhitePort();
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(port);
  // Top, left, bottom, right: 4 wide and 2 high like the icon, so nothing is scaled.
  Rect r{1, 1, 3, 5};
  PlotCIcon(&r, icon);
  SetPort(saved);
  EXPECT_EQ(Picture(port), "WWWWWW/WRRRRW/WRRWWW/");
  DisposePort(port);
  DisposeCIcon(icon);
  DisposeCIcon(nullptr);
}

TEST_F(ColourIcons, DamagedResourcesAreRefusedWithAReport) {
  const std::string good = ColourIconBytes(ColourIconDesc{});
  // Each case spoils one thing in the same good bytes, so a refusal can be traced to it.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"shorter than its header", good.substr(0, 60)},
      {"pixel rows cut short", good.substr(0, good.size() - 1)},
      {"colour count past the end", [&] { std::string s = good; s[82 + 2 + 6] = 0x7F; return s; }()},
      {"mask rows narrower than the bounds", [&] { std::string s = good; s[50 + 5] = 0; return s; }()},
      {"pixel size 3", [&] { std::string s = good; s[33] = 3; return s; }()},
      {"bounds inverted", [&] { std::string s = good; s[10] = static_cast<char>(0x80); return s; }()},
  };
  int16_t id = 400;
  for (const Case& c : cases) AddResource(NewBytes(c.bytes), FourCC("cicn"), id++, "");
  // Starts again at 400 so that the second loop meets the ids in the order they were added.
  id = 400;
  testing::internal::CaptureStdout();
  for (const Case& c : cases) {
    // Without this the count of 1 below would not belong to this icon alone.
    ClearErrorBoxCapture();
    EXPECT_EQ(GetCIcon(id), nullptr) << c.what;
    char report[128];
    EXPECT_EQ(GetErrorBoxCapture(report, sizeof report), 1) << c.what;
    EXPECT_EQ(std::string(report), "GetCIcon : 'cicn' " + std::to_string(id) + " endommage\n") << c.what;
    ++id;
  }
  testing::internal::GetCapturedStdout();
  ClearErrorBoxCapture();
  EXPECT_EQ(GetCIcon(999), nullptr);  // absent: no report
  EXPECT_EQ(GetErrorBoxCapture(nullptr, 0), 0);
}

TEST_F(ColourIcons, ImageFileWinsOverTheResource) {
  AddResource(NewBytes(ColourIconBytes(ColourIconDesc{})), FourCC("cicn"), 31001, "");
  char app[1024];
  ASSERT_TRUE(GetApplicationFolder(app));
  const std::string folder = std::string(app) + "Rsrc/Cicn";
  mkdir((std::string(app) + "Rsrc").c_str(), 0755);
  mkdir(folder.c_str(), 0755);
  const std::string png = folder + "/31001.png";
  testsupport::Image image;
  image.width = 3;
  image.height = 2;
  // Opaque green; the resource has other bounds, so a width of 3 also shows which source was used.
  image.pixels.assign(6, 0xFF00FF00u);
  ASSERT_TRUE(testsupport::WritePng(png, image));
  CIconHandle icon = GetCIcon(31001);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ((*icon)->kind, kCIconFromImage);
  ASSERT_NE((*icon)->image, nullptr);
  EXPECT_EQ((*icon)->bounds.right, 3);
  // Drops the image but leaves the handle valid, so the icon still has to be disposed.
  ReleaseCIconData(icon);
  EXPECT_EQ((*icon)->image, nullptr);
  DisposeCIcon(icon);

  // Ten bytes or fewer fall back to the resource.
  FILE* f = fopen(png.c_str(), "wb");
  fwrite("\x89PNG\r\n", 1, 6, f);
  fclose(f);
  icon = GetCIcon(31001);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ((*icon)->kind, kCIconFromResource);
  DisposeCIcon(icon);
  // The file lies in the application folder, not in dir, and would otherwise remain after the
  // test.
  remove(png.c_str());
}
