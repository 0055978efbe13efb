// Drawing colours of a staff: group heads, the staff's own symbol colour and given colours.
#include <gtest/gtest.h>

#include "engine/score/ChampsEvenement.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/DrawingPort.h"
#include "support/ScoreRecords.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The setters under test return nothing; their effect is read back from the current port's
// foreground colour.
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
  // Expected colours are read from the palette rather than written out, so the test fixes the
  // entry used and not its RGB value.
  RGBColor p247{}, p5{};
  GetPaletteColor(247, &p247);
  GetPaletteColor(5, &p5);
  const RGBColor rouge{0xFFFF, 0, 0}, vert{0, 0x8000, 0}, noir{0, 0, 0};
  struct Cas {
    int32_t role;
    uint8_t option;
    // One signature for setters with different parameters: each lambda passes on what its setter
    // needs and ignores the rest.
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
  // Role 1 gives entry 247 whatever the option or the given colour. With other roles, the staff's
  // own colour wins when its option is on; otherwise the given colour is used, or black when the
  // setter takes none. SetCouleurDessinPortee(5) instead uses entry 5 even with the option on, and
  // a null staff simply takes the given colour.
  for (const Cas& c : cases) {
    SCOPED_TRACE(i++);
    (*staff)->groupRole = c.role;
    (*staff)->fichier.SymbolDefaultColor = CouleurOptionPortee{c.option, vert};
    // All cases share one port, so the foreground goes back to black to keep one case's colour
    // from passing for the next one's result.
    RGBForeColor(&noir);
    c.set(staff, &rouge);
    EXPECT_TRUE(MemeCouleur(Avant(), c.attendu));
  }
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
}

TEST(CouleursPortee, StaffColourTableWrapsByEight) {
  PartitionHandle score = testsupport::NewBareScore();
  ASSERT_NE(score, nullptr);
  // Each slot holds 200 plus its own index, so a result shows which slot was read.
  for (int16_t i = 0; i < 8; ++i) (*score)->couleursPortees[i] = static_cast<int16_t>(200 + i);
  EXPECT_EQ(GetCouleurPorteeIndex(score, 9), 201);
  EXPECT_EQ(GetCouleurPorteeIndex(score, 0), 200);
  // The remainder of -1 by 8 is -1 in C++, so a negative index needs more than a plain % to reach
  // slot 7.
  EXPECT_EQ(GetCouleurPorteeIndex(score, -1), 207);
  EXPECT_FALSE(PartitionColoriePortees(score));
  (*score)->couleursSuperposees = 1;
  EXPECT_TRUE(PartitionColoriePortees(score));
  IxelDisposeHandle(reinterpret_cast<Handle>(score));
}

}  // namespace

// Nine staves merged into one: voice k of the group takes the preferences' voice colour k.
TEST(CouleursPortee, MergedStavesTakeTheirVoiceColourOnScreenAndInPrintWhenAsked) {
  testsupport::CurrentDrawingPort port;
  PartitionHandle score = testsupport::NewBareScore();
  ASSERT_NE(score, nullptr);
  // This local array is lent to the score as its staff list, which is why the pointer is cleared
  // again before the score is disposed of.
  PorteeHandle staves[9];
  for (int16_t i = 0; i < 9; ++i) {
    // The first staff gets role 2 and the others role 1, and each but the last is joined to the
    // next, so all nine form one group and a staff's index is its voice number.
    staves[i] = testsupport::NewScoreStaff(score, 0);
    (*staves[i])->index = i;
    (*staves[i])->groupRole = i == 0 ? 2 : 1;
    (*staves[i])->joinToNext = i < 8 ? 1 : 0;
  }
  (*score)->staves = staves;
  (*score)->staffCount = 9;
  auto palette = [](int16_t n) {
    RGBColor c{};
    GetPaletteColor(n, &c);
    return c;
  };
  const RGBColor noir{0, 0, 0}, vert{0, 0x8000, 0}, bleu{0, 0, 0xFFFF};
  // In mode, bit 0 turns voice colours on and bit 1 extends them to print: 1 is screen only, 3 is
  // both, and 2 alone shows nothing on screen. The rows also fix the order of precedence:
  // selection or the event's own colour, then the voice colour, then the staff's symbol colour.
  struct Cas {
    uint8_t mode, printing;
    int16_t staff, ownColour;
    uint8_t selected, staffOption;
    RGBColor attendu;
  } cases[] = {
      {1, 0, 0, 0, 0, 0, palette(235)},  // the shipped voice colours, first and second voices
      {1, 0, 1, 0, 0, 1, palette(35)},   // before the staff's own symbol colour
      {1, 0, 7, 0, 0, 0, palette(95)},
      {1, 0, 8, 0, 0, 0, palette(235)},  // the ninth voice wraps to the first colour
      {1, 0, 1, 5, 0, 0, palette(5)},    // the event's own colour wins
      {1, 0, 1, 0, 1, 0, bleu},          // so does the selection
      {0, 0, 1, 0, 0, 0, palette(247)},  // off: a group-head staff draws in grey
      {0, 0, 0, 0, 0, 0, noir},
      {2, 0, 1, 0, 0, 1, palette(247)},  // printed alone shows nothing on screen
      {2, 0, 0, 0, 0, 1, vert},
      {1, 1, 1, 0, 0, 0, palette(247)},  // shown alone leaves print as without colours
      {1, 1, 0, 0, 0, 0, noir},
      {3, 1, 1, 0, 0, 0, palette(35)},
  };
  int i = 0;
  for (const Cas& c : cases) {
    SCOPED_TRACE(i++);
    (*score)->voixEnCouleurs = c.mode;
    (*score)->printing = c.printing;
    PorteeHandle staff = staves[c.staff];
    (*staff)->fichier.SymbolDefaultColor = CouleurOptionPortee{c.staffOption, vert};
    EvenementRecord e{};
    e.pitch = 60;
    e.marks = c.selected ? 0x04 : 0;
    // Colour 0 means the event has none of its own, which lets the voice or staff colour through.
    SetCouleurEvenement(e, c.ownColour);
    RGBColor tete{};
    GetCouleurSymbolePortee(staff, e, &tete);
    EXPECT_TRUE(MemeCouleur(tete, c.attendu));
    // Stems and beams follow the head, where a group head's would be grey without the colours.
    SetCouleurTraitPortee(staff, tete);
    const bool voix = (c.mode & 1) != 0 && (c.printing == 0 || (c.mode & 2) != 0);
    // In the rows with a staff above 0 and no voice colours, the head is already entry 247, so
    // head and stem agree there too.
    EXPECT_TRUE(MemeCouleur(Avant(), c.staff > 0 && !voix ? palette(247) : tete));
  }
  for (PorteeHandle s : staves) {
    // The events are reached through the staff's record, so they have to be released before it.
    IxelDisposeHandle((*s)->events);
    IxelDisposeHandle(reinterpret_cast<Handle>(s));
  }
  (*score)->staves = nullptr;
  IxelDisposeHandle(reinterpret_cast<Handle>(score));
}
