// The image file front end and its write targets: file layouts by their bytes, JPEG files
// read by djpeg, fixtures made by ImageMagick and cjpeg decoded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/images/IxelImageCodec.h"

namespace {

using testsupport::Bytes;

// Holds a buffer whose ownership has passed to the test: the destructor frees it with free(), so
// an ASSERT that leaves the test early leaks nothing. The default null pointer is fine there, as
// free(nullptr) does nothing. Don't copy an Owned, or two destructors would free the same bytes.
struct Owned {
  uint8_t* bytes = nullptr;
  int32_t length = 0;
  ~Owned() { free(bytes); }
  Bytes Copy() const { return bytes ? Bytes(bytes, bytes + length) : Bytes{}; }
};

// Pixel i gets red 7i, green 255 - 3i and blue 11i + 40, cut to a byte. The pictures here have at
// most 15 pixels, so nothing wraps (pixel 14 is 98, 213, 194) and all pixels differ. Swapped
// channels or rows in the wrong order therefore show up in a comparison.
Bytes Rgba(int w, int h, uint8_t alpha = 255) {
  Bytes px(static_cast<size_t>(w) * h * 4);
  for (int i = 0; i < w * h; ++i) {
    px[4 * i] = static_cast<uint8_t>(i * 7);
    px[4 * i + 1] = static_cast<uint8_t>(255 - i * 3);
    px[4 * i + 2] = static_cast<uint8_t>(i * 11 + 40);
    px[4 * i + 3] = alpha;
  }
  return px;
}

// The bytes are widened to uint32_t before the shift, since a byte of 128 or more shifted by 24
// would not fit an int. The caller must make sure that at + 3 lies inside b.
uint32_t LE32(const Bytes& b, size_t at) {
  return b[at] | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

// A fixture made by a program: the file's bytes, empty (and a failure) when it failed.
Bytes MadeBy(const testsupport::TempFolder& dir, std::vector<std::string> args, const std::string& out) {
  // EXPECT and not ASSERT, because a googletest ASSERT can't be used in a function that returns a
  // value. What the program wrote to err.txt becomes the failure message.
  EXPECT_EQ(testsupport::RunProgram(std::move(args), "", dir.File("err.txt")), 0)
      << testsupport::ReadFileText(dir.File("err.txt"));
  return testsupport::ReadFile(out);
}

TEST(ImageFiles, KindsAreComparedExactly) {
  const Bytes px = Rgba(3, 2);
  // Near misses in case, spelling and a trailing blank are refused as firmly as an empty kind;
  // "gif" has no encoder.
  for (const char* kind : {"PNG", "jpeg", "", "bmp ", "gif"}) {
    // Starts at a value no refused call may leave behind, so the 0 below must have been written by
    // the call.
    int32_t n = 99;
    EXPECT_EQ(EncodeImageBuffer(px.data(), 3, 2, kind, 50, &n), nullptr) << kind;
    EXPECT_EQ(n, 0);
  }
  for (const char* kind : {"png", "bmp", "tga", "jpg"}) {
    Owned f;
    f.bytes = EncodeImageBuffer(px.data(), 3, 2, kind, 50, &f.length);
    ASSERT_NE(f.bytes, nullptr) << kind;
    int32_t w = 0, h = 0;
    // The size outputs serve as the check here: they stay 0 if decoding fails, and free() accepts
    // the null that would come back.
    uint8_t* back = DecodeImageBuffer(f.bytes, f.length, kind, &w, &h);
    EXPECT_EQ(w, 3) << kind;
    EXPECT_EQ(h, 2) << kind;
    free(back);
  }
}

TEST(ImageFiles, BmpIsTwentyFourBitsOverMagenta) {
  // The colour under a zero alpha must vanish completely, so none of 10, 20, 30 may appear in the
  // file.
  const Bytes clear{10, 20, 30, 0};
  Owned f;
  f.bytes = EncodeImageBuffer(clear.data(), 1, 1, "bmp", 0, &f.length);
  const Bytes bmp = f.Copy();
  // 14 bytes of file header, 40 of information header and one row: 3 bytes of pixel padded to a
  // multiple of 4.
  ASSERT_EQ(bmp.size(), 58u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(LE32(bmp, 2), 58u);
  EXPECT_EQ(LE32(bmp, 14), 40u);                    // information header
  EXPECT_EQ(bmp[28], 24);                            // bits a pixel
  EXPECT_EQ(LE32(bmp, 30), 0u);                      // no compression
  EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.end()), (Bytes{255, 0, 255, 0}));  // B, G, R, padding
  // Half-transparent red blends toward magenta; the rows go bottom first.
  const Bytes two{255, 0, 0, 128, 0, 0, 255, 255};
  Owned g;
  g.bytes = EncodeImageBuffer(two.data(), 1, 2, "bmp", 0, &g.length);
  const Bytes b2 = g.Copy();
  ASSERT_EQ(b2.size(), 54u + 8);
  // The lower picture row is stored first, at offset 54, and in the order blue, green, red, so
  // pure blue reads 255, 0, 0.
  EXPECT_EQ(Bytes(b2.begin() + 54, b2.begin() + 57), (Bytes{255, 0, 0}));  // bottom row: blue
  // The upper row starts at 54 + 4 = 58. Its red has alpha 128, so magenta contributes 127 of 255:
  // blue is 0 x 128/255 + 255 x 127/255 = 127, while red is 255 on both sides and stays 255.
  EXPECT_EQ(b2[58], 127);                                                  // blue of the blend
  EXPECT_EQ(b2[60], 255);                                                  // red of the blend
}

TEST(ImageFiles, TgaKeepsAlphaUncompressed) {
  const Bytes px = Rgba(5, 3, 77);
  Owned f;
  f.bytes = EncodeImageBuffer(px.data(), 5, 3, "tga", 0, &f.length);
  const Bytes tga = f.Copy();
  // An 18-byte header and 4 bytes a pixel: 18 + 60 = 78, with no row padding and no footer.
  ASSERT_EQ(tga.size(), 18u + 5 * 3 * 4);
  EXPECT_EQ(tga[0], 0);  // no identification field
  EXPECT_EQ(tga[1], 0);  // no colour map
  EXPECT_EQ(tga[2], 2);  // uncompressed true colour
  // Width and height are 16-bit little-endian fields at offsets 12 and 14.
  EXPECT_EQ(tga[12] | tga[13] << 8, 5);
  EXPECT_EQ(tga[14] | tga[15] << 8, 3);
  EXPECT_EQ(tga[16], 32);
  // The descriptor's low four bits give 8 bits of alpha; its origin bits are clear, which means
  // the rows run from the bottom up.
  EXPECT_EQ(tga[17], 8);
  // The last row first, as blue, green, red, alpha.
  const size_t last = 2 * 5 * 4;
  // last is the byte offset of the first pixel in row 2, that is pixel 10: red 70, green 225, blue
  // 150. The file must therefore open its pixel data with 150, 225, 70, 77.
  EXPECT_EQ(Bytes(tga.begin() + 18, tga.begin() + 22), (Bytes{px[last + 2], px[last + 1], px[last], 77}));
  int32_t w = 0, h = 0;
  uint8_t* back = DecodeImageBuffer(tga.data(), static_cast<int32_t>(tga.size()), "tga", &w, &h);
  ASSERT_NE(back, nullptr);
  // The alpha of 77 and the row order both have to survive the round trip; TGA is lossless, so the
  // comparison is exact.
  EXPECT_EQ(Bytes(back, back + px.size()), px);
  free(back);
}

// The front end's buffer is at least one MCU row's worth, so small pictures encode too.
TEST(ImageFiles, JpegOfEverySizeDecodesInDjpeg) {
  testsupport::TempFolder dir;
  // 1x1 and 2x3 are smaller than one 8x8 block, and 25x25 and 90x100 are no multiple of 8 in
  // either direction, so all four need edge blocks filled out.
  for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{25, 25}, std::pair{90, 100}}) {
    // Filling with 255 sets the alpha, as the loop below writes the other three channels only.
    Bytes px(static_cast<size_t>(w) * h * 4, 255);
    for (int i = 0; i < w * h; ++i) px[4 * i] = 30, px[4 * i + 1] = 120, px[4 * i + 2] = 200;
    Owned f;
    f.bytes = EncodeImageBuffer(px.data(), w, h, "jpg", 90, &f.length);
    ASSERT_NE(f.bytes, nullptr) << w << "x" << h;
    const std::string in = dir.File("p.jpg"), out = dir.File("p.ppm");
    testsupport::WriteFile(in, f.bytes, static_cast<size_t>(f.length));
    ASSERT_EQ(testsupport::RunProgram({"djpeg", "-outfile", out, in}), 0);
    const std::string ppm = testsupport::ReadFileText(out);
    const std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    // Checking the whole PPM header also proves that the pixels start right after it, where rgb
    // points.
    ASSERT_EQ(ppm.substr(0, head.size()), head);
    const auto* rgb = reinterpret_cast<const uint8_t*>(ppm.data() + head.size());
    // One flat colour keeps JPEG's loss small, so the first pixel is enough, within 6 levels a
    // channel.
    EXPECT_NEAR(rgb[0], 30, 6);
    EXPECT_NEAR(rgb[1], 120, 6);
    EXPECT_NEAR(rgb[2], 200, 6);
  }
}

TEST(ImageFiles, DecodingTakesTheKindFromTheBytesButRefusesGif) {
  testsupport::TempFolder dir;
  const std::string gif = dir.File("a.gif"), jpg = dir.File("a.jpg"), ppm = dir.File("a.ppm");
  const Bytes gifBytes = MadeBy(dir, {"convert", "-size", "6x4", "xc:#FF0000", gif}, gif);
  ASSERT_FALSE(gifBytes.empty());
  const int32_t n = static_cast<int32_t>(gifBytes.size());
  // Nonzero at first, so that the refusal has to reset both sizes itself.
  int32_t w = 9, h = 9;
  // The same bytes decode in the loop below; naming the kind "gif" is what gets them refused.
  EXPECT_EQ(DecodeImageBuffer(gifBytes.data(), n, "gif", &w, &h), nullptr);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // The cast gives both entries the type const char*; a bare nullptr beside a string literal would
  // leave the list's element type undeducible.
  for (const char* kind : {"", static_cast<const char*>(nullptr)}) {
    uint8_t* px = DecodeImageBuffer(gifBytes.data(), n, kind, &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(Bytes(px, px + 4), (Bytes{255, 0, 0, 255}));
    free(px);
  }
  // A cjpeg file under the kind "png" still decodes: the bytes decide.
  testsupport::WriteFileText(ppm, std::string("P6\n2 2\n255\n") + std::string(12, '\x80'));
  // The PPM body is twelve 0x80 bytes, four mid-grey pixels, which JPEG keeps to within a few
  // levels.
  const Bytes jpgBytes = MadeBy(dir, {"cjpeg", "-quality", "95", "-outfile", jpg, ppm}, jpg);
  uint8_t* px = DecodeImageBuffer(jpgBytes.data(), static_cast<int32_t>(jpgBytes.size()), "png", &w, &h);
  ASSERT_NE(px, nullptr);
  EXPECT_NEAR(px[0], 128, 3);
  // JPEG carries no alpha, so the decoder has to supply 255.
  EXPECT_EQ(px[3], 255);
  free(px);
  const uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // With no kind given and no known signature there is nothing to decode; a length of 0 must be
  // refused as well.
  EXPECT_EQ(DecodeImageBuffer(junk, 8, "", &w, &h), nullptr);
  EXPECT_EQ(DecodeImageBuffer(junk, 0, "", &w, &h), nullptr);
}

TEST(ImageFiles, GreyPngsWidenToRgba) {
  // One component is grey alone and two are grey with alpha. The expected pixels repeat the grey
  // in red, green and blue and take alpha from the second sample, or 255 without one: {9, 30}
  // becomes 9, 9, 9, 30.
  struct Case {
    int components;
    Bytes samples;
    Bytes rgba;
  };
  const Case cases[] = {{1, {9, 200}, {9, 9, 9, 255, 200, 200, 200, 255}},
                        {2, {9, 30, 200, 0}, {9, 9, 9, 30, 200, 200, 200, 0}}};
  for (const Case& c : cases) {
    // The name "GrStream7" sends the file to memory slot 7, from which it is taken below. The last
    // argument is the row length in bytes, two pixels of c.components samples.
    ASSERT_EQ(WritePNGToTarget("GrStream7", 2, 1, c.components, c.samples.data(), 2 * c.components), 1);
    Owned f;
    f.bytes = TakeGrStreamSlot(7, &f.length);
    ASSERT_NE(f.bytes, nullptr);
    int32_t w = 0, h = 0;
    uint8_t* px = DecodeImageBuffer(f.bytes, f.length, nullptr, &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(Bytes(px, px + 8), c.rgba) << c.components;
    free(px);
  }
}

TEST(ImageFiles, SlotsHandTheirBuffersToOneTaker) {
  const Bytes a = Rgba(2, 2), b = Rgba(4, 1);
  Owned first, second;
  first.bytes = EncodeImageBuffer(a.data(), 2, 2, "bmp", 0, &first.length);
  // Taken before the second encoding, so that the comparison below can tell whether the first
  // buffer was written again.
  const Bytes firstCopy = first.Copy();
  second.bytes = EncodeImageBuffer(b.data(), 4, 1, "bmp", 0, &second.length);
  ASSERT_NE(first.bytes, nullptr);
  ASSERT_NE(second.bytes, nullptr);
  EXPECT_NE(second.bytes, first.bytes);
  EXPECT_EQ(first.Copy(), firstCopy);  // the second encoding left the first alone
  int32_t length = 5;
  EXPECT_EQ(TakeGrStreamSlot(1, &length), nullptr);  // already taken
  EXPECT_EQ(length, 0);
  // Slot numbers end at 255, the same limit OpenWriteTarget applies to names further down.
  EXPECT_EQ(TakeGrStreamSlot(256, &length), nullptr);
}

TEST(ImageFiles, MemoryStreamsGrowInBlocks) {
  WriteTarget* t = OpenWriteTarget("GrStream3");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->memory);
  EXPECT_EQ(t->capacity, 65536);
  std::vector<uint8_t> bytes(70000, 0xAB);
  // A result of 0 means success here, not a count of bytes written.
  EXPECT_EQ(WriteTargetBytes(t, bytes.data(), 40000), 0u);
  const uint8_t rgb[3] = {1, 2, 3};
  WriteTargetRGB(t, rgb);
  // 40000 + 3 + 29997 = 70000 bytes, which passes the first block of 65536 and needs a second: 2 x
  // 65536 = 131072. The RGB triple between the two runs of 0xAB lands at offsets 40000 to 40002
  // and shows that growing kept the earlier bytes in place.
  WriteTargetBytes(t, bytes.data(), 29997);
  EXPECT_EQ(t->length, 70000);
  EXPECT_EQ(t->capacity, 131072);
  // The target is finished with before its slot is taken; t isn't used after this.
  CloseWriteTarget(t);
  Owned f;
  f.bytes = TakeGrStreamSlot(3, &f.length);
  ASSERT_EQ(f.length, 70000);
  EXPECT_EQ(Bytes(f.bytes + 40000, f.bytes + 40003), (Bytes{1, 2, 3}));
  // A slot name needs a number from 0 to 255 after the prefix: missing, too large, negative and
  // non-numeric ones give no target, and don't fall back to a file of that name.
  for (const char* bad : {"GrStream", "GrStream256", "GrStream-1", "GrStreamX"}) EXPECT_EQ(OpenWriteTarget(bad), nullptr) << bad;
}

TEST(ImageFiles, OtherNamesAreFiles) {
  testsupport::TempFolder dir;
  const std::string path = dir.File("out.png");
  const Bytes rgb{255, 0, 0, 0, 255, 0};
  // Three components a pixel, red then green, so a row is 6 bytes. A path without the slot prefix
  // is written to disk.
  ASSERT_EQ(WritePNGToTarget(path.c_str(), 2, 1, 3, rgb.data(), 6), 1);
  const Bytes png = testsupport::ReadFile(path);
  ASSERT_GT(png.size(), 8u);
  int32_t w = 0, h = 0;
  uint8_t* px = DecodeImageBuffer(png.data(), static_cast<int32_t>(png.size()), "png", &w, &h);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(Bytes(px, px + 8), (Bytes{255, 0, 0, 255, 0, 255, 0, 255}));
  free(px);
  // The folder doesn't exist and isn't created; the failed open is reported as 0.
  EXPECT_EQ(WritePNGToTarget(dir.File("no/such/dir.png").c_str(), 2, 1, 3, rgb.data(), 6), 0);
}

}  // namespace
