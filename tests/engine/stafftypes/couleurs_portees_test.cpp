// Drawing colours of a staff: group heads, the staff's own symbol colour and given colours.
#include <gtest/gtest.h>

#include "engine/score/Portee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/DrawingPort.h"
#include "support/ScoreRecords.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

RGBColor Avant() {
  RGBColor c{};
  GetForeColor(&c);
  return c;
}

bool MemeCouleur(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(CouleursPortee, GroupHeadsDrawInEntry247AndOthersByTheirOption) {
  testsupport::CurrentDrawingPort port;
  PorteeHandle staff = testsupport::NewBareStaff();
  ASSERT_NE(staff, nullptr);
  RGBColor p247{}, p5{};
  GetPaletteColor(247, &p247);
  GetPaletteColor(5, &p5);
  const RGBColor rouge{0xFFFF, 0, 0}, vert{0, 0x8000, 0}, noir{0, 0, 0};
  struct Cas {
    int32_t role;
    uint8_t option;
    void (*set)(PorteeHandle, const RGBColor*);
    RGBColor attendu;
  } cases[] = {
      {1, 1, [](PorteeHandle s, const RGBColor*) { SetCouleurNotesPortee(s); }, p247},
      {1, 0, [](PorteeHandle s, const RGBColor* c) { SetCouleurGroupeOuRGB(s, c); }, p247},
      {1, 1, [](PorteeHandle s, const RGBColor*) { SetCouleurDessinPortee(s, 5); }, p247},
      {0, 0, [](PorteeHandle s, const RGBColor*) { SetCouleurNotesPortee(s); }, noir},
      {0, 0, [](PorteeHandle s, const RGBColor* c) { SetCouleurGroupeOuRGB(s, c); }, rouge},
      {0, 1, [](PorteeHandle s, const RGBColor*) { SetCouleurNotesPortee(s); }, vert},
      {0, 1, [](PorteeHandle s, const RGBColor* c) { SetCouleurNotesPorteeTablature(s, c); }, vert},
      {2, 1, [](PorteeHandle s, const RGBColor*) { SetCouleurPortee(s); }, vert},
      {0, 1, [](PorteeHandle s, const RGBColor*) { SetCouleurDessinPortee(s, 5); }, p5},
      {0, 0, [](PorteeHandle, const RGBColor* c) { SetCouleurGroupeOuRGB(nullptr, c); }, rouge},
  };
  int i = 0;
  for (const Cas& c : cases) {
    SCOPED_TRACE(i++);
    (*staff)->groupRole = c.role;
    (*staff)->fichier.SymbolDefaultColor = CouleurOptionPortee{c.option, vert};
    RGBForeColor(&noir);
    c.set(staff, &rouge);
    EXPECT_TRUE(MemeCouleur(Avant(), c.attendu));
  }
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
}

TEST(CouleursPortee, StaffColourTableWrapsByEight) {
  PartitionHandle score = testsupport::NewBareScore();
  ASSERT_NE(score, nullptr);
  for (int16_t i = 0; i < 8; ++i) (*score)->couleursPortees[i] = static_cast<int16_t>(200 + i);
  EXPECT_EQ(GetCouleurPorteeIndex(score, 9), 201);
  EXPECT_EQ(GetCouleurPorteeIndex(score, 0), 200);
  EXPECT_EQ(GetCouleurPorteeIndex(score, -1), 207);
  EXPECT_FALSE(PartitionColoriePortees(score));
  (*score)->couleursSuperposees = 1;
  EXPECT_TRUE(PartitionColoriePortees(score));
  IxelDisposeHandle(reinterpret_cast<Handle>(score));
}

}  // namespace
