// The toolkit's JPEG encoder: its files are decoded by djpeg, whose pixels are compared with
// the input; headers, quantisers, band feeding, padding and the buffer checks by their bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/images/IxelJpegEncoder.h"

namespace {

using testsupport::Bytes;

// One run of Encode. The file stays empty unless JPEGEncoderFinish reported success, so comparing
// two files also catches a run that failed.
struct Encoded {
  bool ok = false;
  Bytes file;
  std::string output;  // what the encoder printed
};

// A picture of smooth gradients with a soft checker, 3 bytes (or 1) a pixel.
Bytes TestPicture(int w, int h, int channels) {
  Bytes px(static_cast<size_t>(w) * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        // Red leans on the vertical gradient and blue on the horizontal one, so the channels
        // differ. The highest values are 220, 230 and 240 for c = 0, 1 and 2 (blue: 30 + 150 + 40
        // + 20), so the limit of 255 isn't reached. A side of one pixel divides by 1 instead of 0.
        // The checker's squares are 8 pixels wide and coincide with the JPEG blocks.
        const int v = 30 + (x * 150 / (w > 1 ? w - 1 : 1)) * (c + 1) / 3 + (y * 120 / (h > 1 ? h - 1 : 1)) * (3 - c) / 3 +
                      ((x / 8 + y / 8) % 2) * 20;
        px[(static_cast<size_t>(y) * w + x) * channels + c] = static_cast<unsigned char>(v > 255 ? 255 : v);
      }
  return px;
}

// Random bytes: the worst case for the coder's size.
Bytes NoisePicture(int w, int h, int channels) {
  Bytes px(static_cast<size_t>(w) * h * channels);
  // A fixed seed gives the same noise in each run, so the size the encoder needs doesn't vary
  // between runs.
  unsigned state = 12345;
  for (auto& b : px) {
    state = state * 1103515245u + 12345u;
    // Uses bits 16 to 23 because the low bits of such a generator repeat after short periods.
    b = static_cast<unsigned char>(state >> 16);
  }
  return px;
}

// Encodes with the given feeding: band sizes in turn (0 = all the rows at once).
Encoded Encode(const Bytes& px, int w, int h, int quality, bool colour, bool subsample, int capacity,
               const std::vector<int>& bands = {0}, bool pad = true, int rowsFed = -1) {
  Encoded r;
  // Exactly the capacity told to the encoder, with no spare bytes, so a write past the limit is a
  // write past the allocation.
  Bytes buffer(static_cast<size_t>(capacity));
  // Goes in as the capacity and comes out as the number of bytes used, which is what cuts the file
  // out of the buffer below.
  int32_t count = capacity;
  // Starts before the encoder is created, since creation itself can print a refusal.
  testing::internal::CaptureStdout();
  JPEGENC* e = JPEGEncoderCreate(w, h, buffer.data(), &count, quality, colour, subsample);
  if (e) {
    const int channels = colour ? 3 : 1;
    // A negative rowsFed means all h rows; a smaller number leaves rows missing, for the tests of
    // padding.
    const int total = rowsFed < 0 ? h : rowsFed;
    int row = 0;
    for (size_t i = 0; row < total; ++i) {
      // The list of bands is repeated until the rows run out: {7, 3} gives 7, 3, 7, 3 and so on. A
      // band of 0, or one longer than what is left, becomes the remaining rows.
      int n = bands[i % bands.size()];
      if (n == 0 || n > total - row) n = total - row;
      // An encoder that takes fewer rows than offered ends the feeding. JPEGEncoderFinish is still
      // called, and its answer decides whether the file counts.
      if (JPEGEncodeLines(e, px.data() + static_cast<size_t>(row) * w * channels, n, w) != n) break;
      row += n;
    }
    r.ok = JPEGEncoderFinish(e, pad, false);
  }
  fflush(stdout);
  r.output = testing::internal::GetCapturedStdout();
  if (r.ok) r.file.assign(buffer.begin(), buffer.begin() + count);
  return r;
}

// djpeg's pixels of the file (3 bytes a pixel in colour, 1 in grey).
Bytes Djpeg(const testsupport::TempFolder& dir, const Bytes& file, int* w, int* h) {
  const std::string in = dir.File("in.jpg"), out = dir.File("out.pnm");
  testsupport::WriteFile(in, file);
  EXPECT_EQ(testsupport::RunProgram({"djpeg", "-pnm", "-outfile", out, in}, "", dir.File("err.txt")), 0)
      << testsupport::ReadFileText(dir.File("err.txt"));
  // djpeg can decode damaged data and merely warn about it, so its error output has to be empty
  // too.
  EXPECT_EQ(testsupport::ReadFileText(dir.File("err.txt")), "");
  const Bytes pnm = testsupport::ReadFile(out);
  int maxval = 0, consumed = 0;
  char magic[3] = {};
  // %n stores how many characters were read but isn't counted in sscanf's result, so a full header
  // gives 4: the magic, width, height and maxval.
  if (pnm.size() < 10 || sscanf(reinterpret_cast<const char*>(pnm.data()), "%2s %d %d %d%n", magic, w, h, &maxval,
                                &consumed) != 4)
    return {};
  // The one whitespace byte after maxval ends the header; the pixels begin right behind it.
  return Bytes(pnm.begin() + consumed + 1, pnm.end());
}

double MeanAbsDiff(const Bytes& a, const Bytes& b) {
  // Different sizes, or nothing at all, give a huge difference, so that a failed decode can't pass
  // a tolerance check.
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / static_cast<double>(a.size());
}

TEST(JpegEncoder, HeadersHaveTheirFixedLayout) {
  struct Case {
    bool colour, subsample;
    // For colour: 2 (SOI) + 18 (APP0) + 2 x 69 (quantisers) + 19 (SOF0) + 2 x (33 + 183) (Huffman
    // tables) + 14 (SOS) = 623. Grey needs one table of each sort and shorter frame and scan
    // headers: 20 + 69 + 13 + 216 + 10 = 328.
    size_t header;
    // The horizontal factor sits in the high four bits and the vertical in the low four: 0x22 is
    // two by two luminance blocks to one of each chroma, 0x11 is no subsampling.
    uint8_t sampling;
  };
  for (const Case& c : {Case{true, true, 623, 0x22}, Case{true, false, 623, 0x11}, Case{false, false, 328, 0x11}}) {
    Bytes buffer(4096);
    int32_t count = 4096;
    JPEGENC* e = JPEGEncoderCreate(40, 30, buffer.data(), &count, 75, c.colour, c.subsample);
    ASSERT_NE(e, nullptr);
    // Creating the encoder already writes the header, and count then holds its length.
    EXPECT_EQ(static_cast<size_t>(count), c.header);
    EXPECT_EQ(JPEGSpaceLeft(e), 4096 - static_cast<int32_t>(c.header));
    const Bytes head(buffer.begin(), buffer.begin() + count);
    EXPECT_EQ(Bytes(head.begin(), head.begin() + 11), (Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}));
    // SOF0: height then width, then component 1's sampling.
    const size_t sof = c.colour ? 158 : 89;
    // The frame header follows the 20 bytes of SOI and APP0 and the quantisers: 20 + 2 x 69 = 158
    // in colour, 20 + 69 = 89 in grey.
    ASSERT_EQ(head[sof], 0xFF);
    ASSERT_EQ(head[sof + 1], 0xC0);
    // After the marker come two bytes of length and one of precision, so the height is at +5 and
    // the width at +7, high byte first. The component count and the first identifier follow, which
    // puts the sampling byte at +11.
    EXPECT_EQ(head[sof + 5] * 256 + head[sof + 6], 30);
    EXPECT_EQ(head[sof + 7] * 256 + head[sof + 8], 40);
    EXPECT_EQ(head[sof + 11], c.sampling);
    // SOS closes the header: spectral 0..63, approximation 0.
    EXPECT_EQ(Bytes(head.end() - 3, head.end()), (Bytes{0, 63, 0}));
    // No rows were fed, and the result isn't looked at: the call is here to end the encoder.
    JPEGEncoderFinish(e, false, true);
  }
}

TEST(JpegEncoder, QuantisersArePowersOfTwoOfTheAnnexTables) {
  Bytes buffer(4096);
  int32_t count = 4096;
  JPEGENC* e = JPEGEncoderCreate(8, 8, buffer.data(), &count, 50, true, true);
  ASSERT_NE(e, nullptr);
  // Luminance table after FF DB 00 43 00 at offset 20; zig-zag order.
  EXPECT_EQ(Bytes(buffer.begin() + 25, buffer.begin() + 28), (Bytes{16, 8, 8}));
  for (int i = 0; i < 64; ++i) {
    // At quality 50 the standard's table is used unscaled, and its entries 16, 11, 12 become 16,
    // 8, 8, the next power of two down. 255 is let through as the byte's maximum, though it is no
    // power of two.
    const int q = buffer[25 + i];
    EXPECT_TRUE(q == 255 || (q & (q - 1)) == 0) << i << ": " << q;
  }
  JPEGEncoderFinish(e, false, true);
  // The first creation replaced count with the length of its header, so the capacity has to be set
  // again.
  count = 4096;
  e = JPEGEncoderCreate(8, 8, buffer.data(), &count, 100, true, true);
  ASSERT_NE(e, nullptr);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(buffer[25 + i], 1);
    // The second table's values start one segment of 69 bytes after the first's: 25 + 69 = 94.
    EXPECT_EQ(buffer[94 + i], 1);
  }
  JPEGEncoderFinish(e, false, true);
}

TEST(JpegEncoder, OnePixelIsOneMcuAndTheBufferLimitsAreChecked) {
  const Bytes px{200, 40, 90};
  Encoded r = Encode(px, 1, 1, 75, true, true, 4096);
  ASSERT_TRUE(r.ok) << r.output;
  // 623 bytes of header and 2 of end marker leave at least 3 bytes of coded data.
  ASSERT_GT(r.file.size(), 627u);
  EXPECT_EQ(Bytes(r.file.end() - 2, r.file.end()), (Bytes{0xFF, 0xD9}));
  testsupport::TempFolder dir;
  int w = 0, h = 0;
  const Bytes back = Djpeg(dir, r.file, &w, &h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  // One pixel is spread over a whole 16x16 MCU, so it must come back close to its input after
  // subsampling and quantising.
  EXPECT_LT(MeanAbsDiff(back, px), 6);

  // 1536 is the smallest capacity that gets past the argument check, and it still fails for lack
  // of space. One byte less is refused as invalid input, with the other message.
  r = Encode(px, 1, 1, 75, true, true, 1536);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("Buffer is too small to proceed."), std::string::npos) << r.output;
  r = Encode(px, 1, 1, 75, true, true, 1535);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("Invalid Input"), std::string::npos) << r.output;
}

TEST(JpegEncoder, BandsGiveTheSameFileAsRowsOneByOne) {
  const Bytes px = TestPicture(37, 100, 3);
  // With subsampling an MCU is 16 rows high. 64 rows are four whole MCU rows, while 36 end in the
  // middle of one.
  const Encoded whole = Encode(px, 37, 100, 80, true, true, 100000, {64, 36});
  const Encoded rows = Encode(px, 37, 100, 80, true, true, 100000, {1});
  ASSERT_TRUE(whole.ok);
  EXPECT_EQ(whole.file, rows.file);
  // Bands of 7 and 3 rows seldom end on a multiple of 16, so the encoder must carry partial MCU
  // rows from call to call. The bytes may not depend on how the rows arrived.
  const Encoded odd = Encode(px, 37, 100, 80, true, true, 100000, {7, 3});
  EXPECT_EQ(whole.file, odd.file);
}

TEST(JpegEncoder, MissingRowsArePaddedWhiteOrRefused) {
  const Bytes px(20 * 20 * 3, 0);  // black
  // Feeds 10 of the 20 rows and lets JPEGEncoderFinish fill in the rest.
  Encoded r = Encode(px, 20, 20, 90, true, true, 8192, {0}, true, 10);
  ASSERT_TRUE(r.ok) << r.output;
  testsupport::TempFolder dir;
  int w = 0, h = 0;
  const Bytes back = Djpeg(dir, r.file, &w, &h);
  ASSERT_EQ(back.size(), 20u * 20 * 3);
  // Row 2 lies in the first row of blocks, which holds black input only. Row 18 lies in the second
  // MCU row, which starts at 16 and is all padding. The block where black meets white, around row
  // 10, is left alone because of its ringing.
  EXPECT_LT(back[(2 * 20 + 10) * 3], 20);     // row 2: black
  EXPECT_GT(back[(18 * 20 + 10) * 3], 235);   // row 18: white

  // The same ten rows with padding turned off: the file isn't completed and the shortage is
  // printed.
  r = Encode(px, 20, 20, 90, true, true, 8192, {0}, false, 10);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("Input Lines are less than speicified"), std::string::npos) << r.output;
}

TEST(JpegEncoder, DjpegReadsEveryLayoutWithinTheQualitysTolerance) {
  struct Case {
    int w, h, quality;
    bool colour, subsample;
    double tolerance;
  };
  // The tolerance is a mean difference a byte and widens as the quality falls, from 2 at quality
  // 100 to 12 at 30. 17x9 goes one pixel past an MCU's width, and 300x5 is lower than a single
  // block.
  const Case cases[] = {{17, 9, 90, true, true, 6},  {64, 48, 50, true, true, 9},   {33, 70, 95, true, false, 4},
                        {40, 40, 75, false, false, 5}, {16, 16, 100, true, false, 2}, {300, 5, 30, true, true, 12}};
  testsupport::TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " q" << c.quality << " colour " << c.colour);
    const Bytes px = TestPicture(c.w, c.h, c.colour ? 3 : 1);
    // Bands of 5 rows, so that all layouts also go through the carrying of partial block rows.
    const Encoded r = Encode(px, c.w, c.h, c.quality, c.colour, c.subsample, 200000, {5});
    ASSERT_TRUE(r.ok) << r.output;
    int w = 0, h = 0;
    const Bytes back = Djpeg(dir, r.file, &w, &h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_LT(MeanAbsDiff(back, px), c.tolerance);
  }
}

TEST(JpegEncoder, EveryFFInTheCodedDataIsStuffed) {
  // Noise at quality 100 yields a great deal of coded data, which makes 0xFF bytes certain to turn
  // up.
  const Bytes px = NoisePicture(64, 64, 3);
  const Encoded r = Encode(px, 64, 64, 100, true, false, 200000);
  ASSERT_TRUE(r.ok) << r.output;
  int ffs = 0;
  // Starts behind the 623 bytes of colour header and stops before the last two bytes, as the end
  // marker's own 0xFF is not stuffed.
  for (size_t i = 623; i + 2 < r.file.size(); ++i)
    if (r.file[i] == 0xFF) {
      ++ffs;
      EXPECT_EQ(r.file[i + 1], 0x00) << "at " << i;
      // Steps over the stuffed zero, which belongs to the 0xFF just counted.
      ++i;
    }
  // Without any 0xFF in the data the loop would have proved nothing.
  EXPECT_GT(ffs, 0);
}

// Noise at quality 100 codes to more than the space check assumes: the encoder stops inside
// the caller's buffer (the buffer is exactly its capacity, so AddressSanitizer sees a write
// past it) and the file is not reported complete.
TEST(JpegEncoder, ATightBufferIsNeverOverrunAndFailsTheFile) {
  const Bytes px = NoisePicture(256, 256, 3);
  // The input is 256 x 256 x 3 = 196608 bytes, and all three capacities are smaller than what it
  // codes to.
  for (int capacity : {20000, 60000, 150000}) {
    const Encoded r = Encode(px, 256, 256, 100, true, false, capacity, {64});
    EXPECT_FALSE(r.ok) << capacity;
  }
  // The same picture succeeds with enough room, so the failures above come from the capacity
  // alone.
  EXPECT_TRUE(Encode(px, 256, 256, 100, true, false, 600000, {64}).ok);
}

TEST(JpegEncoder, BadCallsAreRefused) {
  Bytes buffer(4096);
  int32_t count = 4096;
  testing::internal::CaptureStdout();
  EXPECT_EQ(JPEGEncoderCreate(0, 5, buffer.data(), &count, 50, true, true), nullptr);
  EXPECT_EQ(JPEGEncoderCreate(5, 5, nullptr, &count, 50, true, true), nullptr);
  // A JPEG frame stores its width in 16 bits, so 70000 can't be written.
  EXPECT_EQ(JPEGEncoderCreate(70000, 5, buffer.data(), &count, 50, true, true), nullptr);
  // count isn't set again after the three refusals, so this creation also depends on their having
  // left a usable capacity in it.
  JPEGENC* e = JPEGEncoderCreate(4, 4, buffer.data(), &count, 50, true, true);
  const uint8_t row[12] = {};
  EXPECT_EQ(JPEGEncodeLines(e, nullptr, 1, 4), 0);
  EXPECT_EQ(JPEGEncodeLines(e, row, -1, 4), 0);
  EXPECT_EQ(JPEGEncodeLines(nullptr, row, 1, 4), 0);
  // The band claims 2 pixels where the image has 4. The row still counts as fed, so one of the
  // four rows is now in.
  EXPECT_EQ(JPEGEncodeLines(e, row, 1, 2), 1);  // a narrower band is used, with a warning
  EXPECT_EQ(JPEGSpaceLeft(nullptr), 0);
  // The three missing rows are padded, so the earlier refused calls must not have spoilt the
  // encoder.
  EXPECT_TRUE(JPEGEncoderFinish(e, true, false));
  fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  // The two texts differ in the case of one letter and are separate messages; the search is
  // case-sensitive, so both must have been printed.
  EXPECT_NE(out.find("Invalid Input"), std::string::npos);
  EXPECT_NE(out.find("Invalid input"), std::string::npos);
  EXPECT_NE(out.find("WARNING: band width is not the same as specified image width."), std::string::npos);
}

TEST(JpegEncoder, HuffmanCodesAreCanonical) {
  // counts[i] is the number of codes that are i + 1 bits long: none of 1 bit, one of 2, five of 3,
  // then one each of 4 to 9 bits, 12 in all.
  const uint8_t counts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  const uint8_t symbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  uint8_t lengths[16] = {};
  uint16_t codes[16] = {};
  ASSERT_TRUE(JPEGBuildDCCodes(counts, symbols, lengths, codes));
  // T.81 Table K.3.
  const uint8_t wantLengths[12] = {2, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9};
  // Codes count up within a length, and moving to the next length adds 1 and appends a zero bit.
  // The 2-bit code 0 is followed by (0 + 1) x 2 = 2, the five 3-bit codes run from 2 to 6, and the
  // next is (6 + 1) x 2 = 14.
  const uint16_t wantCodes[12] = {0, 2, 3, 4, 5, 6, 14, 30, 62, 126, 254, 510};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(lengths[i], wantLengths[i]) << i;
    EXPECT_EQ(codes[i], wantCodes[i]) << i;
  }
  // 255 + 2 = 257 codes, one more than there are byte values for symbols. It takes two lengths to
  // get there, since a single count can't exceed 255.
  uint8_t tooMany[16] = {};
  tooMany[15] = 255;
  tooMany[14] = 2;
  // As long as the counts claim, so that reading the symbols stays within the array whatever the
  // function does first.
  std::vector<uint8_t> many(257, 0);
  uint8_t acLengths[256];
  uint16_t acCodes[256];
  testing::internal::CaptureStdout();
  EXPECT_FALSE(JPEGBuildACCodes(tooMany, many.data(), acLengths, acCodes));
  fflush(stdout);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Invalid HT Table!"), std::string::npos);
}

// The encoder skips the transform of flat blocks: the transform gives their DC alone.
TEST(JpegEncoder, ForwardDctOfAFlatBlockIsItsScaledMean) {
  // The ends of the range of 8-bit samples after the level shift by 128, and values around zero,
  // where rounding of negative numbers could leave stray coefficients.
  for (int32_t v : {-128, -1, 0, 10, 127}) {
    int32_t block[64];
    for (int32_t& s : block) s = v;
    JPEGForwardDCT(block);
    // The DC is the plain sum of the 64 samples: 10 gives 640 and -128 gives -8192.
    EXPECT_EQ(block[0], 64 * v);  // 8 x the T.81 DC of 8 x v
    for (int i = 1; i < 64; ++i) EXPECT_EQ(block[i], 0) << v << " " << i;
  }
}

}  // namespace
