// Colour strings of the scripts and the program's colour forms.
#include "script/objects/ScriptColours.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/drawing/IxelPalette.h"

// Colours go to text through their high bytes and come back either as 16-bit channels or packed
// into 24 bits.
TEST(ScriptColours, HexStringsAndColours) {
  char text[16] = "untouched";
  const RGBColor orange{0xFFFF, 0x8000, 0};
  ColorToHexString(&orange, text);
  EXPECT_STREQ(text, "FF8000");
  const RGBColor low{0x00FF, 0x0100, 0xABCD};  // only the high bytes count
  ColorToHexString(&low, text);
  EXPECT_STREQ(text, "0001AB");

  RGBColor withHash{1, 1, 1}, without{2, 2, 2};
  ParseHexColor("#FF8000", &withHash);
  ParseHexColor("FF8000", &without);
  EXPECT_EQ(withHash.red, without.red);
  EXPECT_EQ(withHash.green, without.green);
  EXPECT_EQ(withHash.blue, without.blue);
  EXPECT_EQ(without.red, 0xFFFF);
  EXPECT_EQ(without.green >> 8, 0x80);
  EXPECT_EQ(without.blue, 0);
  // Starting from 7 shows that a null text writes black, not that it leaves the colour alone.
  RGBColor none{7, 7, 7};
  ParseHexColor(nullptr, &none);
  EXPECT_EQ(none.red + none.green + none.blue, 0);

  struct Packed {
    const char* text;
    uint32_t value;
  };
  // Three digits are each doubled, so F80 reads as FF8800; of eight digits the last two are
  // dropped, and an empty text gives 0.
  for (const Packed& c : {Packed{"FF8000", 0xFF8000}, Packed{"#FF8000", 0xFF8000}, Packed{"F80", 0xFF8800},
                          Packed{"FF800080", 0xFF8000}, Packed{"", 0}}) {
    EXPECT_EQ(ParseHexColor24(c.text), c.value) << c.text;
  }
}

TEST(ScriptColours, NearestPaletteIndexNeverZero) {
  RGBColor entry0;
  GetColorByIndex(0, &entry0);
  char text[8];
  ColorToHexString(&entry0, text);
  // Entry 0's own colour comes back as 255, because the search does not answer 0.
  EXPECT_EQ(ParseHexColorIndex(text), 255);
  for (int16_t n : {1, 2, 35, 200}) {
    RGBColor c;
    GetColorByIndex(n, &c);
    ColorToHexString(&c, text);
    RGBColor back;
    // Colours are compared instead of indices, so another entry of the same colour would also
    // pass.
    GetColorByIndex(ParseHexColorIndex(text), &back);
    EXPECT_EQ(back.red >> 8, c.red >> 8) << n;
    EXPECT_EQ(back.green >> 8, c.green >> 8) << n;
    EXPECT_EQ(back.blue >> 8, c.blue >> 8) << n;
  }
}
