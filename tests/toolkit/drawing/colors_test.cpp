/*
 * Checks how colours become table indices and back, in ports of kinds 1, 2 and 8. The colour calls
 * take no port argument and work on the current one, so a CurrentOffscreen has to be alive around
 * them. Inverse tables are built whole and serve as the reference for single lookups and for
 * colour tables mapped in place. The last test writes palette resources to a temporary file and
 * reads them back as handles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DrawingTestSupport.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelQDRecord.h"

namespace {
using drawingtest::CurrentOffscreen;

bool Same(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(Colors, ConstantsByPortKind) {
  // Kinds 1 and 2 mirror each other: constant 247 gives 192 in kind 2 and 255 - 192 = 63 in kind
  // 1. Red in kind 2 gives 85, the mean of 255, 0 and 0.
  struct Case { int16_t kind; int32_t constant; int32_t index; } cases[] = {
      {8, kBlackColor, 1}, {1, kBlackColor, 255}, {2, kBlackColor, 0},
      {8, kWhiteColor, 0}, {1, kWhiteColor, 0},   {2, kWhiteColor, 255},
      {2, 247, 192},       {1, 247, 63},          {2, kRedColor, 85},
  };
  for (auto& c : cases) {
    CurrentOffscreen port(2, 2, c.kind);
    ForeColor(c.constant);
    EXPECT_EQ(port->foreIndex, c.index) << c.kind << " " << c.constant;
    EXPECT_EQ(port->fgColor, c.constant);
    EXPECT_EQ(port->foreAlpha, 255);
    // ForeColor stores the colour of the chosen table entry, so the port's RGB value and its index
    // must agree.
    RGBColor entry;
    Index2Color(c.index, &entry);
    EXPECT_TRUE(Same(port->foreColor, entry));
  }
  CurrentOffscreen port(2, 2, 8);
  ForeColor(kRedColor);
  EXPECT_EQ(port->foreColor.red, 0xFFFF);
  EXPECT_EQ(port->foreColor.green | port->foreColor.blue, 0);
  ForeColor(5000);  // no slot: only the constant is kept
  EXPECT_EQ(port->fgColor, 5000);
  EXPECT_EQ(port->foreColor.red, 0xFFFF);
}

TEST(Colors, IndicesOfColours) {
  // The neighbours 0x7FFF and 0x8000 fall on 127 and 128 in kind 2, which pins the step between
  // two grey levels; kind 1 gives 255 - 128 = 127 for the second.
  struct Case { int16_t kind; RGBColor c; int32_t index; } cases[] = {
      {1, {0xFFFF, 0xFFFF, 0xFFFF}, 0},   {2, {0xFFFF, 0xFFFF, 0xFFFF}, 255},
      {2, {0x8000, 0x8000, 0x8000}, 128}, {2, {0x7FFF, 0x7FFF, 0x7FFF}, 127},
      {1, {0x8000, 0x8000, 0x8000}, 127}, {8, {0xFFFF, 0xFFFF, 0xFFFF}, 0},
      {8, {0, 0, 0}, 1},                  {8, {0xFFFF, 0, 0}, 35},
  };
  for (auto& c : cases) {
    CurrentOffscreen port(2, 2, c.kind);
    EXPECT_EQ(Color2Index(&c.c), c.index) << c.kind << " " << c.c.red;
  }
  CurrentOffscreen port(2, 2, 8);
  RGBColor out;
  // An index past the table returns 0 and still writes the output, which holds nothing defined
  // before this call.
  EXPECT_EQ(Index2Color(300, &out), 0);
  EXPECT_EQ(out.red | out.green | out.blue, 0);
  Index2Color(256, &out);  // the spare zero entry
  EXPECT_EQ(out.red | out.green | out.blue, 0);
  RGBColor blue{0, 0, 0xFFFF};
  RGBForeColor(&blue);
  // RGBForeColor keeps the exact colour asked for, beside the index of its match in the table.
  EXPECT_TRUE(Same(port->foreColor, blue));
  EXPECT_EQ(port->foreIndex, 210);
  EXPECT_EQ(GetForeColor(&out), 0xFFFF);
  RGBBackColor(&blue);
  GetBackColor(&out);
  EXPECT_TRUE(Same(out, blue));
}

// The shared table picks a cell when it is first read: every colour still gets the entry that
// a whole inverse table of the standard table holds for its cell, also when the table is
// mapped onto it.
TEST(Colors, LookupsMatchAWholeInverseTable) {
  drawingtest::StartGraphics();
  Handle whole = NewHandleClear(8);
  MakeITable(GetStandardColorTable(), whole, 5);
  // Five bits a component make 2^15 = 32768 one-byte cells. They start at offset 6, after the
  // resolution stored at offset 4, and the 8 covers all the bytes that are not cells.
  ASSERT_EQ(GetHandleSize(whole), 32768 + 8);
  CurrentOffscreen port(2, 2, 8);
  // A step of 7 shares no factor with 32, so the sampled cells still go through all the low
  // five-bit values without testing the whole table.
  for (int32_t cell = 0; cell < 32768; cell += 7) {
    // The low bits of red and blue are filled to show that only the top five count: cell 7 becomes
    // red 0x03FF, green 0, blue 0x3FFF.
    const RGBColor c{static_cast<uint16_t>((cell >> 10) << 11 | 0x3FF), static_cast<uint16_t>(((cell >> 5) & 31) << 11),
                     static_cast<uint16_t>((cell & 31) << 11 | 0x7FF)};
    // Handle bytes may be signed chars; without the cast an index above 127 would compare as
    // negative.
    ASSERT_EQ(Color2Index(&c), static_cast<uint8_t>((*whole)[6 + cell])) << cell;
  }
  CTabHandle copy = reinterpret_cast<CTabHandle>(NewHandleClear(sizeof(ColorTable)));
  // Mapping overwrites the value fields, so it is done on a copy and the shared standard table
  // stays as it was.
  memcpy(*copy, *GetStandardColorTable(), sizeof(ColorTable));
  MapColorTableToIndices(copy, 5, nullptr);
  for (int32_t i = 0; i < (*copy)->ctSize && i < 256; ++i) {
    const RGBColor& c = (*copy)->ctTable[i].rgb;
    // The cell packs the top five bits of red, green and blue, red highest; white gives 31 * 1024
    // + 31 * 32 + 31 = 32767.
    const int32_t cell = ((c.red >> 11) << 10) + ((c.green >> 11) << 5) + (c.blue >> 11);
    EXPECT_EQ((*copy)->ctTable[i].value, static_cast<uint8_t>((*whole)[6 + cell])) << i;
  }
  DisposeHandle(reinterpret_cast<Handle>(copy));
  DisposeHandle(whole);
}

TEST(Colors, InverseTableResolution) {
  drawingtest::StartGraphics();
  Handle table = NewHandleClear(8);
  MakeITable(GetStandardColorTable(), table, 7);  // out of range: 5 bits
  EXPECT_EQ(GetHandleSize(table), 32768 + 8);
  int16_t bits;
  memcpy(&bits, *table + 4, 2);
  EXPECT_EQ(bits, 5);
  // The same handle is resized to fit: three bits a component need 2^9 = 512 cells.
  MakeITable(GetStandardColorTable(), table, 3);
  EXPECT_EQ(GetHandleSize(table), 512 + 8);
  DisposeHandle(table);

  // The grey ramp mapped onto the standard table: black and white find their entries.
  CTabHandle greys = reinterpret_cast<CTabHandle>(NewHandleClear(sizeof(ColorTable)));
  memcpy(*greys, *GetColorTableOfKind(kPortGrey), sizeof(ColorTable));
  MapColorTableToIndices(greys, 5, GetStandardColorTable());
  // Black is entry 1 and white entry 0 of the standard table, the reverse of the ramp's own order.
  EXPECT_EQ((*greys)->ctTable[0].value, 1);
  EXPECT_EQ((*greys)->ctTable[255].value, 0);
  // A null target gives the same result as the standard table here, and mapping a second time
  // works because the match is made on the colours, not on the values already replaced.
  MapColorTableToIndices(greys, 5, nullptr);
  EXPECT_EQ((*greys)->ctTable[0].value, 1);
  drawingtest::CurrentOffscreen port(2, 2, 8);
  // The mappings above replaced the values with standard indices, so the ramp is copied afresh
  // before it becomes the device map.
  memcpy(*greys, *GetColorTableOfKind(kPortGrey), sizeof(ColorTable));  // values 0..255
  SetDevicePaletteMap(greys);
  // Level 1 of the ramp widened to 16 bits is 0x0101, or 257.
  EXPECT_EQ(GetDevicePaletteRGB()[1].red, 257);
  EXPECT_EQ(GetDevicePaletteIndices()[1], 1);  // nearest to black
  EXPECT_EQ(GetDevicePaletteIndices()[255], 0);
  EXPECT_EQ(GetDevicePaletteDefaults()[7], 1);
  DisposeHandle(reinterpret_cast<Handle>(greys));
}

TEST(Colors, PalettesFromResources) {
  testsupport::TempFolder dir;
  const std::string path = dir.path + "/pltt.rsr";
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  const int16_t file = OpenResFile(path.c_str());
  ASSERT_GT(file, 0);
  // Stored big-endian: a 16-byte header led by the count, 16 bytes an entry (red, green, blue first).
  auto add = [](int16_t id, int16_t count, const std::vector<uint16_t>& rgb) {
    // The size follows the colours given, not the count, so a test can store a count that does not
    // match. The last ten bytes of each entry stay zero.
    std::vector<uint8_t> b(16 + 16 * (rgb.size() / 3));
    b[0] = uint8_t(count >> 8);
    b[1] = uint8_t(count);
    for (size_t i = 0; i < rgb.size(); ++i) {
      // Component i goes to entry i / 3: for i = 4, the green of entry 1, the high byte lands at
      // 16 + 16 + 2 = 34 and the low byte at 35.
      b[16 + 16 * (i / 3) + 2 * (i % 3)] = uint8_t(rgb[i] >> 8);
      b[17 + 16 * (i / 3) + 2 * (i % 3)] = uint8_t(rgb[i]);
    }
    Handle h = IxelNewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
    std::memcpy(*h, b.data(), b.size());
    AddResource(h, FourCC("pltt"), id, "");
  };
  add(128, 2, {0xFFFF, 0x1234, 0, 0, 0, 0xABCD});
  add(129, 3, {1, 2, 3});  // fewer entries than the count
  Handle palette = GetNewPalette(128);
  ASSERT_NE(palette, nullptr);
  const auto* head = reinterpret_cast<const QDPaletteMem*>(*palette);
  const auto* entries = reinterpret_cast<const QDPaletteEntry*>(head + 1);
  EXPECT_EQ(head->count, 2);
  // The header takes 20 bytes in memory against 16 in the file, while entries keep 16, so two
  // colours need 52 bytes. The caller disposes of the handle.
  EXPECT_EQ(IxelGetHandleSize(palette), 20 + 2 * 16);
  // 0x1234 and 0xABCD have unequal bytes, so a missed byte swap would show.
  EXPECT_TRUE(Same(entries[0].rgb, RGBColor{0xFFFF, 0x1234, 0}));
  EXPECT_TRUE(Same(entries[1].rgb, RGBColor{0, 0, 0xABCD}));
  IxelDisposeHandle(palette);
  // A resource too short for its count yields no palette at all, not a partial one; 130 was never
  // added.
  EXPECT_EQ(GetNewPalette(129), nullptr);
  EXPECT_EQ(GetNewPalette(130), nullptr);
  CloseResFile(file);
}

}  // namespace
