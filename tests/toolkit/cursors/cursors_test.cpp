// Cursors without a display: the 'crsr' reader, image cursor files and their hot spots,
// ports saved as image files and read back, the two-colour fallback and the colour cursor
// resampling.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../drawing/DrawingTestSupport.h"
#include "CursorFixtures.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/platform/IxelPlatformCursor.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/x11/IxelXCursorsInternal.h"

namespace {

using cursortest::CrsrFixture;
using cursortest::Put16;
using cursortest::Put32;
using drawingtest::PixelBytes32;

// Loads the fixture into a colour-cursor description, as SetColorCursor fills it.
struct Described {
  ColorCursorHandle cursor = nullptr;
  CursorDescription d{};
  explicit Described(const std::vector<uint8_t>& bytes) {
    cursor = ColorCursorFromData(bytes.data(), bytes.size(), 7);
    // A refused fixture leaves d zeroed and cursor null, which is why the tests assert on cursor
    // before they use d.
    if (!cursor) return;
    d.cursorKind = kCursorColor;
    d.hotSpot = (*cursor)->hotSpot;
    memcpy(d.cursorMask, (*cursor)->mask, 32);
    // Borrowed, not copied: the pixel map belongs to cursor, so d must not be used once this
    // object is gone.
    d.cursorData = (*cursor)->pixMap;
  }
  // cursor may be null here. Do not copy a Described, since both copies would dispose the same
  // cursor.
  ~Described() { DisposeColorCursor(cursor); }
};

TEST(ColorCursorReader, ReadsFieldsTableAndPixels) {
  Described c(CrsrFixture());
  ASSERT_NE(c.cursor, nullptr);
  const ColorCursorRecord* r = *c.cursor;
  EXPECT_EQ(r->type, static_cast<int16_t>(0x8001));
  EXPECT_EQ(r->hotSpot.v, 3);
  EXPECT_EQ(r->hotSpot.h, 5);
  EXPECT_EQ(r->identity, 7);
  // 16 rows of 4 bytes.
  EXPECT_EQ(r->dataSize, 64);
  const CursorPixMap* pm = *r->pixMap;
  EXPECT_EQ(pm->rowBytes, 4);
  EXPECT_EQ(pm->pixelSize, 2);
  CursorColorTable* t = *pm->table;
  // The resource stores the number of entries less one: the fixture writes 3 and the reader gives
  // 4.
  ASSERT_EQ(t->count, 4);
  EXPECT_EQ(CursorColorEntries(t)[1].rgb.red, 0xFFFF);
  EXPECT_EQ(CursorColorEntries(t)[1].rgb.green, 0);
  // Byte 4 starts row 1, where each pixel has index 1; four 2-bit ones make 01010101, or 0x55.
  EXPECT_EQ(static_cast<uint8_t>(pm->baseAddr[4]), 0x55);
}

TEST(ColorCursorReader, RefusesOffsetsAndCountsPastTheResource) {
  const std::vector<uint8_t> good = CrsrFixture();
  // Most values miss by the smallest step. The fixture has 250 bytes, so a 50-byte pixel map at
  // 201 ends at 251, and an 8-byte table header at 243 does too. A stored entry count of 4 means
  // five entries, which need 210 + 8 + 40 = 258 bytes. The offset 0xFFFFFFF0 plus 50 wraps to 34
  // in 32 bits, so a plain sum would look as if it fitted.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int width;  // 2 or 4 bytes; 0 truncates to value bytes
  } cases[] = {
      {"too short", 0, 87, 0},
      {"pixel map past the end", 2, static_cast<uint32_t>(good.size() - 49), 4},
      {"pixel map offset wraps", 2, 0xFFFFFFF0u, 4},
      {"table past the end", 96 + 42, static_cast<uint32_t>(good.size() - 7), 4},
      {"entry count past the end", 210 + 6, 4, 2},
      {"entry count negative", 210 + 6, 0xFFFF, 2},
      {"data after the table", 6, 211, 4},
      {"pixel size 16", 96 + 32, 16, 2},
      {"truncated table", 0, static_cast<uint32_t>(good.size() - 1), 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    // For width 0 the value is the new length of the resource and at is not used.
    if (c.width == 0) b.resize(c.value);
    else if (c.width == 2) Put16(b, c.at, static_cast<uint16_t>(c.value));
    else Put32(b, c.at, c.value);
    ColorCursorHandle h = ColorCursorFromData(b.data(), b.size(), 0);
    EXPECT_EQ(h, nullptr) << c.what;
    // h is null when the test passes; this frees the cursor if a bad case is accepted after all.
    DisposeColorCursor(h);
  }
  EXPECT_EQ(GetColorCursor(32000), nullptr);  // missing: null
}

// Both uses of the result hand it to AddResource, so the tests do not dispose it.
Handle HandleOfBytes(const std::vector<uint8_t>& b) {
  Handle h = IxelNewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
  if (!b.empty()) memcpy(*h, b.data(), b.size());
  return h;
}

TEST(CursorResources, DamagedResourcesAreRefusedWithAReport) {
  testsupport::TempFolder dir;
  std::string path = dir.File("cursors.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), 0);
  int16_t file = OpenResFile(path.c_str());
  ASSERT_GT(file, 0);
  std::vector<uint8_t> good = CrsrFixture(), cut = good;
  // Cuts inside the pixel rows, which run from 146 to 210, so the colour table is gone as well.
  cut.resize(200);
  AddResource(HandleOfBytes(good), FourCC("crsr"), 128, "");
  AddResource(HandleOfBytes(cut), FourCC("crsr"), 129, "");
  // A 'CURS' holds 32 bytes of picture, 32 of mask and 4 of hot spot, 68 in all; number 131 below
  // is one byte short.
  std::vector<uint8_t> curs(68, 0);
  curs[65] = 7;
  AddResource(HandleOfBytes(curs), FourCC("CURS"), 130, "");
  AddResource(HandleOfBytes(std::vector<uint8_t>(67, 0)), FourCC("CURS"), 131, "");

  testing::internal::CaptureStdout();
  ColorCursorHandle ok = GetColorCursor(128);
  ColorCursorHandle damaged = GetColorCursor(129);
  CursorRecord record{};
  bool classic = ReadCursorResource(130, &record);
  bool shortCursor = ReadCursorResource(131, &record);
  // Ends the capture before the first ASSERT, so a fatal failure cannot leave stdout captured for
  // later tests.
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(ok, nullptr);
  // The resource id sits above the low 16 bits and the file number is added below it, so equal ids
  // from two files give different identities.
  EXPECT_EQ((*ok)->identity, file + 128 * 65536);
  EXPECT_EQ(damaged, nullptr);
  EXPECT_TRUE(classic);
  EXPECT_FALSE(shortCursor);
  EXPECT_NE(out.find("'crsr' 129"), std::string::npos) << out;
  EXPECT_NE(out.find("'CURS' 131"), std::string::npos) << out;
  // A good resource must load without a report, so its id may not appear in the output.
  EXPECT_EQ(out.find("128"), std::string::npos) << out;
  DisposeColorCursor(ok);
  CloseResFile(file);
}

TEST(ColorCursorResample, KeepsSourcePixelsAtScaleOneAndSizesByScale) {
  Described c(CrsrFixture());
  ASSERT_NE(c.cursor, nullptr);
  std::vector<uint8_t> image(16 * 16 * 4), mask(16 * 16);
  // At size 16 and scale 1 each target pixel matches one source pixel, so exact colours can be
  // expected. The image takes four bytes a pixel and the mask one.
  ResampleColorCursor(&c.d, 16, 1.0f, image.data(), mask.data());
  // Row 1 is red (index 1) in the masked half; the unmasked half is transparent.
  const uint8_t* p = &image[(1 * 16 + 2) * 4];
  // The bytes run blue, green, red, so full red is 255 in the third.
  EXPECT_EQ(p[2], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(mask[1 * 16 + 2], 255);
  // Column 12 is outside the fixture's mask, which covers columns 0 to 7.
  EXPECT_EQ(mask[1 * 16 + 12], 0);
  // Row 3 has index 3, the black entry. The sum is zero only if all three bytes are.
  const uint8_t* black = &image[(3 * 16 + 0) * 4];
  EXPECT_EQ(black[0] + black[1] + black[2], 0);

  struct {
    float window, cursor;
    // The expected size is 16 times both scales, such as 16 x 1.5 = 24, but the extreme scales
    // give 8 instead of 4 and 32 instead of 48.
    int32_t n;
  } sizes[] = {{1, 1, 16}, {2, 1, 32}, {0.25f, 1, 8}, {3, 1, 32}, {1, 1.5f, 24}};
  for (auto s : sizes) EXPECT_EQ(ColorCursorSize(s.window, s.cursor), s.n) << s.window << " " << s.cursor;
}

TEST(BitmapCursorFallback, KeepsABlackAndWhitePictureInTwoColours) {
  // 4 x 2: black, white, black, (unmasked grey) / white, black, white, black.
  const uint8_t px[8][4] = {{0, 0, 0, 0},       {255, 255, 255, 0}, {0, 0, 0, 0},       {128, 128, 128, 0},
                            {255, 255, 255, 0}, {0, 0, 0, 0},       {255, 255, 255, 0}, {0, 0, 0, 0}};
  const uint8_t mask[8] = {1, 1, 1, 0, 1, 1, 1, 1};
  BitmapCursorPlanes planes;
  BuildBitmapCursorPlanes(&px[0][0], mask, 4, 2, &planes);
  // One byte a row, with the leftmost pixel in the lowest bit. Row 0 is masked at x 0, 1 and 2,
  // giving 0x07; row 1 is masked throughout, giving 0x0F.
  EXPECT_EQ(planes.mask, (std::vector<uint8_t>{0x07, 0x0F}));
  // A set bit marks a black pixel: x 0 and 2 in row 0 give 0x05, x 1 and 3 in row 1 give 0x0A.
  EXPECT_EQ(planes.source, (std::vector<uint8_t>{0x05, 0x0A}));
  // The grey pixel lies outside the mask and must not tint either colour, so these stay pure black
  // and pure white.
  EXPECT_EQ(planes.foreground[0] + planes.foreground[1] + planes.foreground[2], 0);
  EXPECT_EQ(planes.background[0] + planes.background[1] + planes.background[2], 3 * 255);
}

// A 32-bit port with an alpha channel whose pixels follow a pattern.
PortRecord* PatternPort(int16_t w, int16_t h, bool translucent) {
  PortRecord* port = NewOffscreenPort(w, h, 32, 1);
  EnableAlphaChannel(port);
  UpdateGWorld(port);
  int32_t rowBytes = 0;
  // Asked for after UpdateGWorld, so that the address and row length are those of the updated
  // port.
  auto* p = reinterpret_cast<uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = p + y * rowBytes + x * 4;
      // The casts keep the low byte, so wide ports repeat values: x = 13 gives 260, stored as 4.
      q[0] = static_cast<uint8_t>(x * 20), q[1] = static_cast<uint8_t>(y * 30);
      // In the 7-pixel port the translucent alpha runs from 40 to 46, so a lost or shifted alpha
      // column shows up in the comparison.
      q[2] = static_cast<uint8_t>(x + y), q[3] = translucent ? static_cast<uint8_t>(40 + x) : 255;
    }
  return port;
}

// Copies only the w x 4 used bytes of each row, so two ports can be compared even if their row
// padding differs.
std::vector<uint8_t> Pixels(PortRecord* port) {
  int32_t rowBytes = 0, w = 0, h = 0;
  auto* p = reinterpret_cast<uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
  GetPortStoreExtent(port, &w, &h);
  std::vector<uint8_t> out;
  for (int y = 0; y < h; ++y) out.insert(out.end(), p + y * rowBytes, p + y * rowBytes + w * 4);
  return out;
}

class PortImages : public ::testing::Test {
 protected:
  // gtest calls this once before the first test of the suite, while each test gets its own folder.
  static void SetUpTestSuite() { drawingtest::StartGraphics(); }
  testsupport::TempFolder folder;
};

TEST_F(PortImages, SavedAndLoadedBackKeepsPixelsInEveryLosslessFormat) {
  // BMP files are 24-bit: opaque ports only.
  const struct {
    bool translucent;
    std::vector<const char*> formats;
  } cases[] = {{true, {"png", "tga"}}, {false, {"png", "bmp", "tga"}}};
  for (const auto& [translucent, formats] : cases) {
    for (const char* format : formats) {
      PortRecord* port = PatternPort(7, 5, translucent);
      std::string path = folder.File(std::string("out.") + format);
      FILE* f = fopen(path.c_str(), "wb");
      ASSERT_EQ(SavePortImageToFile(format, port, 72, f, 2), 1) << format;
      // Closing flushes the buffered bytes, so this has to come before the file is read back.
      fclose(f);
      Handle bytes = ReadFileToHandle(path.c_str());
      PortRecord* back = PortFromImageData(bytes);
      ASSERT_NE(back, nullptr) << format;
      EXPECT_EQ(back->portRect.right, 7);
      EXPECT_EQ(back->portRect.bottom, 5);
      // Compares all four bytes of each pixel, alpha included.
      EXPECT_EQ(Pixels(back), Pixels(port)) << format << " translucent " << translucent;
      // The opaque port had an alpha channel too, filled with 255, yet the port read back has
      // none: only the translucent image brings one.
      EXPECT_EQ(HasAlphaChannel(back), translucent ? 1 : 0) << format;
      DisposePort(back);
      DisposePort(port);
      IxelDisposeHandle(bytes);
    }
  }
  PortRecord* port = PatternPort(2, 2, false);
  FILE* f = fopen(folder.File("x.gif").c_str(), "wb");
  // A format that cannot be written gives 0, and the file still has to be closed by the caller.
  EXPECT_EQ(SavePortImageToFile("gif", port, 72, f, 2), 0);
  fclose(f);
  DisposePort(port);
}

TEST_F(PortImages, PortWithoutAlphaIsSavedOpaque) {
  // The pattern writes alpha 40 to 42, values that must not reach the file once the channel is
  // disabled.
  PortRecord* port = PatternPort(3, 3, true);
  DisableAlphaChannel(port);
  std::string path = folder.File("opaque.png");
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_EQ(SavePortImageToFile("png", port, 72, f, 2), 1);
  fclose(f);
  Handle bytes = ReadFileToHandle(path.c_str());
  int32_t w = 0, h = 0;
  // Decodes the file directly, so the alpha values seen are those in the PNG and not those of a
  // port. The result is released with free.
  uint8_t* rgba = DecodeImageFile(*bytes, static_cast<size_t>(IxelGetHandleSize(bytes)), "png", &w, &h);
  ASSERT_NE(rgba, nullptr);
  for (int i = 0; i < w * h; ++i) EXPECT_EQ(rgba[i * 4 + 3], 255);
  free(rgba);
  IxelDisposeHandle(bytes);
  DisposePort(port);
}

TEST_F(PortImages, LoadsFittedIntoARectangle) {
  Rect fitted{};
  Rect square{0, 0, 100, 100};
  // The width decides: 200 to 100 halves the image to 100 x 50, and the 50 rows left over are
  // split into 25 above and 25 below.
  FitImageRect(200, 100, &square, &fitted);
  EXPECT_EQ(fitted.top, 25);
  EXPECT_EQ(fitted.left, 0);
  EXPECT_EQ(fitted.bottom, 75);
  EXPECT_EQ(fitted.right, 100);

  PortRecord* port = PatternPort(20, 10, false);
  // The extension is in capitals here, and the loader has to accept it.
  std::string path = folder.File("wide.PNG");
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_EQ(SavePortImageToFile("png", port, 72, f, 2), 1);
  fclose(f);
  DisposePort(port);
  // 20 x 10 fitted into 10 x 10 gives 10 x 5, and the port takes the fitted size, not that of the
  // target.
  Rect target{0, 0, 10, 10};
  PortRecord* loaded = LoadImageFileToOffscreen(path.c_str(), &target, true);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->portRect.right - loaded->portRect.left, 10);
  EXPECT_EQ(loaded->portRect.bottom - loaded->portRect.top, 5);
  DisposePort(loaded);
  EXPECT_EQ(LoadImageFileToOffscreen(folder.File("missing.png").c_str(), &target, true), nullptr);
}

// A PNG file of width x height pixels of one colour (red, green, blue, alpha).
std::string WriteSolidPng(const testsupport::TempFolder& folder, const char* name, int32_t width,
                          int32_t height, const uint8_t rgba[4]) {
  // The cast comes first, so the whole product is computed as size_t.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgba[i % 4];
  std::string path = folder.File(name);
  testsupport::WriteFile(path, drawingtest::EncodePng(pixels, width, height));
  return path;
}

TEST_F(PortImages, ThumbnailFitsTheImageIntoATransparentCell) {
  const uint8_t red[4] = {255, 0, 0, 255};
  std::string path = WriteSolidPng(folder, "red.png", 64, 32, red);
  Rect cell{10, 20, 138, 148};  // 128 x 128 anywhere
  // PixelBytes32 gives blue, green, red, alpha, while the array for the PNG is in red, green,
  // blue, alpha order.
  const std::vector<int> kRed{0, 0, 255, 255}, kClear{0, 0, 0, 0};
  const struct {
    Boolean centre;
    // 64 x 32 is enlarged to 128 x 64, which leaves 64 of the 128 rows empty: 32 above the image
    // when centred, none otherwise.
    int32_t firstRow;  // the image covers rows firstRow to firstRow + 63
  } cases[] = {{true, 32}, {false, 0}};
  for (const auto& c : cases) {
    PortRecord* thumb = LoadImageThumbnail(path.c_str(), &cell, c.centre);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->portRect.right - thumb->portRect.left, 128);
    EXPECT_EQ(thumb->portRect.bottom - thumb->portRect.top, 128);
    EXPECT_TRUE(HasAlphaChannel(thumb));
    EXPECT_EQ(PixelBytes32(thumb, 0, c.firstRow), kRed) << c.centre;
    EXPECT_EQ(PixelBytes32(thumb, 127, c.firstRow + 63), kRed) << c.centre;
    // The first row below the image must already be clear, which catches an image one row too
    // tall.
    EXPECT_EQ(PixelBytes32(thumb, 64, c.firstRow + 64), kClear) << c.centre;
    // Without centring the image starts at row 0 and there is no row above it to check.
    if (c.firstRow > 0) {
      EXPECT_EQ(PixelBytes32(thumb, 64, c.firstRow - 1), kClear);
    }
    DisposePort(thumb);
  }
}

TEST_F(PortImages, ThumbnailRefusesWhatItMustNotOpenOrDecode) {
  const uint8_t red[4] = {255, 0, 0, 255};
  Rect cell{0, 0, 64, 64};
  // The content is a valid PNG, so only the name can be the reason for refusing it.
  WriteSolidPng(folder, "red.txt", 4, 4, red);
  std::string fifo = folder.File("pipe.png");
  // Opening a pipe for reading normally waits for a writer, so a loader that tried it would hang
  // the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A PNG header declaring 60000 x 60000 pixels.
  std::string huge = WriteSolidPng(folder, "huge.png", 4, 4, red);
  {
    FILE* f = fopen(huge.c_str(), "r+b");
    const uint8_t side[4] = {0x00, 0x00, 0xEA, 0x60};
    // Width and height follow the 8-byte signature, the chunk length and the chunk type, hence 16.
    // Both are big-endian: 0x0000EA60 is 60000.
    fseek(f, 16, SEEK_SET);
    fwrite(side, 1, 4, f);
    fwrite(side, 1, 4, f);
    fclose(f);
  }
  // A valid PNG padded past the size limit.
  std::string large = WriteSolidPng(folder, "large.png", 4, 4, red);
  // truncate lengthens the file with zero bytes, here to one byte over the limit.
  ASSERT_EQ(truncate(large.c_str(), kThumbnailMaxFileBytes + 1), 0);
  std::string folderPng = folder.MakeFolder("dir.png");
  for (const std::string& path : {folder.File("red.txt"), fifo, huge, large, folderPng,
                                  folder.File("missing.png")}) {
    EXPECT_EQ(LoadImageThumbnail(path.c_str(), &cell, true), nullptr) << path;
  }
  // Right at the limit the padded file still decodes.
  ASSERT_EQ(truncate(large.c_str(), kThumbnailMaxFileBytes), 0);
  PortRecord* thumb = LoadImageThumbnail(large.c_str(), &cell, true);
  EXPECT_NE(thumb, nullptr);
  if (thumb) DisposePort(thumb);
}

TEST_F(PortImages, ImageCursorFileNameGivesTheHotSpot) {
  PortRecord* port = PatternPort(16, 16, true);
  // The numbers in the name are the horizontal and then the vertical hot spot. The file is found
  // below by asking for base.png.
  FILE* f = fopen(folder.File("base(3,5).png").c_str(), "wb");
  ASSERT_EQ(SavePortImageToFile("png", port, 72, f, 2), 1);
  fclose(f);
  DisposePort(port);
  FILE* tiny = fopen(folder.File("base.png").c_str(), "wb");  // 10 bytes or less: skipped
  fputs("tiny", tiny);
  fclose(tiny);

  PortRecord* loaded = nullptr;
  // Starts at -1 so that the values checked later must have been written by the call.
  Point hot{-1, -1};
  ASSERT_TRUE(LoadImageCursorFile(folder.File("base.png").c_str(), &loaded, &hot));
  EXPECT_EQ(hot.h, 3);
  EXPECT_EQ(hot.v, 5);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->scale, 1);
  DisposePort(loaded);
  EXPECT_FALSE(LoadImageCursorFile(folder.File("other.png").c_str(), &loaded, &hot));
  // loaded still pointed to the disposed port, so a failed call has to reset it to null.
  EXPECT_EQ(loaded, nullptr);

  // A file of the very name asked for is taken before any name with a hot spot.
  port = PatternPort(16, 16, true);
  f = fopen(folder.File("plain.png").c_str(), "wb");
  ASSERT_EQ(SavePortImageToFile("png", port, 72, f, 2), 1);
  fclose(f);
  f = fopen(folder.File("plain(7,7).png").c_str(), "wb");
  ASSERT_EQ(SavePortImageToFile("png", port, 72, f, 2), 1);
  fclose(f);
  DisposePort(port);
  ASSERT_TRUE(LoadImageCursorFile(folder.File("plain.png").c_str(), &loaded, &hot));
  // The hot spot is 0, 0 because the plain name carries none; 7, 7 would mean the other file was
  // taken.
  EXPECT_EQ(hot.h, 0);
  EXPECT_EQ(hot.v, 0);
  DisposePort(loaded);
}

// A tiny file cannot make a huge cursor: images beyond the cursor maximum are drawn or
// scaled to fit it, and a small PNG asking for a huge image is refused before decoding.
TEST_F(PortImages, ImageCursorsStayWithinTheirMaximum) {
  PortRecord* port = PatternPort(600, 300, true);
  FILE* f = fopen(folder.File("wide(1,2).png").c_str(), "wb");
  ASSERT_EQ(SavePortImageToFile("png", port, 72, f, 2), 1);
  fclose(f);
  DisposePort(port);
  // A picture whose frame is 20000 x 10000, with only its end opcode.
  std::vector<uint8_t> pict = {0, 0, 0, 0, 0, 0, 0x27, 0x10, 0x4E, 0x20, 0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00};
  // The last opcode above is the picture header, which carries 24 bytes of data; the opcode 0x00FF
  // after them ends the picture.
  pict.resize(pict.size() + 24, 0);
  pict.push_back(0x00);
  pict.push_back(0xFF);
  f = fopen(folder.File("big(4,4).pict").c_str(), "wb");
  fwrite(pict.data(), 1, pict.size(), f);
  fclose(f);
  struct Case {
    const char* name;
    // Both sources are twice as wide as high, so a longer side of 256 gives a height of 128: 600 x
    // 300 shrinks by 256 / 600.
    int width, height;
  } cases[] = {{"wide.png", 256, 128}, {"big.pict", 256, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PortRecord* loaded = nullptr;
    Point hot{-1, -1};
    ASSERT_TRUE(LoadImageCursorFile(folder.File(c.name).c_str(), &loaded, &hot));
    ASSERT_NE(loaded, nullptr);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(GetPortStoreExtent(loaded, &w, &h));
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(loaded->scale, 16);
    DisposePort(loaded);
  }

  // 4096 x 4096 RGBA of 16 bits whose image data is 11 bytes.
  const uint8_t png[] = {0x89, 'P',  'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A, 0,    0,    0,    13,   'I',  'H',
                         'D',  'R',  0,    0,    0x10, 0,    0,    0,    0x10, 0,    16,   6,    0,    0,
                         0,    0,    0,    0,    0,    0,    0,    0,    11,   'I',  'D',  'A',  'T',  0x78,
                         0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0,    0,    0,    0,    0,    0,
                         0,    0,    0,    'I',  'E',  'N',  'D',  0,    0,    0,    0};
  // Decoded in full, 4096 x 4096 pixels of 8 bytes would need 128 MiB. The -1 shows that the
  // refusal itself sets the width to 0.
  int32_t w = -1, h = -1;
  EXPECT_EQ(DecodeImageFile(png, sizeof png, "png", &w, &h), nullptr);
  EXPECT_EQ(w, 0);
}

namespace {

// length is written as given and need not match data, which lets a test make a chunk that lies
// about its size.
void PutChunk(std::vector<uint8_t>* png, const char* type, const std::vector<uint8_t>& data, uint32_t length) {
  for (int k = 3; k >= 0; --k) png->push_back(static_cast<uint8_t>(length >> (8 * k)));
  const size_t start = png->size();
  png->insert(png->end(), type, type + 4);
  png->insert(png->end(), data.begin(), data.end());
  // A PNG checksum covers the type and the data but not the length, so it stays right for the
  // bytes written even when the length is false.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, png->data() + start, static_cast<uInt>(png->size() - start)));
  for (int k = 3; k >= 0; --k) png->push_back(static_cast<uint8_t>(crc >> (8 * k)));
}

// A 3 x 1 RGBA PNG whose image data is the zlib stream of raw; its IDAT length field says
// idatLength (the true length when 0).
std::vector<uint8_t> SmallPng(const std::vector<uint8_t>& raw, uint32_t idatLength = 0) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Width 3, height 1, 8 bits a channel, colour type 6 for RGBA; the three zeros choose the
  // standard compression, standard filtering and no interlacing.
  PutChunk(&png, "IHDR", {0, 0, 0, 3, 0, 0, 0, 1, 8, 6, 0, 0, 0}, 13);
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> idat(length);
  // compress2 replaces length, at first the worst case, with the size used, and the buffer is then
  // cut to it. ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(compress2(idat.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
  idat.resize(length);
  PutChunk(&png, "IDAT", idat, idatLength != 0 ? idatLength : static_cast<uint32_t>(idat.size()));
  PutChunk(&png, "IEND", {}, 0);
  return png;
}

}  // namespace

// A small image takes no more memory than its size needs: data that would take more is
// refused within the budget, whatever its header or its chunks claim.
TEST(ImageDecode, SmallImagesStayWithinTheirBudget) {
  // The leading 0 is the row's filter type, meaning none; the 12 bytes after it are the three
  // pixels. The comparison below therefore starts at the second byte.
  const std::vector<uint8_t> row = {0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128};
  const std::vector<uint8_t> good = SmallPng(row);
  int32_t w = 0, h = 0;
  uint8_t* rgba = DecodeImageFile(good.data(), good.size(), "png", &w, &h);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 12), std::vector<uint8_t>(row.begin() + 1, row.end()));
  free(rgba);
  // The peak is that of the latest decode, so it has to be read before the next one.
  EXPECT_LT(LastImageDecodePeak(), size_t{1} << 20);

  struct Case {
    const char* name;
    std::vector<uint8_t> png;
  } cases[] = {
      {"an IDAT that claims 1.5 GiB", SmallPng(row, 0x60000000u)},
      {"image data inflating to 64 MiB", SmallPng(std::vector<uint8_t>(size_t{64} << 20, 0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w = h = -1;
    EXPECT_EQ(DecodeImageFile(c.png.data(), c.png.size(), "png", &w, &h), nullptr);
    EXPECT_EQ(w, 0);
    // The allowance is the file size plus 9 MiB, far below the 64 MiB or 1.5 GiB the two cases
    // would claim.
    EXPECT_LE(LastImageDecodePeak(), c.png.size() + (size_t{9} << 20));
  }
}

TEST(FrameCursor, EdgeShapesAndHideNesting) {
  // The index is a set of four edge bits. The single bits 1, 2, 4 and 8 give 14 to 17, and the
  // neighbouring pairs 3, 6, 12 and 9 give 18 to 21. Opposite pairs such as 5 and sets of three
  // give 13.
  const int16_t shapes[] = {0, 14, 15, 18, 16, 13, 19, 13, 17, 21, 13, 13, 20, 13, 13};
  for (int16_t edges = 0; edges < 15; ++edges)
    EXPECT_EQ(FrameEdgeCursorShape(edges), shapes[edges]) << edges;
  // HideCursor returns the new level, so 1 here requires that the level was 0 before; the calls
  // below bring it back to 0.
  EXPECT_EQ(HideCursor(), 1);
  EXPECT_EQ(HideCursor(), 2);
  ShowCursor();
  EXPECT_EQ(GetCursorHideLevel(), 1);
  ShowCursor();
  ShowCursor();  // unmatched: nothing
  // The third ShowCursor must not take the level below 0, or a later HideCursor would not reach 1.
  EXPECT_EQ(GetCursorHideLevel(), 0);
}

}  // namespace
