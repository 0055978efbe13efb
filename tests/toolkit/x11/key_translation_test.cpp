#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/drawing/IxelByteOrder.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "support/FilesAndPrograms.h"
#include "support/TestEnvironment.h"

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
  EXPECT_EQ(KeyCodeOfSymbol(XK_Greek_alpha), 0x80 | ((XK_Greek_alpha ^ (XK_Greek_alpha >> 7)) & 0x7F));
  // A key struck with Shift keeps its code; its character is the shifted one.
  EXPECT_EQ(TranslateKey(KeyCodeOfKeySyms('!', '1', '!'), '!', '!'), 0x00211221u);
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
  SetKeyMapBit(XK_Greek_alpha, true);  // no entry: nothing
  GetKeyMapState(map);
  EXPECT_EQ(map[12], 0);
  SetKeyMapBit(-1, false);
  GetKeyMapState(map);
  for (uint8_t b : map) EXPECT_EQ(b, 0);

  struct { int16_t code; const char* name; } names[] = {
      {56, "Shift L"}, {96, "F5"}, {123, "Left"}, {0, "A"}, {49, "space"},
      {0xB1, "1"},   // no table entry: the named symbol of that synthetic code
      {18, "1"}, {29, "0"}, {47, "period"}, {115, "Home"},
      {10, "less"},  // the key beside left Shift on ISO keyboards
      {52, "M34"}};  // nothing at all
  for (auto& n : names) {
    char name[32];
    GetKeyCodeName(n.code, name);
    EXPECT_STREQ(name, n.name) << n.code;
    GetKeyName(n.code, name);
    EXPECT_STREQ(name, n.name);
  }
}

// A key as an X server reports it: its symbol now, its unshifted and its shifted symbols.
struct StruckKey {
  uint32_t symbol, unshifted, shifted;
  int32_t code;
};

// Every key of a standard US keyboard, unshifted, with its classic key code.
const StruckKey kUsKeyboard[] = {
    {'a', 'a', 'A', 0}, {'s', 's', 'S', 1}, {'d', 'd', 'D', 2}, {'f', 'f', 'F', 3},
    {'h', 'h', 'H', 4}, {'g', 'g', 'G', 5}, {'z', 'z', 'Z', 6}, {'x', 'x', 'X', 7},
    {'c', 'c', 'C', 8}, {'v', 'v', 'V', 9}, {'b', 'b', 'B', 11}, {'q', 'q', 'Q', 12},
    {'w', 'w', 'W', 13}, {'e', 'e', 'E', 14}, {'r', 'r', 'R', 15}, {'y', 'y', 'Y', 16},
    {'t', 't', 'T', 17}, {'o', 'o', 'O', 31}, {'u', 'u', 'U', 32}, {'i', 'i', 'I', 34},
    {'p', 'p', 'P', 35}, {'l', 'l', 'L', 37}, {'j', 'j', 'J', 38}, {'k', 'k', 'K', 40},
    {'n', 'n', 'N', 45}, {'m', 'm', 'M', 46},
    {'1', '1', '!', 18}, {'2', '2', '@', 19}, {'3', '3', '#', 20}, {'4', '4', '$', 21},
    {'6', '6', '^', 22}, {'5', '5', '%', 23}, {'=', '=', '+', 24}, {'9', '9', '(', 25},
    {'7', '7', '&', 26}, {'-', '-', '_', 27}, {'8', '8', '*', 28}, {'0', '0', ')', 29},
    {']', ']', '}', 30}, {'[', '[', '{', 33}, {'\'', '\'', '"', 39}, {';', ';', ':', 41},
    {'\\', '\\', '|', 42}, {',', ',', '<', 43}, {'/', '/', '?', 44}, {'.', '.', '>', 47},
    {'`', '`', '~', 50}, {' ', ' ', ' ', 49},
    {XK_Return, XK_Return, XK_Return, 36}, {XK_Tab, XK_Tab, XK_ISO_Left_Tab, 48},
    {XK_BackSpace, XK_BackSpace, XK_BackSpace, 51}, {XK_Escape, XK_Escape, XK_Escape, 53},
    {XK_Control_L, XK_Control_L, XK_Control_L, 55}, {XK_Control_R, XK_Control_R, XK_Control_R, 55},
    {XK_Shift_L, XK_Shift_L, XK_Shift_L, 56}, {XK_Caps_Lock, XK_Caps_Lock, XK_Caps_Lock, 57},
    {XK_Alt_L, XK_Alt_L, XK_Meta_L, 58}, {XK_Super_L, XK_Super_L, XK_Super_L, 59},
    {XK_Shift_R, XK_Shift_R, XK_Shift_R, 60}, {XK_Alt_R, XK_Alt_R, XK_Meta_R, 61},
    {XK_ISO_Level3_Shift, XK_ISO_Level3_Shift, XK_ISO_Level3_Shift, 61},
    {XK_Super_R, XK_Super_R, XK_Super_R, 62},
    {XK_KP_Decimal, XK_KP_Delete, XK_KP_Decimal, 65}, {XK_KP_Multiply, XK_KP_Multiply, XK_KP_Multiply, 67},
    {XK_KP_Add, XK_KP_Add, XK_KP_Add, 69}, {XK_Num_Lock, XK_Num_Lock, XK_Num_Lock, 71},
    {XK_KP_Divide, XK_KP_Divide, XK_KP_Divide, 75}, {XK_KP_Enter, XK_KP_Enter, XK_KP_Enter, 76},
    {XK_KP_Subtract, XK_KP_Subtract, XK_KP_Subtract, 78},
    {XK_KP_0, XK_KP_Insert, XK_KP_0, 82}, {XK_KP_1, XK_KP_End, XK_KP_1, 83},
    {XK_KP_2, XK_KP_Down, XK_KP_2, 84}, {XK_KP_3, XK_KP_Next, XK_KP_3, 85},
    {XK_KP_4, XK_KP_Left, XK_KP_4, 86}, {XK_KP_5, XK_KP_Begin, XK_KP_5, 87},
    {XK_KP_6, XK_KP_Right, XK_KP_6, 88}, {XK_KP_7, XK_KP_Home, XK_KP_7, 89},
    {XK_KP_8, XK_KP_Up, XK_KP_8, 91}, {XK_KP_9, XK_KP_Prior, XK_KP_9, 92},
    {XK_F5, XK_F5, XK_F5, 96}, {XK_F6, XK_F6, XK_F6, 97}, {XK_F7, XK_F7, XK_F7, 98},
    {XK_F3, XK_F3, XK_F3, 99}, {XK_F8, XK_F8, XK_F8, 100}, {XK_F9, XK_F9, XK_F9, 101},
    {XK_F11, XK_F11, XK_F11, 103}, {XK_Print, XK_Print, XK_Sys_Req, 105},
    {XK_Scroll_Lock, XK_Scroll_Lock, XK_Scroll_Lock, 107}, {XK_F10, XK_F10, XK_F10, 109},
    {XK_F12, XK_F12, XK_F12, 111}, {XK_Pause, XK_Pause, XK_Break, 113},
    {XK_Insert, XK_Insert, XK_Insert, 114}, {XK_Home, XK_Home, XK_Home, 115},
    {XK_Prior, XK_Prior, XK_Prior, 116}, {XK_Delete, XK_Delete, XK_Delete, 117},
    {XK_F4, XK_F4, XK_F4, 118}, {XK_End, XK_End, XK_End, 119}, {XK_F2, XK_F2, XK_F2, 120},
    {XK_Next, XK_Next, XK_Next, 121}, {XK_F1, XK_F1, XK_F1, 122},
    {XK_Left, XK_Left, XK_Left, 123}, {XK_Right, XK_Right, XK_Right, 124},
    {XK_Down, XK_Down, XK_Down, 125}, {XK_Up, XK_Up, XK_Up, 126},
};

TEST(KeyCodes, EveryKeyOfAStandardKeyboardHasItsClassicCode) {
  for (const StruckKey& k : kUsKeyboard) {
    EXPECT_EQ(KeyCodeOfKeySyms(k.symbol, k.unshifted, k.shifted), k.code) << std::hex << k.symbol;
    // Struck with Shift (the symbol now is the shifted one) the key keeps its code.
    EXPECT_EQ(KeyCodeOfKeySyms(k.shifted, k.unshifted, k.shifted), k.code) << std::hex << k.shifted;
  }
  // Without Num Lock the keypad acts as the navigation keys it shows.
  const std::vector<StruckKey> keypad = {{XK_KP_Left, XK_KP_Left, XK_KP_4, 123}, {XK_KP_Home, XK_KP_Home, XK_KP_7, 115},
                              {XK_KP_Delete, XK_KP_Delete, XK_KP_Decimal, 117},
                              {XK_KP_Next, XK_KP_Next, XK_KP_3, 121}};
  // On a French keyboard the digit row gives its digits shifted: the digit's code.
  const std::vector<StruckKey> french = {{XK_ampersand, XK_ampersand, '1', 18}, {XK_eacute, XK_eacute, '2', 19},
                              {XK_agrave, XK_agrave, '0', 29}, {'1', XK_ampersand, '1', 18},
                              {'a', 'a', 'A', 0}};
  for (const std::vector<StruckKey>* table : {&keypad, &french})
    for (const StruckKey& k : *table)
      EXPECT_EQ(KeyCodeOfKeySyms(k.symbol, k.unshifted, k.shifted), k.code) << std::hex << k.symbol;
  // No two keys of the keyboard share a code but the two Control keys.
  std::vector<int> keysOfCode(128, 0);
  for (const StruckKey& k : kUsKeyboard) ++keysOfCode[static_cast<size_t>(k.code) & 127];
  for (int code = 0; code < 128; ++code)
    EXPECT_LE(keysOfCode[static_cast<size_t>(code)], code == 55 || code == 61 ? 2 : 1) << code;
}

TEST(KeyCodes, EveryKeyOfTheShippedShortcutsCanBeStruck) {
  const std::string text =
      testsupport::ReadFileText(testsupport::SourceDir() + "/resources/Keyboards/default.kbd");
  std::vector<int> codes;
  for (size_t at = text.find("Clavier "); at != std::string::npos; at = text.find("Clavier ", at + 1))
    codes.push_back(std::atoi(text.c_str() + at + 8));
  ASSERT_GT(codes.size(), 20u);
  for (int code : codes) {
    bool struck = false;
    for (const StruckKey& k : kUsKeyboard) struck = struck || KeyCodeOfKeySyms(k.symbol, k.unshifted, k.shifted) == code;
    EXPECT_TRUE(struck) << "no key gives code " << code;
  }
}

TEST(KeyMap, OneMapForThePumpAndGetKeys) {
  SetKeyMapBit(-1, false);
  SetKeyMapBit(XK_Shift_L, true);
  SetKeyMapBit(XK_Escape, true);
  KeyMap keys{};
  GetKeys(keys);
  EXPECT_TRUE(IsKeyCodeDown(56));
  EXPECT_EQ(keys[56 >> 3] >> (56 & 7) & 1, 1);
  EXPECT_EQ(keys[53 >> 3] >> (53 & 7) & 1, 1);
  uint8_t map[16];
  GetKeyMapState(map);
  EXPECT_EQ(map[4], 0x01);  // word 1, bit 24: code 56
  SetKeyMapBit(XK_Escape, false);
  EXPECT_FALSE(IsKeyCodeDown(53));
  SetKeyMapBit(-1, false);
  EXPECT_FALSE(IsKeyCodeDown(56));
}

}  // namespace
