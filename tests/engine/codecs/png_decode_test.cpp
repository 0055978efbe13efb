// PNG images of any depth, colour type and interlacing come out as 32-bit pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/codecs/PngDecode.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Collects the PNG that libpng writes, so the tests build their files in memory.
struct Ecrit {
  std::vector<unsigned char> octets;
};

// libpng calls this write callback once for each piece of output, in file order. Appending at the
// end is therefore enough to rebuild the whole file.
void Ajoute(png_structp p, png_bytep data, png_size_t n) {
  auto* e = static_cast<Ecrit*>(png_get_io_ptr(p));
  e->octets.insert(e->octets.end(), data, data + n);
}

// A 3 x 2 file whose rows are given as packed samples.
Handle Fichier(int depth, int type, int interlace, const std::vector<std::vector<unsigned char>>& rows,
               const std::vector<png_color>& palette = {}) {
  Ecrit e;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  // libpng reports an error by jumping back to this point, where setjmp then returns non-zero. The
  // caller sees a null handle instead of a half-written file.
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    return nullptr;
  }
  png_set_write_fn(p, &e, Ajoute, nullptr);
  png_set_IHDR(p, info, 3, 2, depth, type, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be set before png_write_info, which emits the chunks that precede the image
  // data.
  if (!palette.empty()) png_set_PLTE(p, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(p, info);
  std::vector<png_bytep> lignes;
  // png_write_image wants pointers to writable rows, so the const samples are copied first. It
  // runs the Adam7 passes itself, and the rows are given whole in either layout.
  auto copie = rows;
  for (auto& r : copie) lignes.push_back(r.data());
  png_write_image(p, lignes.data());
  png_write_end(p, nullptr);
  png_destroy_write_struct(&p, &info);
  Handle h = IxelNewHandle(static_cast<int32_t>(e.octets.size()), FourCC("test"));
  std::memcpy(*h, e.octets.data(), e.octets.size());
  return h;
}

// Pixel (x, y) as 0xAARRGGBB.
uint32_t Pixel(PortRecord* port, int x, int y) {
  // The bytes lie in memory as blue, green, red, alpha. Rows are stepped by rowBytes, which may be
  // larger than width times 4.
  const auto* p = reinterpret_cast<const unsigned char*>(GetPortPixels(port)) + y * port->rowBytes + x * 4;
  return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

TEST(PngDecode, DepthsColourTypesAndInterlacing) {
  IxelInitGraphics(nullptr, 0);
  const std::vector<png_color> palette = {{0, 0, 0}, {255, 0, 0}};
  // In the 1-bit case 0b10100000 holds indexes 1, 0, 1 from the high bit down, so pixel (0, 0) is
  // red. The second row, 0b01000000, holds 0, 1, 0, so pixel (2, 1) is black. The five low bits of
  // each byte are padding. The grey case has two bytes per sample and is white at both corners
  // tested.
  const struct {
    const char* what;
    int depth, type, interlace;
    std::vector<std::vector<unsigned char>> rows;
    std::vector<png_color> palette;
    uint32_t first, last;  // pixels (0, 0) and (2, 1)
  } cases[] = {
      {"1-bit palette", 1, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, {{0b10100000}, {0b01000000}}, palette,
       0xFFFF0000, 0xFF000000},
      {"16-bit grey", 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {{0xFF, 0xFF, 0, 0, 0, 0}, {0, 0, 0, 0, 0xFF, 0xFF}},
       {}, 0xFFFFFFFF, 0xFFFFFFFF},
      {"interlaced RGB", 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
       {{0, 0, 255, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 255, 0}}, {}, 0xFF0000FF, 0xFF00FF00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Handle h = Fichier(c.depth, c.type, c.interlace, c.rows, c.palette);
    ASSERT_NE(h, nullptr);
    PortRecord* port = DecodePNGToOffscreen(h);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->bounds.right - port->bounds.left, 3);
    EXPECT_EQ(Pixel(port, 0, 0), c.first);
    EXPECT_EQ(Pixel(port, 2, 1), c.last);
    DisposePort(port);
    // A damaged checksum refuses the file.
    (*h)[IxelGetHandleSize(h) - 20] ^= 0x55;
    // IEND fills the last 12 bytes and the CRC of the image data the 4 before it. The byte 20 from
    // the end is thus the first of the Adler-32 that closes the zlib stream, and changing it
    // breaks both checksums.
    EXPECT_EQ(DecodePNGToOffscreen(h), nullptr);
    IxelDisposeHandle(h);
  }
}

// A w x h file of random samples (a full random palette for indexed images).
std::vector<unsigned char> FichierAleatoire(int w, int h, int depth, int type, int interlace, uint32_t seed) {
  // The sequence of mt19937 is fixed by the C++ standard, so a seed that fails can be run again
  // with the same file.
  std::mt19937 r(seed);
  const int canaux = type == PNG_COLOR_TYPE_RGB ? 3 : type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                     : type == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 1;
  // Rounded up to whole bytes: 13 one-bit pixels need (13 + 7) / 8 = 2 bytes, and 13 RGB pixels of
  // 16 bits need 78.
  const size_t rowBytes = (static_cast<size_t>(w) * canaux * depth + 7) / 8;
  Ecrit e;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    return {};
  }
  png_set_write_fn(p, &e, Ajoute, nullptr);
  png_set_IHDR(p, info, w, h, depth, type, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A palette of 1 << depth colours makes every random index valid, for example 16 colours at
  // depth 4. The other types get a single entry that is not written.
  std::vector<png_color> palette(static_cast<size_t>(1) << (type == PNG_COLOR_TYPE_PALETTE ? depth : 0));
  for (png_color& c : palette) c = png_color{uint8_t(r()), uint8_t(r()), uint8_t(r())};
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(p, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(p, info);
  std::vector<std::vector<unsigned char>> rows(static_cast<size_t>(h), std::vector<unsigned char>(rowBytes));
  std::vector<png_bytep> lignes;
  // The rows vector already has its final size, so the pointers taken here stay good until the
  // image is written.
  for (auto& row : rows) {
    for (auto& b : row) b = static_cast<unsigned char>(r());
    lignes.push_back(row.data());
  }
  png_write_image(p, lignes.data());
  png_write_end(p, nullptr);
  png_destroy_write_struct(&p, &info);
  return e.octets;
}

// Every colour type at every depth, plain and interlaced, reads as ImageMagick reads it:
// 16-bit samples are scaled, not brightened as linear light, and interlaced 16-bit
// images keep their odd rows.
TEST(PngDecode, EveryKindReadsAsAnotherDecoderReadsIt) {
  IxelInitGraphics(nullptr, 0);
  testsupport::TempFolder dossier;
  const struct {
    int type;
    std::vector<int> depths;
  } kinds[] = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_RGB, {8, 16}},
               {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},  {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
               {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}}};
  // Neither side is a multiple of 8, so rows of low depth end inside a byte and the Adam7 grid is
  // cut at the right and bottom edges.
  const int w = 13, h = 11;
  uint32_t seed = 1;
  for (const auto& k : kinds)
    for (int depth : k.depths)
      for (int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
        SCOPED_TRACE(testing::Message() << "type " << k.type << " depth " << depth << " interlace " << interlace);
        // A new seed each time gives the 30 combinations of type, depth and interlacing different
        // contents.
        std::vector<unsigned char> file = FichierAleatoire(w, h, depth, k.type, interlace, seed++);
        ASSERT_FALSE(file.empty());
        Handle png = IxelNewHandle(static_cast<int32_t>(file.size()), FourCC("test"));
        std::memcpy(*png, file.data(), file.size());
        PortRecord* port = DecodePNGToOffscreen(png);
        // The pixels are read after the handle is gone, so the port must hold its own copy of
        // them.
        IxelDisposeHandle(png);
        ASSERT_NE(port, nullptr);
        const std::string in = dossier.File("in.png"), out = dossier.File("out.rgba");
        FILE* f = fopen(in.c_str(), "wb");
        fwrite(file.data(), 1, file.size(), f);
        fclose(f);
        int status = testsupport::RunProgram({"convert-im6.q16", in, "-depth", "8", "rgba:" + out}, "",
                                             dossier.File("err.txt"));
        // 127 is the shell's status for a command not found. GTEST_SKIP leaves the test at once,
        // so the port is disposed first.
        if (status == 127) {
          DisposePort(port);
          GTEST_SKIP() << "convert-im6.q16 is not installed";
        }
        ASSERT_EQ(status, 0) << testsupport::ReadFileText(dossier.File("err.txt"));
        testsupport::Bytes theirs = testsupport::ReadFile(out);
        // The raw output has no header: 13 x 11 pixels of 4 bytes make 572.
        ASSERT_EQ(theirs.size(), static_cast<size_t>(w * h * 4));
        int differences = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const uint32_t ours = Pixel(port, x, y);
            const unsigned char* t = theirs.data() + (y * w + x) * 4;
            // The pixel is put in the R, G, B, A order of the converted file. A gap of 1 is
            // allowed for rounding when 16 bits become 8, and the count is of components, not
            // pixels.
            const int mine[4] = {int(ours >> 16 & 0xFF), int(ours >> 8 & 0xFF), int(ours & 0xFF), int(ours >> 24)};
            for (int c = 0; c < 4; ++c) differences += std::abs(mine[c] - t[c]) > 1;
          }
        EXPECT_EQ(differences, 0);
        DisposePort(port);
      }
}

}  // namespace
