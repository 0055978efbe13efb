// PNG images of any depth, colour type and interlacing come out as 32-bit pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "formats/export/PngDecode.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Writes small PNG files in memory with libpng, decodes them and compares two corner pixels with
// the expected colours. Fichier sends libpng's output through Ajoute into an Ecrit and copies the
// finished bytes to a handle, which the test disposes of. The test later damages that same handle,
// so the good decode has to come first.
struct Ecrit {
  std::vector<unsigned char> octets;
};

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
  // libpng reports an error by jumping back here, so the jump point must be set before the writing
  // calls; the caller then gets null.
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    return nullptr;
  }
  png_set_write_fn(p, &e, Ajoute, nullptr);
  png_set_IHDR(p, info, 3, 2, depth, type, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(p, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(p, info);
  std::vector<png_bytep> lignes;
  // libpng wants pointers to writable rows, so the const rows are copied, and the copy has to
  // outlive the write.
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
  // Rows lie rowBytes apart, so the width is not used to step down. The bytes of a pixel stand in
  // the order blue, green, red, alpha.
  const auto* p = reinterpret_cast<const unsigned char*>(GetPortPixels(port)) + y * port->rowBytes + x * 4;
  return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

TEST(PngDecode, DepthsColourTypesAndInterlacing) {
  IxelInitGraphics(nullptr, 0);
  const std::vector<png_color> palette = {{0, 0, 0}, {255, 0, 0}};
  // In the 1-bit case the top bits 1, 0, 1 make pixel (0, 0) entry 1, red; 0, 1, 0 in the second
  // row make (2, 1) entry 0, black.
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
    // The file ends with the 12-byte IEND chunk, preceded by the 4-byte IDAT checksum, so size -
    // 20 hits the image data which that checksum covers.
    EXPECT_EQ(DecodePNGToOffscreen(h), nullptr);
    IxelDisposeHandle(h);
  }
}

}  // namespace
