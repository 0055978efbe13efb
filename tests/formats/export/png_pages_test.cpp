// Page pictures written as PNG through the toolkit's codec keep their resolution and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/export/ImagesPages.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

// Encodes a tiny page at 300 dpi, has pngcheck read the file back, then searches the raw bytes for
// the texts. That search works because the texts stand uncompressed in the file, as keyword, zero
// byte and text.
TEST(PngPages, ResolutionAndTextsGoWithTheCodecsChunks) {
  PortRecord* port = NewOffscreenPort(8, 4, 32, 1);
  ASSERT_NE(port, nullptr);
  std::memset(GetPortPixels(port), 0x80, 8 * 4 * 4);
  const TextesPage textes{"A study", "Sonata", "Ann", "\xC2\xA9 Ann"};
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePNGPage(port, 300, &textes, &png));
  DisposePort(port);
  testsupport::TempFolder dir;
  const std::string path = dir.File("page.png");
  ASSERT_TRUE(testsupport::WriteFile(path, testsupport::Bytes(png.begin(), png.end())));
  const int status = testsupport::RunProgram({"pngcheck", "-v", path}, dir.File("out.txt"));
  ASSERT_NE(status, 127) << "pngcheck is not installed (scripts/setup.sh)";
  const std::string report = testsupport::ReadFileText(dir.File("out.txt"));
  EXPECT_EQ(status, 0) << report;
  // 300 dots per inch divided by 0.0254 metres per inch is 11811.02, which is stored as the whole
  // number 11811.
  EXPECT_NE(report.find("11811x11811 pixels/meter (300 dpi)"), std::string::npos) << report;
  const std::string bytes(png.begin(), png.end());
  using namespace std::string_literals;
  for (const std::string& text : {"Software\0Tessaro"s, "Title\0Sonata"s, "Author\0Ann"s, "Description\0A study"s,
                                  "Copyright\0\xA9 Ann"s})
    EXPECT_NE(bytes.find(text), std::string::npos) << text;
}

}  // namespace
