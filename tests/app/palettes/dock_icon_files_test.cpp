// The Dock's picture-file icons: every picture the catalogue names is installed, and an icon read
// from the icon folder is scaled, cached under its file's date and refreshed when the file changes.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/palettes/Dock.h"
#include "app/palettes/DockIcons.h"
#include "engine/paths/FolderFixture.h"
#include "support/FilesAndPrograms.h"
#include "support/TestEnvironment.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

TEST(DockIconPictures, EveryFileIconOfTheCatalogueIsInstalled) {
  const std::string folder = testsupport::BinaryDir() + "/resources/Graph/DockIcon/";
  int files = 0;
  for (DockIconDef* e = DockCatalogue(); e->id != 0; ++e) {
    if (e->imageName[0] == '\0' || e->imageName[0] == '@') continue;
    ++files;
    EXPECT_TRUE(FileExists((folder + e->imageName).c_str())) << e->imageName;
  }
  EXPECT_EQ(files, 271 - 14 - 14);  // less the text icons and the generated entries
}

// Every item's picture shows a drawing on a clear ground, not a tile filling the cell (as a
// lettered badge does); only the button faces and the decorations may fill it.
TEST(DockIconPictures, ItemPicturesAreDrawingsNotFilledTiles) {
  const std::string folder = testsupport::BinaryDir() + "/resources/Graph/DockIcon/";
  for (DockIconDef* e = DockCatalogue(); e->id != 0; ++e) {
    const std::string name = e->imageName;
    if (name.empty() || name[0] == '@' || name.rfind("Background/", 0) == 0 || name.rfind("Additions/", 0) == 0)
      continue;
    testsupport::Bytes file = testsupport::ReadFile(folder + name);
    int32_t w = 0, h = 0;
    uint8_t* rgba = DecodeImageFile(file.data(), file.size(), "png", &w, &h);
    ASSERT_NE(rgba, nullptr) << name;
    int64_t opaque = 0;
    for (int64_t i = 0; i < int64_t(w) * h; ++i) opaque += rgba[i * 4 + 3] != 0;
    std::free(rgba);
    EXPECT_LT(opaque * 10, int64_t(w) * h * 7) << name << " covers " << opaque * 100 / (int64_t(w) * h) << "%";
  }
}

class DockIconFiles : public dialogtest::FakeInstall {
 protected:
  void SetUp() override {
    FakeInstall::SetUp();
    dir.MakeFolder("app/Graph/DockIcon/Play");
    ASSERT_EQ(Start(), 0);
    catalogue[0].id = 452;
    catalogue[0].imageName = "";
    catalogue[1].id = 16;
    catalogue[1].imageName = "Play/pause.png";
    catalogue[2].imageName = nullptr;
  }
  void TearDown() override {
    DockReleaseIcons(catalogue);
    FakeInstall::TearDown();
  }
  std::string Picture() const { return app + "/Graph/DockIcon/Play/pause.png"; }
  // A w x h picture of one colour, its file dated t.
  void Write(int32_t w, int32_t h, uint8_t red, time_t t) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red, rgba[i + 3] = 255;
    size_t n = 0;
    uint8_t* file = EncodeImageFile(rgba.data(), w, h, "png", 0, &n);
    ASSERT_NE(file, nullptr);
    testsupport::WriteFile(Picture(), file, n);
    std::free(file);
    utimbuf times{t, t};
    utime(Picture().c_str(), &times);
  }
  uint8_t Red() const {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    GetPortPixel(catalogue[1].image, 5, 5, &r, &g, &b, &a);
    return r;
  }
  void Load() {
    DockReleaseIcons(catalogue);
    DockLoadIcons(nullptr, catalogue);
  }
  DockIconDef catalogue[3]{};
};

TEST_F(DockIconFiles, APictureIsScaledCachedAndRefreshedWhenItsFileChanges) {
  Write(240, 120, 200, 1700000000);
  Load();
  ASSERT_NE(catalogue[1].image, nullptr);
  EXPECT_NE(catalogue[1].fileData, nullptr);
  Rect r{};
  GetPortPixelsAndAlpha(catalogue[1].image, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &r);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 50);
  EXPECT_EQ(Red(), 200);
  EXPECT_EQ(catalogue[1].blackFlag, 0);
  EXPECT_TRUE(DockIconCacheChanged());

  // From the cache: the file is not read again.
  Load();
  EXPECT_FALSE(DockIconCacheChanged());
  EXPECT_EQ(catalogue[1].fileData, nullptr);
  EXPECT_EQ(Red(), 200);

  // A new picture with a new date replaces the cached one.
  Write(50, 50, 90, 1700000100);
  Load();
  EXPECT_TRUE(DockIconCacheChanged());
  EXPECT_EQ(Red(), 90);

  // A missing picture leaves the icon without image.
  DeleteFileByPath(Picture().c_str());
  Load();
  EXPECT_EQ(catalogue[1].image, nullptr);
}

}  // namespace
