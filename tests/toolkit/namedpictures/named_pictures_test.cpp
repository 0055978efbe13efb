/*
 * Writes one small two-colour PNG under various names, loads the folder into a picture list, and
 * checks lookup by name and drawing. The fixture gives each test a fresh list and folder, while
 * graphics are set up once for the suite. Drawing is checked by sampling pixels inside and just
 * outside the place a picture should cover. The last test works without the fixture on the
 * standard set, which is reached by passing a null list.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../drawing/DrawingTestSupport.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

using drawingtest::PixelBytes32;

// A PNG of width x height pixels, red on the left half and blue on the right, opaque.
std::vector<uint8_t> TwoColourPng(int32_t width, int32_t height) {
  // The vector starts at zero, so green is never written. With a width of 8, columns 0 to 3 are
  // red and 4 to 7 blue.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = x < width / 2 ? 255 : 0;
      p[2] = x < width / 2 ? 0 : 255;
      p[3] = 255;
    }
  return drawingtest::EncodePng(rgba, width, height);
}

// Every pixel of a 32-bit port with a channel transparent black.
void Clear(PortRecord* port) {
  // The alpha is cleared through its own call, then whole rows are zeroed by rowBytes, which takes
  // in any padding at their ends.
  FillAlphaChannel(port, 0);
  int32_t rowBytes = 0;
  Rect bounds{};
  auto* p = reinterpret_cast<uint8_t*>(GetPortPixels(port, &bounds, &rowBytes));
  std::memset(p, 0, static_cast<size_t>(rowBytes) * (bounds.bottom - bounds.top));
}

class NamedPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { IxelInitGraphics(nullptr, 0); }
  void SetUp() override {
    png_ = TwoColourPng(8, 4);
    list_ = NewPictureList();
  }
  void TearDown() override { DisposePictureList(list_); }
  // Writes the PNG under name in the test folder (subfolder path made as needed).
  void Write(const std::string& name) {
    // Only one missing folder level can be made, as mkdir does not create parents. Its result is
    // ignored because for a plain name the folder exists already.
    std::string path = folder_.File(name);
    std::string parent = path.substr(0, path.rfind('/'));
    mkdir(parent.c_str(), 0700);
    ASSERT_TRUE(testsupport::WriteFile(path, png_.data(), png_.size()));
  }
  testsupport::TempFolder folder_;
  std::vector<uint8_t> png_;
  PictureList list_ = nullptr;
};

TEST_F(NamedPictures, FolderEntriesAnswerToTheirNamesWithoutCaseOrAccents) {
  Write("Folder-Big.png");
  Write("sub/a~b.png");
  Write("abc~ab.png");
  Write(".hidden.png");
  Write("README");
  ASSERT_TRUE(testsupport::WriteFileText(folder_.File("broken.png"), "not a picture"));
  LoadPictureFolder(list_, (folder_.path + "/").c_str());
  // The list is a bare array of records with no header, so its size gives the count. Four of the
  // six files are kept: the hidden one and the one that is not a picture are left out, while
  // README counts because its content is a PNG.
  EXPECT_EQ(IxelGetHandleSize(list_), static_cast<int32_t>(4 * sizeof(NamedPicture)));
  // A tilde separates the names of one picture, so "a" and "b" both find a~b, whereas a hyphen
  // does not, so "big" finds nothing. Looking for "ab" in "abc~ab" meets the start of "abc" first,
  // which is not a whole name, and the search ends there.
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"folder-big", true}, {"FOLDER-BIG", true}, {"F\xC3\xB4ld\xC3\xA9r-B\xC3\xAFg", true},
      {"folder", false},    {"big", false},       {"a", true},
      {"b", true},          {"~", false},         {"ab", false},  // only the first "ab" is tried
      {"abc", true},        {"README", true},     {"broken", false},
      {"hidden", false},    {"", false},
  };
  for (const auto& c : cases) {
    Rect bounds{};
    PortRecord* picture = FindNamedPicture(list_, c.name, &bounds);
    EXPECT_EQ(picture != nullptr, c.found) << c.name;
    if (picture) {
      EXPECT_EQ(bounds.right, 8) << c.name;
      EXPECT_EQ(bounds.bottom, 4) << c.name;
    }
  }
  // Starting from -1 shows that the call itself writes 0 for an unknown name.
  int16_t w = -1, h = -1;
  GetPictureSize(list_, "no such picture", &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  GetPictureSize(list_, "b", &w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);
}

TEST_F(NamedPictures, LongNamesKeepTheirFirst255Bytes) {
  Write("p.png");
  Handle data = IxelNewHandle(static_cast<int32_t>(png_.size()), FourCC("data"));
  std::memcpy(*data, png_.data(), png_.size());
  // The handle holds plain PNG bytes although it is passed as a picture. It is disposed of before
  // the port is used, so the port has to stand on its own.
  PortRecord* port = PictureToOffscreen(reinterpret_cast<PicHandle>(data));
  IxelDisposeHandle(data);
  ASSERT_NE(port, nullptr);
  std::string name(300, 'n');
  AddPictureToList(list_, name.c_str(), port);
  // The list is dereferenced after the addition, since the block behind a handle may move when it
  // grows.
  const auto* entry = reinterpret_cast<const NamedPicture*>(*list_);
  EXPECT_EQ(std::string(entry->name), name.substr(0, 255));
  EXPECT_NE(FindNamedPicture(list_, name.substr(0, 255).c_str(), nullptr), nullptr);
  // The name asked for is not shortened, so all 300 letters fail to match the 255 stored.
  EXPECT_EQ(FindNamedPicture(list_, name.c_str(), nullptr), nullptr);
}

TEST_F(NamedPictures, DrawnAtNaturalSizeScaledOrDimmed) {
  Write("two.png");
  LoadPictureFolder(list_, folder_.path.c_str());
  PortRecord* port = NewOffscreenPort(40, 20, 32, 1);
  ASSERT_NE(port, nullptr);
  // DrawNamedPicture takes no port and draws into the current one, so the old port is saved here
  // and put back before this one is disposed of.
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(port);
  // The bytes are in the order blue, green, red, alpha.
  const std::vector<int> kRed{0, 0, 255, 255}, kBlue{255, 0, 0, 255}, kClear{0, 0, 0, 0};
  const struct {
    Rect rect;
    int16_t width, height;  // drawn
  } cases[] = {
      {{2, 3, 2, 3}, 8, 4},     // empty: the natural size at its top-left
      {{2, 3, 10, 19}, 16, 8},  // twice as large
  };
  for (const auto& c : cases) {
    Clear(port);
    ASSERT_EQ(DrawNamedPicture(list_, "two", &c.rect, true), 1);
    // A Rect lists top, left, bottom, right: {2, 3, 10, 19} starts at column 3, row 2 and is 16
    // wide and 8 high.
    const int32_t left = 3, top = 2, right = left + c.width, bottom = top + c.height;
    EXPECT_EQ(PixelBytes32(port, left, top), kRed) << c.width;
    // The samples keep a little away from the middle, where scaling may mix the two colours. For a
    // width of 16 they lie at columns 5 and 9 from the left edge.
    EXPECT_EQ(PixelBytes32(port, left + c.width / 2 - 3, bottom - 1), kRed) << c.width;
    EXPECT_EQ(PixelBytes32(port, left + c.width / 2 + 1, top), kBlue) << c.width;
    EXPECT_EQ(PixelBytes32(port, right - 1, bottom - 1), kBlue) << c.width;
    // The first column to the right and the first row below must still be clear, which catches a
    // picture drawn too large.
    EXPECT_EQ(PixelBytes32(port, right, top), kClear) << c.width;
    EXPECT_EQ(PixelBytes32(port, left, bottom), kClear) << c.width;
  }
  // Disabled: drawn at 40 % (alpha 255 becomes 102), red over white gives 153 in the others.
  std::memset(GetPortPixels(port), 0xFF, static_cast<size_t>(GetPortRowBytes(port)) * 20);
  Rect at{0, 0, 0, 0};
  ASSERT_EQ(DrawNamedPicture(list_, "two", &at, false), 1);
  std::vector<int> dimmed = PixelBytes32(port, 0, 0);
  // Blue and green keep 255 - 102 = 153 of the white, while red gets its 102 back and stays at
  // 255.
  EXPECT_NEAR(dimmed[0], 153, 1);
  EXPECT_NEAR(dimmed[1], 153, 1);
  EXPECT_EQ(dimmed[2], 255);
  EXPECT_EQ(DrawNamedPicture(list_, "missing", &at, true), 0);
  SetPort(saved);
  DisposePort(port);
}

TEST_F(NamedPictures, ShadowedPicturesStandOverTheirShadow) {
  Write("two.png");
  LoadPictureFolder(list_, folder_.path.c_str());
  PortRecord* port = NewOffscreenPort(40, 20, 32, 1);
  ASSERT_NE(port, nullptr);
  std::memset(GetPortPixels(port), 0xFF, static_cast<size_t>(GetPortRowBytes(port)) * 20);  // opaque white
  // An empty rectangle again means the natural size, so the picture covers columns 3 to 10 and
  // rows 2 to 5.
  Rect at{2, 3, 2, 3};
  EXPECT_EQ(DrawNamedPictureShadow(port, list_, "missing", &at, true, 3, 3, 100, 0), 0);
  ASSERT_EQ(DrawNamedPictureShadow(port, list_, "two", &at, true, 3, 3, 100, 0), 1);
  EXPECT_EQ(PixelBytes32(port, 3, 2), (std::vector<int>{0, 0, 255, 255}));  // the picture itself
  // Right of and below the picture, its shadow darkens the white; past it nothing changes.
  const std::vector<int> shadow = PixelBytes32(port, 3 + 9, 2 + 5);
  // White adds up to 765 over the three colours, so a sum under 600 is a clear darkening.
  EXPECT_LT(shadow[0] + shadow[1] + shadow[2], 3 * 200);
  EXPECT_EQ(PixelBytes32(port, 3 + 12, 2 + 8), (std::vector<int>{255, 255, 255, 255}));
  DisposePort(port);
}

TEST(StandardPictures, LoadedFromThePictsFolderOfTheSystemFiles) {
  IxelInitGraphics(nullptr, 0);
  // Looking up a name does not load the standard set, but asking for a size does. This check must
  // come first, and it holds only if nothing earlier in the same run has loaded the set.
  EXPECT_EQ(FindNamedPicture(nullptr, "btok", nullptr), nullptr);  // not loaded yet
  int16_t w = 0, h = 0;
  GetPictureSize(nullptr, "btok", &w, &h);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  for (const char* name : {"folder", "folder-big", "drive", "drive-big", "file", "appicon", "btok",
                           "btcancel", "btsetup", "bteps", "prt", "font", "color", "ext.vor",
                           "ext.mus", "ext.mid", "ext.kar", "ext.xml", "ext.abc", "ext.wav",
                           "ext.aif", "ext.png", "ext.pdf", "ext.svg", "ext.txt"})
    EXPECT_NE(FindNamedPicture(nullptr, name, nullptr), nullptr) << name;
  EXPECT_NE(GetStandardPictures(), nullptr);
}

}  // namespace
