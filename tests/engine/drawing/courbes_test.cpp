#include "engine/drawing/Courbes.h"

#include <gtest/gtest.h>

#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"

TEST(Courbes, GraphBackgroundIsDarkBlueWithAStrongerLineEveryFifthGridLine) {
  testsupport::CurrentDrawingPort port(240, 160);
  const Rect tout{0, 0, 160, 240};
  EraseRect(&tout);
  const Rect r{10, 20, 110, 200};
  DessineFondGraphe(&r);
  struct Cas {
    int16_t h, v;
    uint8_t rouge, bleu;  // high bytes
  };
  for (const Cas& c : {Cas{25, 13, 0, 0x75},     // inside a cell
                       Cas{20, 50, 0, 0xC3},     // left edge: a strong line
                       Cas{36, 51, 0, 0x9C},     // 16 pixels in
                       Cas{100, 13, 0, 0xC3},    // 80 pixels in
                       Cas{25, 26, 0, 0x9C},     // the second row line
                       Cas{15, 13, 0xFF, 0xFF},  // outside: left as it was
                       Cas{25, 112, 0xFF, 0xFF}}) {
    RGBColor px{};
    GetCPixel(c.h, c.v, &px);
    EXPECT_EQ(px.red >> 8, c.rouge) << c.h << "," << c.v;
    EXPECT_EQ(px.blue >> 8, c.bleu) << c.h << "," << c.v;
  }
}
