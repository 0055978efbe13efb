// TrueType font files as an export reads them for a family without an SVG font: the SVG
// font document (first byte odd: the header check off), then the glyph map and the outline
// of every mapped glyph. Any file is refused or converted; a document is whole.
#include "FuzzSupport.h"

#include <cstring>

#include "formats/fonts/SVGFonts.h"
#include "formats/fonts/TrueType.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
int32_t FontUnits(TTFont*, int16_t v) { return v; }
void NoStep(TTFont*, double, double) {}
void NoCurveStep(TTFont*, double, double, double, double, double, double) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  const bool check = (in.Byte() & 1) == 0;
  const std::string path = fuzzsupport::HomeFile("in.ttf");
  if (!fuzzsupport::WriteFile(path, in.data, in.size)) return 0;
  SetSVGFontHeaderCheck(check);
  Handle svg = IxelNewHandle(0, FourCC("fuzz"));
  if (TrueTypeToSVGFont(path.c_str(), svg) == 0) {
    const int32_t n = IxelGetHandleSize(svg);
    static const char kStart[] = "<?xml", kEnd[] = "</svg>\n";
    FUZZ_CHECK(n > 12 && std::memcmp(*svg, kStart, 5) == 0 && std::memcmp(*svg + n - 7, kEnd, 7) == 0);
  }
  IxelDisposeHandle(svg);
  DeleteSVGFontCache();
  SetSVGFontHeaderCheck(1);

  TTSetOutlineHooks({FontUnits, NoStep, NoStep, NoCurveStep});
  TTFont* font = nullptr;
  if (TTOpenFont(path.c_str(), &font) != 0) return 0;
  TTFontInfo info{};
  if (TTReadFontInfo(font, false, &info) == 0) {
    uint16_t* map = GetGlyphMap(font);
    static uint8_t components[8192];
    for (uint32_t code = 0; map && code < 65536; ++code)
      if (uint16_t glyph = TTGlyphForCode(code, map)) TTConvertGlyph(font, glyph, components, nullptr, nullptr);
    TTDisposeGlyphMap(map);
  }
  FUZZ_CHECK(TTCloseFont(font) == 0);
  return 0;
}
