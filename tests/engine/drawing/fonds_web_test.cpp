#include "engine/drawing/FondsWeb.h"

#include <gtest/gtest.h>

#include <string>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

TEST(FondsWeb, SizesOfBackgroundFiles) {
  testsupport::TempFolder dir;
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"10 20 595 842\"></svg>";
  ASSERT_TRUE(testsupport::WriteFile(dir.File("fond.svg"), svg.data(), svg.size()));
  Rect r{};
  ASSERT_EQ(TailleFondWeb(dir.File("fond.svg").c_str(), &r), 1);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 595);
  EXPECT_EQ(r.bottom, 842);
  const std::string sans = "<svg width=\"3\"></svg>";
  ASSERT_TRUE(testsupport::WriteFile(dir.File("sans.SVG"), sans.data(), sans.size()));
  EXPECT_EQ(TailleFondWeb(dir.File("sans.SVG").c_str(), &r), 0);
  const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 1, 0x2C, 0, 0, 0, 200};
  ASSERT_TRUE(testsupport::WriteFile(dir.File("fond.png"), png, sizeof png));
  ASSERT_EQ(TailleFondWeb(dir.File("fond.png").c_str(), &r), 1);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 200);
  EXPECT_EQ(TailleFondWeb(dir.File("absent.svg").c_str(), &r), 0);
}

}  // namespace
