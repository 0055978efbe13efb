// 'FONT' strikes: the first two bytes choose a character and a face, the rest is the
// resource's data; the strike loads or is refused, and its glyphs build and paint.
#include "FuzzSupport.h"

#include "toolkit/drawing/IxelBitmapFonts.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    std::string file = fuzzsupport::HomeFile("fonts.rsr");
    CreateResFile(file.c_str());
    OpenResFile(file.c_str());
    PortRecord* p = NewOffscreenPort(64, 64, 32, 1);
    p->classicDrawing = 1;
    return p;
  }();
  if (size < 2) return 0;
  SetPort(port);
  uint8_t ch = data[0], face = data[1];
  Handle strike = fuzzsupport::HandleOf(data + 2, size - 2);
  AddResource(strike, FourCC("FONT"), 128 + 12, "");
  port->txFont = 1;
  port->txSize = 12;
  if (LoadBitmapFont()) {
    int16_t w, h, left, top, adv;
    for (uint8_t c : {ch, uint8_t('A'), uint8_t(0xFF), uint8_t(' ')}) {
      for (int16_t sz : {int16_t(12), int16_t(5), int16_t(30)}) {
        const uint8_t* img = BitmapGlyphImage(c, 1, sz, face, &w, &h, &left, &top, &adv);
        if (img != nullptr) DessineMob(img, w, h, kMobTransparent, 10, 20);
      }
    }
  }
  // The strike leaves the map before the fonts are released (a release would take its data and
  // leave its entry behind); a removed resource's data is the caller's to free.
  RemoveResource(strike);
  ReleaseBitmapFonts();
  IxelDisposeHandle(strike);
  ResetBitmapFontCache();
  return 0;
}
