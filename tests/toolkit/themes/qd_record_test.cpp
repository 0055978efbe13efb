/*
 * Converts stored QuickDraw records to their in-memory form and back, checking sizes, fields and
 * bytes. Unpacking returns the number of stored bytes read, or 0 for a kind it does not know;
 * packing returns a new block that the caller disposes of, or null.
 */
#include "toolkit/themes/IxelQDRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "toolkit/memory/IxelMemory.h"

namespace {

// Row bytes share 16 bits with a flag: 0x8010 splits into flag 1 and 0x10 = 16 bytes. Packing has
// to join them again to give the same 14 bytes.
TEST(QDRecord, BitMapRowBytesFlagRoundTrip) {
  const uint8_t stored[14] = {0, 0, 0, 0, 0x80, 0x10, 0, 1, 0, 2, 0, 30, 0, 40};
  PixMap pm;
  ASSERT_EQ(UnpackQDRecord(stored, QDBitMap, 1, &pm), 14);
  EXPECT_EQ(pm.rowBytes, 16);
  EXPECT_EQ(pm.flags, 1);
  EXPECT_EQ(pm.scale, 1);
  EXPECT_EQ(pm.bounds.top, 1);
  EXPECT_EQ(pm.bounds.right, 40);
  int32_t size = 0;
  Ptr p = PackQDRecord(&pm, QDBitMap, 1, &size);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(size, 14);
  EXPECT_EQ(std::memcmp(p, stored, 14), 0);
  IxelDisposePtr(p);
}

TEST(QDRecord, PixMapRoundTripsBigEndianAndOtherKindsAreRefused) {
  uint8_t stored[50];
  // No two of the 50 bytes are equal, so a swapped or shifted field shows up in the comparison.
  for (int i = 0; i < 50; ++i) stored[i] = static_cast<uint8_t>(i * 7 + 3);
  stored[4] = 0x80 | 0x12;  // row bytes with the pixel-map flag
  PixMap pm;
  ASSERT_EQ(UnpackQDRecord(stored, QDPixMap, 1, &pm), 50);
  EXPECT_EQ(pm.version, (stored[14] << 8) | stored[15]);
  int32_t size = 0;
  Ptr p = PackQDRecord(&pm, QDPixMap, 1, &size);
  ASSERT_EQ(size, 50);
  EXPECT_EQ(std::memcmp(p, stored, 50), 0);
  IxelDisposePtr(p);
  EXPECT_EQ(PackQDRecord(&pm, QDColorIcon, 1, &size), nullptr);
  // A refused kind also sets the size to 0, so an old value of 50 is not left behind.
  EXPECT_EQ(size, 0);
  EXPECT_EQ(UnpackQDRecord(stored, 9, 1, &pm), 0);
}

TEST(QDRecord, ColorIconAndKind3Sizes) {
  std::vector<uint8_t> stored(84, 0);
  // The mask follows the 50-byte pixel map, and its row bytes come after a 4-byte address: 50 + 4
  // = 54.
  stored[54] = 0x00, stored[55] = 0x04;  // mask row bytes
  stored[82] = 0x12, stored[83] = 0x34;
  QDColorIconMem c;
  ASSERT_EQ(UnpackQDRecord(stored.data(), QDColorIcon, 1, &c), 84);
  EXPECT_EQ(c.iconMask.rowBytes, 4);
  EXPECT_EQ(c.iconMaskData, 0x1234);
  QDRecord3Mem r;
  const uint8_t s3[14] = {0, 0, 1, 0, 0, 5, 0, 6, 0, 7, 0, 8, 9, 10};
  ASSERT_EQ(UnpackQDRecord(s3, QDRecord3, 1, &r), 14);
  EXPECT_EQ(r.value, 256);
  EXPECT_EQ(r.rect.right, 8);
  EXPECT_EQ(r.b, 10);
}

TEST(QDRecord, Palettes) {
  // A palette is a 16-byte header and 16 bytes an entry. With no entries the unpacked form is just
  // its own header, 20 bytes.
  Handle empty = IxelNewHandleClear(16, FourCC("pltt"));
  Handle h = UnpackPalette(empty, 1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(IxelGetHandleSize(h), 20);
  IxelDisposeHandle(h);
  // Two entries, big-endian; a count the handle does not hold is refused.
  Handle two = IxelNewHandleClear(48, FourCC("pltt"));
  uint8_t* b = reinterpret_cast<uint8_t*>(*two);
  b[1] = 2;
  b[16 + 16 + 0] = 0xAB;  // red of the second entry
  h = UnpackPalette(two, 1);
  ASSERT_NE(h, nullptr);
  const QDPaletteMem* m = reinterpret_cast<const QDPaletteMem*>(*h);
  EXPECT_EQ(m->count, 2);
  EXPECT_EQ(reinterpret_cast<const QDPaletteEntry*>(m + 1)[1].rgb.red, 0xAB00);
  IxelDisposeHandle(h);
  // Three entries need 16 + 3 * 16 = 64 bytes and the handle has 48. The count is checked against
  // the size before entries are read.
  b[1] = 3;
  EXPECT_EQ(UnpackPalette(two, 1), nullptr);
  IxelDisposeHandle(two);
  IxelDisposeHandle(empty);
}

}  // namespace
