#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/drawing/IxelByteOrder.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/platform/IxelEventPump.h"

namespace {

// Key-down messages waiting in the event queue, whole (32 bits), then emptied.
std::vector<uint32_t> TakeKeyDowns() {
  std::vector<uint32_t> out;
  for (EvQEl* e = GetEvQHdr()->qHead; e; e = e->qLink)
    if (e->evt.what == keyDown) out.push_back(static_cast<uint32_t>(e->evt.message));
  FlushEvents(everyEvent, 0);
  return out;
}

uint32_t Plain(uint32_t symbol, uint8_t ch) {
  return TranslateKey(KeyCodeOfSymbol(symbol), symbol, ch);
}

TEST(TranslateKey, MessagesOfPlainKeys) {
  struct { uint32_t symbol; uint8_t ch; uint32_t message; } cases[] = {
      {'a', 'a', 0x00610061},
      {XK_F5, 0, 0x6010},                          // key code 96, no character
      {XK_Left, 0, 28u << 16 | 123u << 8 | 28},
      {'A', 'A', 0x00410041},                      // Ctrl+A carries the symbol as character
      {XK_Tab, 9, 0x00093009},
      {XK_e, 0xE9, 0x00E90E8E},                    // Latin-1 byte: U+00E9, MacRoman 0x8E
  };
  for (auto& c : cases) EXPECT_EQ(Plain(c.symbol, c.ch), c.message) << std::hex << c.symbol;
  // Symbols without a table entry get the synthetic code.
  EXPECT_EQ(KeyCodeOfSymbol('1'), 0xB1);
  EXPECT_EQ(KeyCodeOfSymbol(XK_Home), 0x80 | ((0xFF50 ^ (0xFF50 >> 7)) & 0x7F));
  EXPECT_TRUE(TakeKeyDowns().empty());
}

TEST(TranslateKey, DeadKeysCompose) {
  struct { std::vector<std::pair<uint32_t, uint8_t>> keys; std::vector<uint32_t> posted; } cases[] = {
      {{{XK_dead_acute, 0}, {'e', 'e'}}, {0x00E9008E}},
      {{{XK_dead_acute, 0}, {' ', ' '}}, {0x00B400AB}},
      {{{XK_dead_grave, 0}, {'a', 'a'}}, {0x00E00088}},
      {{{XK_dead_acute, 0}, {'q', 'q'}}, {}},  // no composition: the dead key recorded nothing
      {{{XK_dead_diaeresis, 0}, {'u', 'u'}}, {0x00FC009F}},
  };
  for (auto& c : cases) {
    for (auto& [symbol, ch] : c.keys) EXPECT_EQ(Plain(symbol, ch), 0u);
    EXPECT_EQ(TakeKeyDowns(), c.posted);
  }
  // After a sequence the next key is plain again.
  EXPECT_EQ(Plain('a', 'a'), 0x00610061u);
}

TEST(KeyMap, BitsOfKeyCodesAndTheirNames) {
  uint8_t map[16];
  SetKeyMapBit(-1, false);
  SetKeyMapBit('s', true);      // code 1
  SetKeyMapBit(XK_Left, true);  // code 123
  GetKeyMapState(map);
  EXPECT_EQ(map[3], 0x02);       // word 0 big-endian, bit 1
  EXPECT_EQ(map[12], 0x08);      // word 3: bit 27 in its first byte
  SetKeyMapBit(XK_Left, false);
  SetKeyMapBit('1', true);       // no entry: nothing
  GetKeyMapState(map);
  EXPECT_EQ(map[12], 0);
  SetKeyMapBit(-1, false);
  GetKeyMapState(map);
  for (uint8_t b : map) EXPECT_EQ(b, 0);

  struct { int16_t code; const char* name; } names[] = {
      {56, "Shift L"}, {96, "F5"}, {123, "Left"}, {0, "A"}, {49, "space"},
      {0xB1, "1"},   // no table entry: the named symbol of that synthetic code
      {10, "M0a"}};  // nothing at all
  for (auto& n : names) {
    char name[32];
    GetKeyCodeName(n.code, name);
    EXPECT_STREQ(name, n.name) << n.code;
    GetKeyName(n.code, name);
    EXPECT_STREQ(name, n.name);
  }
}

}  // namespace
