// The toolkit's PNG codec: files it writes are checked by pngcheck and read back by libpng;
// files ImageMagick writes are read against libpng's reading of them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

using testsupport::Bytes;

// One PNG chunk without its length and CRC, which Chunks drops.
struct Chunk {
  std::string type;
  Bytes data;
};

uint32_t BE32(const unsigned char* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

std::vector<Chunk> Chunks(const Bytes& file) {
  std::vector<Chunk> out;
  // Begins after the 8-byte signature. A chunk takes 12 bytes besides its data: length, type and
  // CRC. The length is used as it stands and the CRC isn't compared, so the file passed in has to
  // be well formed; damaged files go to the codec and not through here.
  for (size_t pos = 8; pos + 12 <= file.size();) {
    const uint32_t n = BE32(&file[pos]);
    out.push_back({std::string(file.begin() + pos + 4, file.begin() + pos + 8),
                   Bytes(file.begin() + pos + 8, file.begin() + pos + 8 + n)});
    pos += 12 + n;
  }
  return out;
}

// A Handle points to the pointer to its bytes, hence *h. The result is a copy and outlives the
// handle.
Bytes BytesOf(Handle h) { return Bytes(*h, *h + IxelGetHandleSize(h)); }

// The caller owns the new handle and has to dispose of it.
Handle HandleOf(const Bytes& b) {
  Handle h = IxelNewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
  std::memcpy(*h, b.data(), b.size());
  return h;
}

// Pixels as 0xAARRGGBB, row after row.
using Pixels = std::vector<uint32_t>;

// The caller disposes of the port. Without alpha the top byte of the pixels is still stored as
// given, which lets a test see whether the codec ignores it.
PortRecord* PortOf(int w, int h, const Pixels& px, bool alpha) {
  PortRecord* port = NewOffscreenPort(static_cast<int16_t>(w), static_cast<int16_t>(h), 32, 1);
  // Comes before the pixels are written, so enabling the channel can't alter the alpha values
  // stored below.
  if (alpha) EnableAlphaChannel(port);
  int32_t rowBytes = 0;
  auto* base = reinterpret_cast<unsigned char*>(GetPortPixels(port, nullptr, &rowBytes));
  // Rows are addressed by the port's own rowBytes, which may be larger than w x 4.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::memcpy(base + y * rowBytes + x * 4, &px[y * w + x], 4);
  return port;
}

// The counterpart of PortOf, except that the size is taken from the port's bounds. A decoded
// picture of the wrong size therefore gives a vector of another length and fails the comparison.
Pixels PortPixels(PortRecord* port) {
  int32_t rowBytes = 0;
  Rect b{};
  const auto* base = reinterpret_cast<const unsigned char*>(GetPortPixels(port, &b, &rowBytes));
  Pixels out;
  for (int y = 0; y < b.bottom - b.top; ++y)
    for (int x = 0; x < b.right - b.left; ++x) {
      uint32_t v;
      std::memcpy(&v, base + y * rowBytes + x * 4, 4);
      out.push_back(v);
    }
  return out;
}

Bytes Inflate(const Bytes& z, size_t expected) {
  // The 16 extra bytes make a stream slightly too long show up in the result's size; one longer
  // still overflows the buffer and fails in uncompress. An empty result stands for failure as well
  // as for no data.
  Bytes out(expected + 16);
  uLongf n = out.size();
  if (uncompress(out.data(), &n, z.data(), static_cast<uLong>(z.size())) != Z_OK) return {};
  out.resize(n);
  return out;
}

class PngCodec : public ::testing::Test {
 protected:
  // googletest makes a new fixture for each test, so the graphics are initialised before any of
  // them creates a port.
  void SetUp() override { IxelInitGraphics(nullptr, 0); }

  // Writes the file, runs pngcheck -v on it and reads it with libpng.
  void CheckOutside(const Bytes& file, int w, int h, const Pixels& expected) {
    // A failed ASSERT in here leaves this helper only; the calling test carries on.
    const std::string path = dir.File("out.png");
    ASSERT_TRUE(testsupport::WriteFile(path, file));
    const int status = testsupport::RunProgram({"pngcheck", "-v", path}, dir.File("check.txt"));
    // 127 is the status for a program that couldn't be started, which is told apart from a file
    // pngcheck rejects.
    ASSERT_NE(status, 127) << "pngcheck is not installed (scripts/setup.sh)";
    EXPECT_EQ(status, 0) << testsupport::ReadFileText(dir.File("check.txt"));
    testsupport::Image read;
    ASSERT_TRUE(testsupport::ReadPng(path, &read));
    ASSERT_EQ(read.width, w);
    ASSERT_EQ(read.height, h);
    // Libpng is the independent judge of the pixels, so an error the codec makes both in writing
    // and in reading can't cancel out.
    EXPECT_EQ(read.pixels, expected);
  }

  // A new folder for each test, so file names can be reused between tests.
  testsupport::TempFolder dir;
};

Pixels Opaque(Pixels px) {
  // Sets the alpha to 255 and leaves the colour as it was; this is what a file without alpha reads
  // back as.
  for (uint32_t& p : px) p |= 0xFF000000u;
  return px;
}

TEST_F(PngCodec, ColourTypeFollowsThePixelsAndEveryFileReadsOutside) {
  const int w = 16, h = 16;
  auto distinct = [](int n) {
    Pixels px(256);
    // The multiplier is odd, so different values of i % n give different colours even modulo 2^24.
    // Large products carry into bit 24, which the alpha of FF already covers. Adding 0x100 keeps
    // the first colour from being black, which is a grey.
    for (int i = 0; i < 256; ++i) px[i] = 0xFF000000u | static_cast<uint32_t>((i % n) * 0x010305 + 0x100);
    return px;
  };
  Pixels grey(256), translucent(256);
  for (int i = 0; i < 256; ++i) {
    grey[i] = 0xFF000000u | i * 0x010101u;
    // One colour under all 256 alpha values, so alpha is the only thing that varies.
    translucent[i] = static_cast<uint32_t>(i) << 24 | 0x203040u;
  }
  Pixels greyAlpha = grey;
  // The alpha falls as the grey rises, so a mix-up of the two channels can't go unnoticed.
  for (int i = 0; i < 256; ++i) greyAlpha[i] = (greyAlpha[i] & 0xFFFFFF) | static_cast<uint32_t>(255 - i) << 24;
  const struct {
    const char* what;
    Pixels pixels;
    // portAlpha gives the port an alpha channel, withAlpha asks for it in the file, and fullColour
    // rules out the smaller grey and palette forms.
    bool portAlpha, withAlpha, fullColour;
    // The PNG colour types: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA. 255 colours still
    // get a palette of 3 x 255 = 765 bytes, while 256 go to RGB.
    int colourType;
    size_t paletteBytes;
  } cases[] = {
      {"grey", grey, false, false, false, 0, 0},
      {"grey port with alpha, none asked", greyAlpha, true, false, false, 0, 0},
      {"grey with alpha", greyAlpha, true, true, false, 4, 0},
      {"255 colours", distinct(255), false, false, false, 3, 765},
      {"256 colours", distinct(256), false, false, false, 2, 0},
      {"alpha asked", translucent, true, true, false, 6, 0},
      {"full colour grey", grey, false, false, true, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PortRecord* port = PortOf(w, h, c.pixels, c.portAlpha);
    Handle png = PNGHandleFromPort(port, c.withAlpha, c.fullColour, "", "", "", "");
    ASSERT_NE(png, nullptr);
    const Bytes file = BytesOf(png);
    const auto chunks = Chunks(file);
    ASSERT_EQ(chunks[0].type, "IHDR");
    // In IHDR the width and height take 8 bytes and the bit depth one, so the colour type is byte
    // 9.
    EXPECT_EQ(chunks[0].data[9], c.colourType);
    // Stays 0 when there is no PLTE chunk, which is what the cases without a palette expect.
    size_t plte = 0;
    for (const auto& k : chunks)
      if (k.type == "PLTE") plte = k.data.size();
    EXPECT_EQ(plte, c.paletteBytes);
    CheckOutside(file, w, h, c.withAlpha ? c.pixels : Opaque(c.pixels));
    // And back through the codec.
    PortRecord* back = PortFromPNGHandle(png);
    ASSERT_NE(back, nullptr);
    // Alpha that wasn't asked for isn't in the file, so the pixels return opaque even from a port
    // that had an alpha channel.
    EXPECT_EQ(PortPixels(back), c.withAlpha ? c.pixels : Opaque(c.pixels));
    DisposePort(back);
    DisposePort(port);
    IxelDisposeHandle(png);
  }
}

TEST_F(PngCodec, RowFiltersAndTextChunks) {
  // Grey rows: a ramp, the same ramp again, zeros.
  const Pixels px = {0xFF0A0A0A, 0xFF141414, 0xFF1E1E1E, 0xFF282828, 0xFF0A0A0A, 0xFF141414,
                     0xFF1E1E1E, 0xFF282828, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
  PortRecord* port = PortOf(4, 3, px, false);
  // The second text is empty and gets no chunk. The name goes in as UTF-8 and must come out as
  // Latin-1, the encoding of tEXt: C3 A9 turns into E9.
  Handle png = PNGHandleFromPort(port, false, false, "comment", "", "Ann\xC3\xA9", "desc");
  ASSERT_NE(png, nullptr);
  const Bytes file = BytesOf(png);
  CheckOutside(file, 4, 3, px);
  std::vector<std::string> types, texts;
  Bytes idat;
  for (const auto& k : Chunks(file)) {
    types.push_back(k.type);
    if (k.type == "tEXt") texts.emplace_back(k.data.begin(), k.data.end());
    // Keeps one IDAT chunk; the list of types below confirms that there is no second one.
    if (k.type == "IDAT") idat = k.data;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "tEXt", "tEXt", "tEXt", "tEXt", "tEXt", "IDAT", "IEND"}));
  using namespace std::string_literals;
  // The s literals keep the zero byte between keyword and text; a plain C string would end there.
  EXPECT_EQ(texts, (std::vector<std::string>{"Software\0Tessaro"s, "Copyright\0Copyright Tessaro"s,
                                             "Author\0Ann\xE9"s, "Description\0desc"s, "Comment\0comment"s}));
  // Three rows of one filter byte and four grey bytes: 3 x 5 = 15. The filter bytes are thus at 0,
  // 5 and 10.
  const Bytes rows = Inflate(idat, 15);
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[0], 0);   // the first row
  // Subtracting the row above leaves nothing but zeros, the cheapest row there is.
  EXPECT_EQ(rows[5], 2);   // equal to the row above: Up
  EXPECT_EQ(rows[10], 0);  // zeros: None wins the tie
  IxelDisposeHandle(png);
  DisposePort(port);
}

TEST_F(PngCodec, NoRowsStillWritesEveryChunk) {
  // A picture without pixel memory or rows. No port is needed, since PNGHandleFromPixels takes the
  // description directly.
  const PNGPixels none{nullptr, 0, 4, 5, 0, nullptr};
  Handle png = PNGHandleFromPixels(&none, false, false, "", "", "", "");
  ASSERT_NE(png, nullptr);
  std::vector<std::string> types;
  Bytes idat;
  for (const auto& k : Chunks(BytesOf(png))) {
    types.push_back(k.type);
    if (k.type == "IDAT") idat = k.data;
  }
  // With all four texts empty, two text chunks remain, and the image data chunk is written even
  // though it has no rows to hold.
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "tEXt", "tEXt", "IDAT", "IEND"}));
  EXPECT_FALSE(idat.empty());
  EXPECT_TRUE(Inflate(idat, 0).empty());
  IxelDisposeHandle(png);
}

// A fixture made by ImageMagick from a 5 x 3 picture (of grey levels 0, 85, 170 and 255
// with greyLevels); empty when convert fails or is missing.
Bytes Convert(const testsupport::TempFolder& dir, const std::vector<std::string>& options, const std::string& out,
              bool greyLevels = false) {
  const std::string in = dir.File(greyLevels ? "in.pgm" : "in.pam");
  // The grey input is a PGM. The other is a PAM, because that carries an alpha channel without any
  // loss.
  std::string pam = greyLevels ? "P5\n5 3\n255\n" : "P7\nWIDTH 5\nHEIGHT 3\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  // The colour picture steps by 17 a pixel, from 0 to 238, with alpha 128 on every third pixel.
  // The grey one cycles through multiples of 85, which 2-bit and 4-bit samples can hold exactly,
  // so the reduced depths lose nothing.
  for (int i = 0; i < 15; ++i) {
    const unsigned char v = static_cast<unsigned char>(i * 17);
    if (greyLevels)
      pam += static_cast<char>(i % 4 * 85);
    else
      pam += std::string{static_cast<char>(v), static_cast<char>(255 - v), static_cast<char>(v / 2),
                         static_cast<char>(i % 3 == 0 ? 128 : 255)};
  }
  if (!testsupport::WriteFile(in, Bytes(pam.begin(), pam.end()))) return {};
  std::vector<std::string> args = {"convert-im6.q16", in};
  args.insert(args.end(), options.begin(), options.end());
  // ImageMagick takes the format as a prefix, so "PNG:fixture.png" has to become "PNG:", the
  // folder and then the name. Without a colon, npos + 1 is 0 and the whole string is the name.
  const size_t colon = out.find(':');
  const std::string name = out.substr(colon + 1);
  args.push_back(out.substr(0, colon + 1) + dir.File(name));
  if (testsupport::RunProgram(args, "", dir.File("err.txt")) != 0) return {};
  return testsupport::ReadFile(dir.File(name));
}

TEST_F(PngCodec, ReadsImageMagickFilesAsLibpngReadsThem) {
  const struct {
    const char* what;
    std::vector<std::string> options;
    int depth, colourType;
    bool greyLevels = false;
  } cases[] = {
      {"grey", {"-colorspace", "Gray", "-alpha", "off", "-define", "png:color-type=0"}, 8, 0},
      {"grey 4-bit", {"-define", "png:color-type=0", "-define", "png:bit-depth=4"}, 4, 0, true},
      {"grey and alpha", {"-colorspace", "Gray", "-define", "png:color-type=4"}, 8, 4},
      {"RGB", {"-alpha", "off", "-define", "png:color-type=2"}, 8, 2},
      {"RGBA", {"-define", "png:color-type=6"}, 8, 6},
      {"palette", {"-alpha", "off", "-colors", "12", "-define", "png:color-type=3", "-define", "png:bit-depth=8"}, 8, 3},
      {"palette 4-bit", {"-alpha", "off", "-colors", "12", "-define", "png:color-type=3", "-define", "png:bit-depth=4"}, 4, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = Convert(dir, c.options, "PNG:fixture.png", c.greyLevels);
    // A missing converter skips the test instead of failing it, since nothing about the codec was
    // shown.
    if (file.empty()) GTEST_SKIP() << "convert-im6.q16 failed or is missing";
    // Depth and colour type sit at 8 (signature) + 8 (length and type) + 8 (width and height) =
    // 24, and at 25. Checking them proves that ImageMagick obeyed the options, so that each case
    // tests the format it names.
    ASSERT_EQ(file[24], c.depth);
    ASSERT_EQ(file[25], c.colourType);
    testsupport::Image theirs;
    ASSERT_TRUE(testsupport::ReadPng(dir.File("fixture.png"), &theirs));
    Handle png = HandleOf(file);
    PortRecord* port = PortFromPNGHandle(png);
    ASSERT_NE(port, nullptr) << PNGLastError();
    // Compared with libpng's reading and not with the input picture, as the conversion itself may
    // change pixels.
    EXPECT_EQ(PortPixels(port), theirs.pixels);
    DisposePort(port);
    IxelDisposeHandle(png);
  }
}

TEST_F(PngCodec, RefusesWhatItDoesNotReadWithItsMessage) {
  const Bytes rgb = Convert(dir, {"-alpha", "off", "-define", "png:color-type=2"}, "PNG:rgb.png");
  if (rgb.empty()) GTEST_SKIP() << "convert-im6.q16 failed or is missing";
  Bytes corrupt = rgb;
  for (const auto& k : Chunks(rgb))
    if (k.type == "IDAT") {
      // Finds the chunk's data in the copied file and flips one bit in the middle of it. The
      // stored CRC is left alone, so it no longer matches.
      const auto at = std::search(corrupt.begin(), corrupt.end(), k.data.begin(), k.data.end());
      at[k.data.size() / 2] ^= 0x40;
    }
  const struct {
    const char* what;
    Bytes file;
    const char* message;
  } cases[] = {
      {"16-bit", Convert(dir, {"-depth", "16"}, "PNG64:d16.png"), "bad bitDepth: 16"},
      {"2-bit", Convert(dir, {"-define", "png:color-type=0", "-define", "png:bit-depth=2"}, "PNG:d2.png", true),
       "bad bitDepth: 2"},
      {"interlaced", Convert(dir, {"-interlace", "PNG"}, "PNG:il.png"), "bad interlace"},
      {"one data byte changed", corrupt, "bad CRC on chunk"},
      {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, "bad header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty fixture would be refused as well, but for the wrong reason.
    ASSERT_FALSE(c.file.empty());
    Handle png = HandleOf(c.file);
    PortRecord* port = PortFromPNGHandle(png);
    EXPECT_EQ(port, nullptr);
    DisposePort(port);
    ASSERT_NE(PNGLastError(), nullptr);
    // The exact text matters: a file refused at another check would otherwise pass this test.
    EXPECT_STREQ(PNGLastError(), c.message);
    IxelDisposeHandle(png);
  }
  // 1-bit images are refused to the user.
  const Bytes mono = Convert(dir, {"-monochrome"}, "PNG:mono.png");
  // at() throws on an empty fixture, where an index would read past the end.
  ASSERT_EQ(mono.at(24), 1);
  Handle png = HandleOf(mono);
  testing::internal::CaptureStdout();
  EXPECT_EQ(PortFromPNGHandle(png), nullptr);
  // A depth of 1 is reported on standard output, in a message of its own, unlike the depths 2 and
  // 16 above.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Sorry, can't manage PNG with bitDepth==1"), std::string::npos);
  IxelDisposeHandle(png);
}

// A file of the codec's own with chunks edited: lengths, IHDR and image data are checked.
TEST_F(PngCodec, DamagedStructureIsRefused) {
  const Pixels px(6, 0xFF336699);
  PortRecord* port = PortOf(3, 2, px, false);
  // Full colour forces RGB, so the rows are 1 + 3 x 3 = 10 bytes each, and empty texts leave just
  // two text chunks in front of the image data.
  Handle good = PNGHandleFromPort(port, false, true, "", "", "", "");
  DisposePort(port);
  const Bytes file = BytesOf(good);
  IxelDisposeHandle(good);
  // Rebuilds the good file with the data of one chunk type replaced. Length and CRC are computed
  // anew, so the codec's CRC check passes and the refusal has to come from the check under test.
  auto withChunk = [&](const std::string& type, const Bytes& data) {
    Bytes out(file.begin(), file.begin() + 8);
    for (const auto& k : Chunks(file)) {
      const Bytes& d = k.type == type ? data : k.data;
      Bytes c;
      // Shifts of 24, 16, 8 and 0 write the length with its high byte first, as PNG requires.
      for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(d.size() >> s));
      c.insert(c.end(), k.type.begin(), k.type.end());
      c.insert(c.end(), d.begin(), d.end());
      // The CRC covers the type and the data but not the length, which is why c is put together
      // separately from out.
      const uint32_t crc = PNGCrc(0, c.data(), c.size());
      out.insert(out.end(), c.begin(), c.end());
      for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(crc >> s));
    }
    return out;
  };
  Bytes ihdr = Chunks(file)[0].data;
  Bytes huge = ihdr;
  // Changes the width's top byte, so 3 becomes 0x7F000003, or 2130706435.
  huge[0] = 0x7F;  // 2 billion pixels wide
  Bytes shortHeader(ihdr.begin(), ihdr.end() - 1);
  // Chunk 3 is the image data, after IHDR and the two text chunks. Its 2 x 10 = 20 bytes are cut
  // to 18, so the last row lacks two.
  Bytes rows = Inflate(Chunks(file)[3].data, 64);
  rows.resize(rows.size() - 2);
  // n is the buffer's size on the way into compress and the packed length afterwards; the resize
  // then drops the unused end.
  uLongf n = compressBound(static_cast<uLong>(rows.size()));
  Bytes packed(n);
  compress(packed.data(), &n, rows.data(), static_cast<uLong>(rows.size()));
  packed.resize(n);
  Bytes twoHeaders = file;
  // The IHDR chunk takes 12 + 13 = 25 bytes after the signature, from 8 up to 33. A copy goes in
  // right behind it, valid in itself, so only the repetition is wrong.
  twoHeaders.insert(twoHeaders.begin() + 33, file.begin() + 8, file.begin() + 33);
  Bytes truncated = file;
  // The first text chunk starts at 33 and holds 16 bytes of data from 41 to 57, so a file of 50
  // bytes ends before the data its length promises.
  truncated.resize(50);  // inside the first text chunk
  const struct {
    const char* what;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"IHDR of 12 bytes", withChunk("IHDR", shortHeader), "bad IHDR"},
      {"width past the offscreen maximum", withChunk("IHDR", huge), "bad image size"},
      {"short image data", withChunk("IDAT", packed), "short image data"},
      {"chunk past the end", truncated, "bad chunk length"},
      {"a second IHDR", twoHeaders, "more than one IHDR chunk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Handle png = HandleOf(c.bytes);
    EXPECT_EQ(PortFromPNGHandle(png), nullptr);
    // EXPECT_STREQ prints both texts on a failure; a missing message is compared as an empty one.
    EXPECT_STREQ(PNGLastError() ? PNGLastError() : "", c.message);
    IxelDisposeHandle(png);
  }
}

TEST_F(PngCodec, IconThemePngsDecodeToTheirStatedSize) {
  int decoded = 0;
  for (const char* theme : {"/usr/share/icons/hicolor", "/usr/share/icons/Adwaita"}) {
    // With an error code the iterator doesn't throw: a theme that isn't installed sets ec and its
    // loop ends at once.
    std::error_code ec;
    int seen = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(theme, ec);
         !ec && it != std::filesystem::recursive_directory_iterator() && seen < 40; it.increment(ec)) {
      if (it->path().extension() != ".png" || !it->is_regular_file()) continue;
      // Counts the PNG files looked at, decoded or not, and so limits the work to 40 a theme.
      ++seen;
      SCOPED_TRACE(it->path().string());
      const Bytes file = testsupport::ReadFile(it->path().string());
      Handle png = HandleOf(file);
      Rect stated{};
      // The stated size must be readable even for files whose pixels the codec then refuses.
      ASSERT_TRUE(GetPNGHandleSize(png, &stated));
      PortRecord* port = PortFromPNGHandle(png);
      if (port) {
        ++decoded;
        EXPECT_EQ(port->bounds.right, stated.right);
        EXPECT_EQ(port->bounds.bottom, stated.bottom);
        testsupport::Image theirs;
        ASSERT_TRUE(testsupport::ReadPng(it->path().string(), &theirs));
        EXPECT_EQ(PortPixels(port), theirs.pixels);
        DisposePort(port);
      } else {
        // A refusal is acceptable for two reasons, an unsupported depth or interlacing; any other
        // message fails the test. rfind with position 0 tests for a prefix, since the depth's
        // number follows it.
        const std::string why = PNGLastError() ? PNGLastError() : "";
        EXPECT_TRUE(why.rfind("bad bitDepth", 0) == 0 || why == "bad interlace") << why;
      }
      IxelDisposeHandle(png);
    }
  }
  // With nothing decoded there was no comparison of pixels, so the test is shown as skipped and
  // not as passed.
  if (decoded == 0) GTEST_SKIP() << "no icon theme PNG installed";
}

// The pieces the PDF conversion reuses: sizes, chunks with their palette, rows, split alpha.
TEST_F(PngCodec, SizeChunksRowsAndAlphaPieces) {
  Pixels px(12);
  // Red at each third pixel and green elsewhere. Two colours that aren't grey lead the writer to a
  // palette file, which the pieces below need.
  for (int i = 0; i < 12; ++i) px[i] = 0xFF000000u | (i % 3 == 0 ? 0xFF0000u : 0x00FF00u);
  PortRecord* port = PortOf(4, 3, px, false);
  Handle png = PNGHandleFromPort(port, false, false, "", "", "", "");
  DisposePort(port);
  const std::string path = dir.File("p.png");
  ASSERT_TRUE(testsupport::WriteFile(path, BytesOf(png)));
  Rect r{};
  ASSERT_TRUE(GetPNGFileSize(path.c_str(), &r));
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(r.bottom, 3);
  // A missing file gives false, without a need to look at r.
  EXPECT_FALSE(GetPNGFileSize(dir.File("none.png").c_str(), &r));
  EXPECT_TRUE(IsPNGHandle(png));
  int32_t type = 0;
  int16_t depth = 0;
  Handle palette = nullptr;
  char message[kPNGMessageSize];
  // Returns the image data still compressed; the palette is a second handle that the caller must
  // dispose of too. The message buffer says why when the result is null.
  Handle data = PNGReadChunks(png, &r, &type, &depth, &palette, message);
  ASSERT_NE(data, nullptr) << message;
  EXPECT_EQ(type, 3);
  ASSERT_NE(palette, nullptr);
  // The palette is in order of first appearance: red from pixel 0, then green.
  EXPECT_EQ(BytesOf(palette), (Bytes{0xFF, 0, 0, 0, 0xFF, 0}));
  const Bytes inflated = Inflate(BytesOf(data), 64);
  // Despite its name this handle holds the data after inflating: three rows of a filter byte and
  // four palette indices, 15 bytes.
  Handle zipped = HandleOf(inflated);
  Handle rows = PNGUnfilter(zipped, 4, 3, 3);
  ASSERT_NE(rows, nullptr);
  // The filter bytes are gone, which leaves 12 indices. The pattern 0, 1, 1 runs on across the row
  // ends because 4 isn't a multiple of 3.
  EXPECT_EQ(BytesOf(rows), (Bytes{0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1}));
  Handle colour = nullptr, alpha = nullptr;
  const uint8_t two[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Two RGBA pixels come apart into 3 bytes of colour each and one of alpha each, as two new
  // handles.
  PNGSplitAlpha(two, 2, 1, &colour, &alpha);
  EXPECT_EQ(BytesOf(colour), (Bytes{1, 2, 3, 5, 6, 7}));
  EXPECT_EQ(BytesOf(alpha), (Bytes{4, 8}));
  // All seven handles belong to the test, including those returned through output arguments.
  for (Handle h : {png, palette, data, zipped, rows, colour, alpha}) IxelDisposeHandle(h);
}

// The program's own bitmaps (theme, cursors, icons of the build's resources) read through
// the codec as libpng reads them.
TEST_F(PngCodec, TheBuildsBitmapsReadThroughTheCodec) {
  int read = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(testsupport::BinaryDir() + "/resources", ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().extension() != ".png") continue;
    SCOPED_TRACE(it->path().string());
    Handle png = HandleOf(testsupport::ReadFile(it->path().string()));
    PortRecord* port = PortFromPNGHandle(png);
    // Unlike the icon themes above, no refusal is accepted here: these are bitmaps the program has
    // to be able to load.
    ASSERT_NE(port, nullptr) << PNGLastError();
    testsupport::Image theirs;
    ASSERT_TRUE(testsupport::ReadPng(it->path().string(), &theirs));
    EXPECT_EQ(PortPixels(port), theirs.pixels);
    DisposePort(port);
    IxelDisposeHandle(png);
    ++read;
  }
  // A missing or empty resource folder ends the loop without an error, so this count is what makes
  // the test fail then.
  EXPECT_GT(read, 0);
}

}  // namespace
