/*
 * Checks the start-up state of the drawing toolkit, timed event waits, bit and byte-cursor
 * helpers, byte swapping and the resource keystream. The tests that touch the device or the event
 * queue call StartGraphics themselves, so each can run alone. The others work on small local
 * arrays, except the keystream test, whose generator keeps its state between calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DrawingTestSupport.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/ByteCursor.h"
#include "toolkit/drawing/IxelByteOrder.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelEvents.h"

namespace {

TEST(Graphics, StartUpStateAndDevice) {
  drawingtest::StartGraphics();
  ASSERT_NE(GetDrawClipRgn(), nullptr);
  EXPECT_EQ(gPatGray[0], 0x55);
  EXPECT_EQ(gPatGray[1], 0xAA);
  EXPECT_EQ(gPatDkGray[1], 0xDD);
  GDHandle device = GetMainDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(GetMaxDevice(nullptr), device);
  EXPECT_EQ(GetNextDevice(device), nullptr);
  const Rect* main = GetMainScreenRect();
  EXPECT_TRUE(EqualRect(main, &(*device)->rect));
  ResetScreenRects();
  EXPECT_TRUE(EqualRect(IxelGetDesktopRect(), &(*device)->rect));
  EXPECT_EQ(GetCaretTime(), 15);
  EXPECT_EQ(GetDoubleClickTime(), 15);
}

TEST(Graphics, EventWaitTimesOut) {
  drawingtest::StartGraphics();
  // The queue must be empty here, or a leftover event would end the two waits that expect 0.
  FlushEvents(0xFFFF, 0);
  EventRecord e;
  uint32_t start = TickCount();
  EXPECT_EQ(IxelWaitEventOrTimeout(0xFFFF, &e, 0, nullptr), 0);
  EXPECT_EQ(IxelWaitEventOrTimeout(0xFFFF, &e, 3, nullptr), 0);
  EXPECT_LE(TickCount() - start, 30u);
  PostEvent(3, 0x61);
  EXPECT_EQ(IxelWaitEventOrTimeout(0xFFFF, &e, 30, nullptr), 1);
  EXPECT_EQ(e.what, 3);
  RgnHandle everywhere = NewRgn();
  SetRectRgn(everywhere, -32000, -32000, 32000, 32000);
  // Nothing is posted for this wait: passing the region is what makes it return an event.
  EXPECT_EQ(IxelWaitEventOrTimeout(0xFFFF, &e, 10, everywhere), 1);
  EXPECT_EQ(e.what, 15);
  // EXPECT_EQ binds its arguments by reference, which a packed field does not allow, hence the
  // copy.
  uint64_t message = e.message;  // the record is packed
  EXPECT_EQ(message, 0xFA000000u);
  DisposeRgn(everywhere);
}

TEST(Graphics, BitsAndCursors) {
  uint8_t bytes[2] = {0x80, 0x00};
  // Bits count from the high end of the first byte: bit 0 is 0x80 of byte 0, bit 9 is 0x40 of byte
  // 1. A negative index changes nothing and reads as clear.
  EXPECT_TRUE(BitTst(bytes, 0));
  EXPECT_FALSE(BitTst(bytes, 7));
  BitSet(bytes, -1);
  EXPECT_FALSE(BitTst(bytes, -1));
  BitSet(bytes, 9);
  EXPECT_EQ(bytes[1], 0x40);
  BitClr(bytes, 0);
  EXPECT_EQ(bytes[0], 0);
  const unsigned char data[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
  const unsigned char* cursor = data;
  EXPECT_EQ(ReadBigEndian16(&cursor), 0x1234);
  EXPECT_EQ(cursor, data + 2);
  cursor = data;
  EXPECT_EQ(ReadBigEndian32(&cursor), 0x12345678u);
  // Reads the fifth byte, which shows that the 32-bit read moved the cursor by four.
  EXPECT_EQ(ReadByte8(&cursor), 0x9A);
}

TEST(ByteOrder, SwapsMovesAndExpansion) {
  EXPECT_EQ(SwapInt16(0x1234), 0x3412);
  EXPECT_EQ(SwapInt32(0x04030201u), 0x01020304u);
  uint8_t five[5] = {1, 2, 3, 4, 5};
  // The length is in bytes, so the odd fifth byte stays in place.
  SwapInt16Array(five, 5);
  EXPECT_EQ(std::vector<uint8_t>(five, five + 5), (std::vector<uint8_t>{2, 1, 4, 3, 5}));
  uint8_t three[3] = {1, 2, 3};
  SwapInt32Array(three, 3);
  EXPECT_EQ(three[0], 1);
  uint8_t sixteen[16];
  for (int i = 0; i < 16; ++i) sixteen[i] = uint8_t(i);
  SwapInt64Array(sixteen, 16);
  EXPECT_EQ(sixteen[0], 7);
  EXPECT_EQ(sixteen[8], 15);
  Rect r{0x0100, 0x0200, 0x0300, 0x0400};
  SwapRect(&r);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 4);
  char buffer[4] = {};
  const char* src = "xyz";
  EXPECT_EQ(CopyBytesAdvance(buffer, src, 0), src);
  EXPECT_EQ(CopyBytesAdvance(buffer, src, 3), src + 3);
  EXPECT_EQ(FillBytesAdvance(buffer, 2, 0x141), buffer + 2);
  EXPECT_EQ(buffer[0], 0x41);

  // Three rows of two bytes. Bits 6 to 8 of each row give 111, 000 and 011, hence xxx, ... and .xx
  // in the output.
  const uint8_t bits[] = {0x03, 0x80, 0x00, 0x00, 0x01, 0xC0};
  uint8_t out[9];
  EXPECT_EQ(ExpandBitsToBytes(bits, 2, 6, 0, 3, out, 0, 1, 0), 0);
  EXPECT_EQ(ExpandBitsToBytes(bits, 2, 6, 0, 3, out, 1, 'x', '.'), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 9), "xxx....xx");
}

TEST(ByteOrder, KeystreamSteps) {
  // The first two bytes are equal although the state has moved on; the third tells a moving state
  // from a stuck one.
  SeedResourceKeystream(1, 2, 3);
  // t = (2 * 1 + 1) ^ 2 = 1; s1 = ((2 >> 1) | 0) ^ 3 = 2; u = 0 + 3 + 2 = 5; s2 = 6.
  EXPECT_EQ(NextResourceKeystreamByte(), 1);
  // t = (2 * 1 + 1) ^ 2 = 1 again; s1 = (1 | 0) ^ 6 = 7; u = 0 + 6 + 7 = 13; s2 = 14.
  EXPECT_EQ(NextResourceKeystreamByte(), 1);
  // t = 3 ^ 7 = 4.
  EXPECT_EQ(NextResourceKeystreamByte(), 4);
}

}  // namespace
