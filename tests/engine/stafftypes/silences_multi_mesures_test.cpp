#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/prefs/GraphicSetup.h"
#include "engine/stafftypes/StaffTypes.h"
#include "tests/engine/stafftypes/SymbolesFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPenText.h"

namespace {

using symbolestest::gTailles;
using symbolestest::gTraces;

class SilencesMulti : public symbolestest::SymbolesFixture {
 protected:
  static bool Encre(PortRecord* port, int h, int v) {
    const uint8_t* p = reinterpret_cast<uint8_t*>(port->drawBase) + static_cast<int64_t>(v) * port->rowBytes + h * 4;
    return p[0] + p[1] + p[2] < 3 * 128;
  }
};

TEST_F(SilencesMulti, BothFormsShowTheCountPlusOne) {
  testsupport::CurrentDrawingPort port(200, 100);
  struct Cas {
    bool symbole;
    int32_t count;
    const char* nombre;
  } cas[] = {{false, 13, "\"14\""}, {false, 0, "\"1\""}, {true, 13, "\"14\""}, {true, 99, "\"100\""}};
  for (const Cas& c : cas) {
    IxelDrawLogClear();
    gTraces.clear();
    if (c.symbole) {
      DessineSilenceMultiMesuresSymbole(staff, c.count, 10, 110);
    } else {
      DessineSilenceMultiMesures(staff, c.count, 10, 110);
    }
    const std::string log = IxelDrawLogText();
    EXPECT_NE(log.find(c.nombre), std::string::npos) << c.count << log;
    // The bar form paints a bar, the symbol form draws the rest glyph.
    EXPECT_EQ(log.find("PaintRect") != std::string::npos, !c.symbole) << log;
    EXPECT_EQ(gTraces.size(), c.symbole ? 1u : 0u);
  }
}

TEST_F(SilencesMulti, BarAndGlyphPlacement) {
  testsupport::CurrentDrawingPort port(200, 100);
  GraphicSetup* g = GetGraphicSetupCourant();
  g->SpaceBeforeMultiRest = 4;
  g->MultiRestLineWidth = 16;
  g->SpaceBeforeMultiBar = 10;
  g->MultiBarSymbolScale = 50;
  for (int y = 0; y < 100; ++y)
    std::memset(reinterpret_cast<uint8_t*>(port.get()->drawBase) + static_cast<int64_t>(y) * port.get()->rowBytes, 0xFF,
                200 * 4);
  DessineSilenceMultiMesures(staff, 3, 10, 110);
  // Spacing 6, base line 60: the bar's top 2.5 spaces up, one space thick, 4 in from each end.
  // End strokes 8 sixteenths above and below it.
  const struct {
    int16_t h, v;
    bool encre;
  } points[] = {{60, 48, true}, {60, 43, false}, {60, 52, false}, {12, 48, false}, {108, 48, false},
                {14, 43, true}, {14, 53, true}, {105, 43, true}, {14, 40, false}};
  for (const auto& p : points) EXPECT_EQ(Encre(port.get(), p.h, p.v), p.encre) << p.h << " " << p.v;
  // The glyph: centred between the ends plus the offset, its base one space above the base line.
  gTraces.clear();
  gTailles.clear();
  IxelDrawLogClear();
  DessineSilenceMultiMesuresSymbole(staff, 3, 10, 110);
  // The number centred on the glyph, its base 4 points above the top line.
  const std::string nombre = "\"4\" at " + std::to_string(70 - CStringWidth("4") / 2) + " 32";
  EXPECT_NE(std::string(IxelDrawLogText()).find(nombre), std::string::npos) << IxelDrawLogText();
  ASSERT_EQ(gTraces.size(), 1u);
  EXPECT_EQ(gTraces[0].code, 212);
  EXPECT_EQ(gTraces[0].h, 60 + 10 - 2);
  EXPECT_EQ(gTraces[0].v, 54);
  ASSERT_FALSE(gTailles.empty());
  EXPECT_EQ(gTailles[0], TailleMusiquePortee(staff) / 2);
}

}  // namespace
