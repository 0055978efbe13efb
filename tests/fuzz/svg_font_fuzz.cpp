// SVG font files of the fonts folder: any bytes read as one, its font-face and the glyphs of
// a spread of codes looked up and written as a document whose text holds no control byte
// other than tab, CR and LF, and no '<' inside a double-quoted attribute.
#include "FuzzSupport.h"

#include <string>

#include "formats/vector/SVGWriter.h"
#include "formats/vector/SVGWriterState.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void Lit(const uint8_t* data, size_t size) {
  SVGWriterState& s = SVGState();
  SVGFontRecord r{};
  r.inUse = 1;
  r.key = SVGFolderFontKey(static_cast<int32_t>(s.fontTable.size()));
  r.name = "fuzzfont";
  r.loaded = 1;
  SVGReadFontFace(&r, reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
  s.fontTable.push_back(std::move(r));
  FUZZ_CHECK(NumSVGFont("fuzzfont", 0) >= 0);
  Handle out = IxelNewHandle(0, FourCC("fuzz"));
  FUZZ_CHECK(out != nullptr);
  IxelSVGBeginDocument(out);
  static const int32_t kCodes[] = {0, 9, 0x20, 'A', 'C', 0x7F, 0xE9, 0x7FFF, 0xD800, 0xF041, 0xFFFF, 0x10000};
  for (const int32_t code : kCodes) {
    int32_t key = 0;
    float advance = 0;
    bool outline = false;
    GetSVGChar("fuzzfont", code, 0, &key, &advance, &outline, 12);
  }
  s.fontFamily = "fuzzfont";
  s.textSize = 12;
  SVGDrawString("AB\xC3\xA9\xEF\x81\x81 C", 1);
  IxelSVGAddPage(nullptr, 0, 0, 100, 100);
  IxelSVGEndDocument();
  const int32_t n = IxelGetHandleSize(out);
  const char* t = *out;
  bool quoted = false;
  for (int32_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    FUZZ_CHECK(c >= 0x20 || c == '\n' || c == '\r' || c == '\t');
    if (c == '"') quoted = !quoted;
    FUZZ_CHECK(!(quoted && c == '<'));
  }
  IxelDisposeHandle(out);
  s.fontTable.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    IxelInitGraphics(nullptr, 0);
    started = true;
  }
  if (size > 1 << 20) return 0;
  Lit(data, size);
  return 0;
}
