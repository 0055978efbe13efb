/*
 * Covers the random generator, the key map and key translation, indexed patterns, built-in
 * cursors, and the timing of clicks and drags. Key tests go from raw key codes through a small
 * hand-built layout to the events posted in the queue. The mouse tests block in a waiting routine
 * while a second thread changes the platform's input state, or queue the clicks beforehand with
 * chosen times. Input state, event queue and key layout are global, so the tests put them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/events/IxelEvents.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

TEST(Random, SeedOneGivesTheMinimalStandardSequence) {
  SetRandomSeed(1);
  // Each value is the previous one times 16807, modulo 2^31 - 1. The second is 16807 squared,
  // 282475249, still below the modulus. The value returned also becomes the new seed.
  EXPECT_EQ(Random(), 16807);
  EXPECT_EQ(Random(), 282475249);
  EXPECT_EQ(GetRandomSeed(), 282475249);
}

TEST(Keys, GetKeysBytesAgreeWithTheKeyMap) {
  // Chosen around the byte and word boundaries, plus the first and last codes of the map.
  const int16_t down[] = {0, 7, 8, 31, 55, 56, 63, 64, 127};
  for (int16_t k : down) SetKeyCodeDown(k, true);
  KeyMap keys;
  // Filled with ones, so that a bit GetKeys fails to clear shows up as a key held down.
  std::memset(keys, 0xFF, sizeof keys);
  GetKeys(keys);
  for (int16_t k = 0; k < 128; ++k) {
    bool inBytes = (keys[k >> 3] >> (k & 7)) & 1;
    // The same bit read from the big-endian words.
    uint32_t word = static_cast<uint32_t>(keys[4 * (k >> 5)]) << 24 | keys[4 * (k >> 5) + 1] << 16 |
                    keys[4 * (k >> 5) + 2] << 8 | keys[4 * (k >> 5) + 3];
    // In a big-endian word the first byte holds the top bits, so the byte part of the bit number
    // is flipped. Key 8 is bit 0 of byte 1, and 8 ^ 24 = 16 is the lowest bit of that byte in the
    // word.
    bool inWord = (word >> ((k & 31) ^ 24)) & 1;
    EXPECT_EQ(inBytes, static_cast<bool>(IsKeyCodeDown(k))) << k;
    EXPECT_EQ(inWord, inBytes) << k;
  }
  for (int16_t k : down) SetKeyCodeDown(k, false);
}

// One character table; key 1 is a dead acute accent completing 'e' to 0x8E and closing
// with 0xAB, key 2 is 'e', key 3 is 'x'.
std::vector<uint8_t> AcuteLayout() {
  const uint8_t records[] = {0, 1, 0, 1, 0, 1, 'e', 0x8E, 0, 0xAB};
  std::vector<uint8_t> t(260 + 128 + sizeof records, 0);
  // Byte 259 gives the number of character tables. The single table starts at 260 with one byte
  // per key code, and the dead-key records follow it at 388. Key 1 keeps 0 in the table, so it has
  // no character of its own.
  t[259] = 1;
  t[260 + 2] = 'e';
  t[260 + 3] = 'x';
  for (size_t i = 0; i < sizeof records; ++i) t[260 + 128 + i] = records[i];
  return t;
}

TEST(Keys, DeadKeysCombineOrGiveTheAccentThenTheKey) {
  std::vector<uint8_t> layout = AcuteLayout();
  uint32_t state = 0;
  EXPECT_EQ(KeyTranslate(layout.data(), 2, &state), 'e');
  EXPECT_EQ(KeyTranslate(layout.data(), 1, &state), 0u);
  // The pending accent lives only in the caller's state, which must be passed unchanged to the
  // next call. The key that follows uses it up.
  EXPECT_NE(state, 0u);
  EXPECT_EQ(KeyTranslate(layout.data(), 2, &state), 0x8Eu);
  EXPECT_EQ(state, 0u);
  EXPECT_EQ(KeyTranslate(layout.data(), 1, &state), 0u);
  // An accent that does not combine gives two characters in one result, the accent in the low half
  // and the key in the high half: 0x7800AB, where 'x' is 0x78.
  EXPECT_EQ(KeyTranslate(layout.data(), 3, &state), 0xABu | 'x' << 16);
  EXPECT_EQ(state, 0u);
  EXPECT_EQ(KeyTranslateIfTable(nullptr, 2, &state), 0u);
}

struct KeyEvents : testing::Test {
  void SetUp() override { FlushEvents(everyEvent, 0); }
  void TearDown() override {
    // The test has disposed its layout by now, so the keyboard must stop referring to it.
    SetKeyLayout(nullptr);
  }
  // Empties the queue and returns the key downs and ups as pairs of kind and message; events of
  // other kinds are taken and dropped.
  std::vector<std::pair<uint16_t, uint64_t>> Drain() {
    std::vector<std::pair<uint16_t, uint64_t>> out;
    EventRecord e;
    while (GetNextEvent(everyEvent, &e, 0))
      if (e.what == keyDown || e.what == keyUp) out.emplace_back(uint16_t{e.what}, uint64_t{e.message});
    return out;
  }
};

TEST_F(KeyEvents, PressRepeatAndReleasePostOneDownAndOneUp) {
  std::vector<uint8_t> bytes = AcuteLayout();
  Handle layout = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("T22k"));
  std::memcpy(*layout, bytes.data(), bytes.size());
  SetKeyLayout(layout);
  PostKeyEvent(2);
  PostKeyEvent(2);  // repeat
  EXPECT_TRUE(IsKeyCodeDown(2));
  // Adding 0x80 to the key code marks a release.
  PostKeyEvent(2 | 0x80);
  EXPECT_FALSE(IsKeyCodeDown(2));
  using P = std::pair<uint16_t, uint64_t>;
  // The message is the key code shifted left by 8 with the character below it: key 2 and 'e' give
  // 0x265.
  EXPECT_EQ(Drain(), (std::vector<P>{{keyDown, 0x200 | 'e'}, {keyUp, 0x200 | 'e'}}));

  // The dead key then x: the accent goes down and up, then x goes down.
  PostKeyEvent(1);
  PostKeyEvent(1 | 0x80);
  PostKeyEvent(3);
  PostKeyEvent(3 | 0x80);
  // Pressing the dead key posts no key down; its release shows as 0x100, key 1 with no character.
  // The accent then carries key code 3, that of the key which forced it out.
  EXPECT_EQ(Drain(), (std::vector<P>{{keyUp, 0x100},
                                     {keyDown, 0x300 | 0xAB},
                                     {keyUp, 0x300 | 0xAB},
                                     {keyDown, 0x300 | 'x'},
                                     {keyUp, 0x300 | 'x'}}));
  IxelDisposeHandle(layout);
}

TEST_F(KeyEvents, ButtonIsUpOnceAMouseUpIsQueued) {
  UpdatePlatformInputState(0, Point{10, 10}, 1);
  EXPECT_TRUE(Button());
  // The platform state still says pressed here, so the queued mouse up alone makes Button answer
  // false.
  PostEvent(mouseUp, 0);
  EXPECT_FALSE(Button());
  UpdatePlatformInputState(0, Point{10, 10}, 0);
}

TEST(Patterns, IndexedPatternsComeFromTheirList) {
  testsupport::TempFolder folder;
  std::string path = folder.Sub("patterns.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  // Two patterns, the second one 0x11 repeated; a truncated list claims three.
  const uint8_t list[] = {0, 2, 1, 2, 3, 4, 5, 6, 7, 8, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  Handle h = IxelNewHandle(sizeof list, FourCC("T22p"));
  std::memcpy(*h, list, sizeof list);
  AddResource(h, FourCC("PAT#"), 300, "");
  Handle cut = IxelNewHandle(6, FourCC("T22p"));
  // Only 4 bytes follow the count, less than one pattern, so even index 1 must copy nothing
  // despite the claim of three.
  const uint8_t three[] = {0, 3, 9, 9, 9, 9};
  std::memcpy(*cut, three, sizeof three);
  AddResource(cut, FourCC("PAT#"), 301, "");

  uint8_t pattern[8];
  const struct {
    int16_t id, index;
    uint8_t first;  // 0xEE: left unchanged
  } cases[] = {{300, 1, 1}, {300, 2, 0x11}, {300, 0, 0xEE}, {300, 3, 0xEE}, {301, 1, 0xEE}};
  for (const auto& c : cases) {
    std::memset(pattern, 0xEE, sizeof pattern);
    // A bad index or a short list still returns the caller's buffer, untouched. Only a list that
    // does not exist, as with 302 below, gives null.
    EXPECT_EQ(GetIndPattern(pattern, c.id, c.index), pattern);
    EXPECT_EQ(pattern[0], c.first) << c.id << " " << c.index;
  }
  EXPECT_EQ(GetIndPattern(pattern, 302, 1), nullptr);
  CloseResFile(ref);
}

TEST(Cursors, BuiltInCursorsAreMarkedAndKept) {
  Handle c = GetCursor(4);
  ASSERT_NE(c, nullptr);
  uint32_t marker, id;
  std::memcpy(&marker, *c, 4);
  std::memcpy(&id, *c + 32, 4);
  EXPECT_EQ(marker, kBuiltInCursorMarker);
  EXPECT_EQ(id, 4u);
  // The same handle comes back, so it is shared: disposing it would leave the next caller with a
  // dead one.
  EXPECT_EQ(GetCursor(4), c);
}

}  // namespace

#include <chrono>
#include <thread>

namespace {

// The button goes down again 50 ms into the wait, at a distance of 8 or 9 pixels.
bool SecondClickAt(int16_t dh, int16_t dv) {
  UpdatePlatformInputState(0, Point{100, 100}, 0);
  std::thread second([=] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    UpdatePlatformInputState(0, Point{static_cast<int16_t>(100 + dv), static_cast<int16_t>(100 + dh)}, 1);
  });
  bool result = WaitForDoubleClick();
  // Joined before the button is put back up; otherwise the thread could still press it after the
  // reset and disturb the next test.
  second.join();
  UpdatePlatformInputState(0, Point{100, 100}, 0);
  return result;
}

// Both clicks already queued, read late: the second press's own time decides.
TEST(DoubleClicks, AQueuedSecondClickCountsByItsTime) {
  for (auto [apart, twice] : {std::pair{uint32_t{12}, true}, std::pair{uint32_t{36}, false}}) {
    FlushEvents(everyEvent, 0);
    UpdatePlatformInputState(0, Point{100, 100}, 0);
    const Point at{100, 100};
    const uint32_t t = TickCount();
    // The times are set by hand relative to t, so the result does not depend on how fast the test
    // runs: 12 ticks apart is a double click, 36 is not.
    PostEventFull(mouseDown, 0, 0x81, t, &at);
    PostEventFull(mouseUp, 0, 0x01, t + 3, &at);
    PostEventFull(mouseDown, 0, 0x81, t + apart, &at);
    PostEventFull(mouseUp, 0, 0x01, t + apart + 3, &at);
    EventRecord first;
    ASSERT_TRUE(GetNextEvent(1u << mouseDown, &first, 0));
    EXPECT_EQ(WaitForDoubleClick(), twice) << apart;
    EventRecord left;
    EXPECT_FALSE(EventAvail((1u << mouseDown) | (1u << mouseUp), &left)) << "the clicks stay queued";
  }
  FlushEvents(everyEvent, 0);
}

TEST(DoubleClicks, ASecondClickCountsOnlyNearTheFirst) {
  // The distance is the sum of both offsets: 5 + 3 = 8 still counts, 5 + 4 = 9 does not.
  EXPECT_TRUE(SecondClickAt(5, 3));
  EXPECT_FALSE(SecondClickAt(5, 4));  // 9 pixels away
  // No second click within the double-click time.
  UpdatePlatformInputState(0, Point{100, 100}, 0);
  EXPECT_FALSE(WaitForDoubleClick());
}

}  // namespace

namespace {

// With the button down at (100, 100), the mouse goes to (100 + dh, 100 + dv) 30 ms into the
// wait with the button still down (held) or released.
bool GestureIsDrag(int16_t dh, int16_t dv, bool held) {
  UpdatePlatformInputState(0, Point{100, 100}, 1);
  std::thread mover([=] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    UpdatePlatformInputState(0, Point{static_cast<int16_t>(100 + dv), static_cast<int16_t>(100 + dh)},
                             held ? 1 : 0);
    // A held move within the slop decides nothing, so the button is released 60 ms later to let
    // the wait end.
    if (held) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      UpdatePlatformInputState(0, Point{static_cast<int16_t>(100 + dv), static_cast<int16_t>(100 + dh)}, 0);
    }
  });
  bool drag = WaitDragOrClick();
  mover.join();
  UpdatePlatformInputState(0, Point{100, 100}, 0);
  return drag;
}

TEST(DragOrClick, AMoveBeyondTheSlopWhileHeldIsADrag) {
  // Each axis is compared with the slop separately. Moving by the full slop on both at once is
  // still no drag, while one pixel more on a single axis is, in either direction.
  const struct {
    int16_t dh, dv;
    bool held, drag;
  } cases[] = {
      {kDragSlop + 1, 0, true, true},  {0, -(kDragSlop + 1), true, true},
      {kDragSlop, kDragSlop, true, false},  // within the slop until released
      {0, 0, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GestureIsDrag(c.dh, c.dv, c.held), c.drag) << c.dh << "," << c.dv << " held " << c.held;
}

}  // namespace
