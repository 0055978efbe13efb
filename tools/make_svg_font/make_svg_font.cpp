// Writes the SVG font of a TrueType font file, as the SVG writer makes it, for the
// installation's "Fonts/" folder: make_svg_font <font.ttf> <font.svg>.
#include <cstdio>

#include "formats/fonts/SVGFonts.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_svg_font <font.ttf> <font.svg>\n");
    return 2;
  }
  Handle h = IxelNewHandle(0, FourCC("svgh"));
  const int32_t r = h != nullptr ? TrueTypeToSVGFont(argv[1], h) : -1;
  if (r != 0) {
    std::fprintf(stderr, "make_svg_font: can't convert %s (%d)\n", argv[1], static_cast<int>(r));
    return 1;
  }
  FILE* f = OpenFileExact(argv[2], "wb");
  const auto n = static_cast<size_t>(IxelGetHandleSize(h));
  const bool ok = f != nullptr && std::fwrite(*h, 1, n, f) == n;
  if (f == nullptr || std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "make_svg_font: can't write %s\n", argv[2]);
    return 1;
  }
  IxelDisposeHandle(h);
  DeleteSVGFontCache();
  return 0;
}
