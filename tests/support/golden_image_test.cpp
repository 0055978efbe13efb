// The golden-image helper: PNG round trip, tolerance, update mode and the images written
// on a mismatch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"

namespace {

using testsupport::Image;
using testsupport::MatchesGolden;

// Checks the PNG reader and writer and the golden comparison against one small sample image,
// inside a temporary folder that stands in for both the source and build trees. The fixture saves
// three environment variables, redirects them, and puts them back after each test. The tests
// switch between comparing and writing goldens by setting or clearing TESSARO_UPDATE_GOLDEN
// between calls, so a golden must be written in update mode before anything can match it. The
// sample mixes opaque, partly transparent and fully transparent pixels, so that a lost alpha or
// swapped channel shows.
Image Sample() {
  Image image;
  image.width = 3;
  image.height = 2;
  image.pixels = {0xFF102030u, 0x80010203u, 0x00000000u, 0xFFFFFFFFu, 0x7FFF0000u, 0xFF00FF00u};
  return image;
}

// Points the source and build folders of the helper at a temporary folder.
class Golden : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"TESSARO_SOURCE_DIR", "TESSARO_BINARY_DIR", "TESSARO_UPDATE_GOLDEN"}) {
      const char* v = getenv(name);
      // The flag tells an unset variable from an empty one, since both are saved as an empty
      // string.
      saved.push_back({name, v ? v : "", v != nullptr});
    }
    setenv("TESSARO_SOURCE_DIR", dir.path.c_str(), 1);
    setenv("TESSARO_BINARY_DIR", dir.MakeFolder("build").c_str(), 1);
    // A run started in update mode would otherwise write the missing golden instead of failing on
    // it.
    unsetenv("TESSARO_UPDATE_GOLDEN");
  }
  void TearDown() override {
    for (const Saved& s : saved) {
      if (s.set)
        setenv(s.name, s.value.c_str(), 1);
      else
        unsetenv(s.name);
    }
  }
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<Saved> saved;
  testsupport::TempFolder dir;
};

TEST_F(Golden, PngRoundTripKeepsEveryChannel) {
  std::string path = dir.Sub("round.png");
  ASSERT_TRUE(testsupport::WritePng(path, Sample()));
  Image back;
  ASSERT_TRUE(testsupport::ReadPng(path, &back));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, Sample().pixels);
  EXPECT_FALSE(testsupport::ReadPng(dir.Sub("missing.png"), &back));
  testsupport::WriteFileText(dir.Sub("bad.png"), "not a png");
  EXPECT_FALSE(testsupport::ReadPng(dir.Sub("bad.png"), &back));
}

TEST_F(Golden, MissingGoldenFailsUntilUpdated) {
  ::testing::AssertionResult missing = MatchesGolden("sample", Sample());
  EXPECT_FALSE(missing);
  EXPECT_NE(std::string(missing.message()).find("TESSARO_UPDATE_GOLDEN=1"), std::string::npos);
  setenv("TESSARO_UPDATE_GOLDEN", "1", 1);
  EXPECT_TRUE(MatchesGolden("sample", Sample()));
  // Back to comparing, so that the last match below rests on the file just written.
  unsetenv("TESSARO_UPDATE_GOLDEN");
  Image written;
  ASSERT_TRUE(testsupport::ReadPng(dir.Sub("tests/golden/sample.png"), &written));
  EXPECT_EQ(written.pixels, Sample().pixels);
  EXPECT_TRUE(MatchesGolden("sample", Sample()));
}

TEST_F(Golden, ToleranceAndAllowedPixels) {
  setenv("TESSARO_UPDATE_GOLDEN", "1", 1);
  ASSERT_TRUE(MatchesGolden("near", Sample()));
  unsetenv("TESSARO_UPDATE_GOLDEN");
  Image off = Sample();
  off.pixels[0] = 0xFF102033u;  // blue 3 units away
  // One pixel is off by 0x33 - 0x30 = 3: tolerance 2 still counts it, 3 accepts it, and tolerance
  // 0 passes once one differing pixel is allowed.
  struct Case {
    int tolerance, allowed;
    bool matches;
  } cases[] = {{0, 0, false}, {2, 0, false}, {3, 0, true}, {0, 1, true}};
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<bool>(MatchesGolden("near", off, c.tolerance, c.allowed)), c.matches)
        << c.tolerance << " " << c.allowed;

  // A mismatch leaves the actual and difference images under the build folder.
  ::testing::AssertionResult result = MatchesGolden("near", off);
  std::string out = dir.Sub("build/golden-out/near");
  EXPECT_NE(std::string(result.message()).find(out + ".actual.png"), std::string::npos);
  Image actual, difference;
  ASSERT_TRUE(testsupport::ReadPng(out + ".actual.png", &actual));
  EXPECT_EQ(actual.pixels, off.pixels);
  ASSERT_TRUE(testsupport::ReadPng(out + ".diff.png", &difference));
  // The changed pixel is marked opaque red; its matching neighbour comes out white, not in its own
  // colour.
  EXPECT_EQ(difference.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(difference.At(1, 0), 0xFFFFFFFFu);

  Image wider = Sample();
  wider.width = 2;
  // Two columns by two rows take four pixels, so the buffer fits the new size and the 3 by 2
  // golden differs in width.
  wider.pixels.resize(4);
  EXPECT_FALSE(MatchesGolden("near", wider));
}

}  // namespace
