/*
 * Runs the text converters over small tables of input and expected output: UTF-8, UTF-16, one-byte
 * character sets and Shift-JIS, along with case mapping, wide strings and stepping through UTF-8.
 * The buffer converters take text, a start offset, a length and a place for the result's count,
 * and the tests pass each result to ReleaseConvertedString. Those buffers share a small pool, so a
 * result that is not released changes what later calls get. The failure test also switches global
 * allocation settings and must restore them. The last part compares two decoding tables with the
 * iconv program where it is installed.
 */
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPlatformMemory.h"

namespace {

// The count sets the length, so a converter's result is compared without relying on a terminator.
std::string Bytes(const char* p, int32_t n) { return std::string(p, static_cast<size_t>(n)); }

std::string EncodeOne(UniChar u) {
  // One 16-bit unit needs at most three bytes in UTF-8, so four are enough.
  unsigned char out[4];
  int32_t n = UnicharToUTF8(u, out);
  return std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n));
}

// The units are copied before the buffer is released. An empty input gives null and a count of 0,
// which makes an empty range here.
std::vector<UniChar> DecodeAll(const std::string& s) {
  int32_t n = 0;
  UniChar* u = UTF8ToUTF16(s.data(), 0, static_cast<int32_t>(s.size()), &n);
  std::vector<UniChar> r(u, u + n);
  ReleaseConvertedString(u);
  return r;
}

// The cases sit on both sides of each change in length: 0x7F takes one byte, 0x80 two, 0x7FF two,
// 0x800 three. Units are encoded one at a time, so a surrogate from 0xD800 to 0xDFFF has no
// partner to join and becomes '?'.
TEST(Utf8, EncodesUnitsByRange) {
  struct {
    UniChar unit;
    const char* bytes;
  } cases[] = {
      {0x0041, "A"},          {0x007F, "\x7F"},         {0x0080, "\xC2\x80"},
      {0x07FF, "\xDF\xBF"},   {0x0800, "\xE0\xA0\x80"}, {0xD800, "?"},
      {0xDFFF, "?"},          {0xE000, "\xEE\x80\x80"}, {0xFFFF, "\xEF\xBF\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeOne(c.unit), c.bytes) << std::hex << c.unit;
}

// A four-byte sequence keeps just the low 16 bits: F0 9F 8E B5 is U+1F3B5 and comes out as 0xF3B5,
// not as a surrogate pair. A lead byte without its full sequence gives 0xFFFD and uses up one
// byte, so the next byte is read afresh: C3 41 gives 0xFFFD and 0x41. A continuation byte with no
// lead keeps its own value.
TEST(Utf8, DecodesWithReplacementsAndLowBits) {
  struct {
    std::string bytes;
    std::vector<UniChar> units;
  } cases[] = {
      {"\xF0\x9F\x8E\xB5", {0xF3B5}},
      {"\xC3\x41", {0xFFFD, 0x41}},
      {"\xE2\x82", {0xFFFD, 0x82}},
      {"\x80\xBF", {0x80, 0xBF}},
      {"\xFE\xFFz", {0xFFFD, 0xFFFD, 'z'}},
      {"\xC0\x81", {0x01}},  // overlong forms are accepted
      {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAll(c.bytes), c.units) << c.bytes;

  // Starts non-zero so that the 0 checked below must have been written by the call.
  UniChar u = 0x1234;
  EXPECT_EQ(UTF8CharToUnichar(reinterpret_cast<const unsigned char*>("x"), &u, 0), 0);
  EXPECT_EQ(u, 0);
  // The return value is the number of bytes used; the unit is built from 2, 0x02 and 0x2C as
  // 0x2000 + 0x80 + 0x2C = 0x20AC.
  EXPECT_EQ(UTF8CharToUnichar(reinterpret_cast<const unsigned char*>("\xE2\x82\xAC"), &u, 3), 3);
  EXPECT_EQ(u, 0x20AC);
  EXPECT_EQ(IsUTF8BOM("\xEF\xBB\xBFx"), 1);
  // Two bytes of the mark followed by the terminator do not count as a mark.
  EXPECT_EQ(IsUTF8BOM("\xEF\xBB"), 0);
  EXPECT_EQ(IsUTF8BOM(nullptr), 0);
}

TEST(SingleByte, TableRules) {
  EXPECT_EQ(WindowsCharToUnichar(0x81), 0xFFFD);
  EXPECT_EQ(WindowsCharToUnichar(0x80), 0x20AC);
  EXPECT_EQ(WindowsCharToUnichar(0x7F), 0x7F);
  // The replacement character goes to 0x7F, not to '?', so an undefined byte such as 0x81 does not
  // come back as itself.
  EXPECT_EQ(UnicharToWindows(0xFFFD), 0x7F);
  EXPECT_EQ(UnicharToWindows(0x20AC), 0x80);
  // Units from the 0xF000 range used for symbol fonts fall back to their low byte: 0xF041 gives
  // 0x41. The Mac table does the same, but the DOS table below answers '?'.
  EXPECT_EQ(UnicharToWindows(0xF041), 0x41);
  EXPECT_EQ(UnicharToWindows(0x4E00), '?');

  EXPECT_EQ(UnicharToMacRoman(0x00E9), 0x8E);
  EXPECT_EQ(UnicharToMacRoman(0xF041), 0x41);
  EXPECT_EQ(UnicharToMacRoman(0x4E00), '?');
  EXPECT_EQ(MacRomanByteToUnichar(0xDB), 0x20AC);
  EXPECT_EQ(MacRomanByteToUnichar(0xF0), 0xF8FF);
  EXPECT_EQ(MacRomanCharToWindows(0x8E), 0xE9);
  EXPECT_EQ(MacRomanCharToWindows(0xA5), 0x95);  // bullet
  // Mac byte 0xF0 is U+F8FF, which is private use too but has no Windows byte, so it is not cut to
  // its low byte.
  EXPECT_EQ(MacRomanCharToWindows(0xF0), '?');
  EXPECT_EQ(MacRomanCharToWindows('k'), 'k');

  EXPECT_EQ(UnicharToDOS437(0xF041), '?');
  EXPECT_EQ(UnicharToDOS437(0x00E9), 0x82);
  EXPECT_EQ(DOS437ByteToUnichar(0xDB), 0x2588);
}

TEST(SingleByte, EveryDefinedByteRoundTrips) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) {
    unsigned char c = static_cast<unsigned char>(b);
    EXPECT_EQ(UnicharToMacRoman(MacRomanByteToUnichar(c)), c) << b;
    EXPECT_EQ(UnicharToDOS437(DOS437ByteToUnichar(c)), c) << b;
    // Undefined Windows bytes are left out: they all decode to 0xFFFD, which encodes to 0x7F.
    if (WindowsCharToUnichar(c) != 0xFFFD) {
      EXPECT_EQ(UnicharToWindows(WindowsCharToUnichar(c)), c) << b;
    }
  }
}

TEST(ShiftJIS, DecodesAndEncodes) {
  // Byte 0x5C is the yen sign and the backslash lives at 0x80. In 81 5C the second byte belongs to
  // the pair, so a decoder that looked at bytes singly would wrongly give a yen sign there.
  struct {
    std::string bytes;
    std::vector<UniChar> units;
  } decode[] = {
      {"\x5C", {0x00A5}},
      {"\x80", {0x005C}},
      {"\x82\xA0", {0x3042}},
      {"a\x82", {'a', 0xFFFD}},  // a lead byte at the end is a one-byte code
      {"\x0A\x81\x5C", {0x0A, 0x2014}},
      {"\x85\x40", {0x2460}},
      {"\xFF\x7F", {0xFFFD, 0xFFFD}},
      {"\xB1", {0xFF71}},
  };
  for (const auto& c : decode) {
    int32_t n = 0;
    UniChar* u = ShiftJISToUTF16(c.bytes.data(), 0, static_cast<int32_t>(c.bytes.size()), &n);
    EXPECT_EQ(std::vector<UniChar>(u, u + n), c.units) << c.bytes;
    ReleaseConvertedString(u);
  }

  // The backslash and the yen sign go back to 0x80 and 0x5C, the reverse of the table above.
  // U+F041 falls back to its low byte 'A', while U+F0C0 gives '?'.
  struct {
    std::vector<UniChar> units;
    std::string bytes;
  } encode[] = {
      {{0x005C}, "\x80"},   {{0x3042}, "\x82\xA0"}, {{0xF041}, "A"},  {{0xF0C0}, "?"},
      {{0x0009}, "\x09"},   {{0x00A5}, "\x5C"},     {{0xFF71}, "\xB1"}, {{0x4E00}, "\x88\xEA"},
  };
  for (const auto& c : encode) {
    int32_t n = 0;
    // The length passed in counts units, the count handed back counts bytes: the single unit
    // 0x3042 gives 2.
    char* b = UTF16ToShiftJIS(c.units.data(), 0, static_cast<int32_t>(c.units.size()), &n);
    EXPECT_EQ(Bytes(b, n), c.bytes) << std::hex << c.units[0];
    ReleaseConvertedString(b);
  }

  int32_t n = 0;
  char* u8 = ShiftJISToUTF8("\x82\xA0", 0, 2, &n);
  EXPECT_EQ(Bytes(u8, n), "\xE3\x81\x82");
  ReleaseConvertedString(u8);
  // The length is in source bytes: three for U+3042 and one for 'z'. The result has three bytes,
  // as the Shift-JIS code takes two.
  char* sj = UTF8ToShiftJIS("\xE3\x81\x82z", 0, 4, &n);
  EXPECT_EQ(Bytes(sj, n), "\x82\xA0z");
  ReleaseConvertedString(sj);
}

// The expected values are the mapping's own pairs, and the two directions need not undo each
// other: 0x01C6 goes up to 0x01C5, which goes down to 0x01C4. Units without a partner, such as
// 0x4E00, stay as they are.
TEST(CaseMapping, UpperAndLower) {
  struct {
    UniChar in, upper, lower;
  } cases[] = {
      {'a', 'A', 'a'},          {'A', 'A', 'a'},          {0x00FF, 0x0178, 0x00FF},
      {0x01C6, 0x01C5, 0x01C6}, {0x01C5, 0x01C5, 0x01C4}, {0x0130, 0x0130, 0x0130},
      {0x0399, 0x0399, 0x0345}, {0x039C, 0x039C, 0x00B5}, {0x03A3, 0x03A3, 0x03C2},
      {0x00B5, 0x039C, 0x00B5}, {0x1F80, 0x1F88, 0x1F80}, {0xFF41, 0xFF21, 0xFF41},
      {0x2170, 0x2160, 0x2170}, {0x0436, 0x0416, 0x0436}, {0x4E00, 0x4E00, 0x4E00},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnicharToUpper(c.in), c.upper) << std::hex << c.in;
    EXPECT_EQ(UnicharToLower(c.in), c.lower) << std::hex << c.in;
  }

  // The last letter is U+00FF, whose capital U+0178 lies outside Latin-1 but still takes two
  // bytes, C5 B8.
  char* up = UTF8StrToUpper("caf\xC3\xA9 \xC3\xBF");
  EXPECT_STREQ(up, "CAF\xC3\x89 \xC5\xB8");
  ReleaseConvertedString(up);
  char* low = UTF8StrToLower("ABC\xC3\x89");
  EXPECT_STREQ(low, "abc\xC3\xA9");
  ReleaseConvertedString(low);

  UniChar w[] = {'a', 0xE9, 'b', 0};
  // The arguments are a start and a count in units, and the array is changed in place; both
  // neighbours are checked to show that the range is respected.
  UTF16StrToUpper(w, 1, 1);
  EXPECT_EQ(w[0], 'a');
  EXPECT_EQ(w[1], 0xC9);
  EXPECT_EQ(w[2], 'b');
}

TEST(Pool, FifthHeldConversionIsAFreshBlock) {
  // Remembers the addresses of the pool's blocks, so that later requests can be recognised as
  // pooled or fresh.
  std::set<Ptr> pooled;
  Ptr held[5];
  for (int i = 0; i < 4; ++i) {
    held[i] = GetConversionBuffer(10, FourCC("test"));
    ASSERT_NE(held[i], nullptr);
    pooled.insert(held[i]);
  }
  EXPECT_EQ(pooled.size(), 4u);
  held[4] = GetConversionBuffer(10, FourCC("test"));
  ASSERT_NE(held[4], nullptr);
  EXPECT_EQ(pooled.count(held[4]), 0u);
  // Writes the whole requested size, so a block that is too small can be caught by a memory
  // checker.
  memset(held[4], 'x', 10);
  ReleaseConvertedString(held[4]);  // freed: a leak or double free would show here

  // A slot released twice stays simply free; the four come back from the pool.
  ReleaseConvertedString(held[1]);
  // If this second release were counted twice, the pool's record of free slots would be wrong and
  // the loop below would not get all four blocks back.
  ReleaseConvertedString(held[1]);
  for (int i : {0, 2, 3}) ReleaseConvertedString(held[i]);
  for (int i = 0; i < 4; ++i) {
    // This is the largest size the pool serves; one byte more, as asked for below, gets a block of
    // its own even though every slot is free.
    held[i] = GetConversionBuffer(kConversionBufferSize, FourCC("test"));
    EXPECT_EQ(pooled.count(held[i]), 1u);
  }
  // The slots go back because later tests in the same process draw on the same pool.
  for (int i = 0; i < 4; ++i) ReleaseConvertedString(held[i]);

  Ptr big = GetConversionBuffer(kConversionBufferSize + 1, FourCC("test"));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(pooled.count(big), 0u);
  ReleaseConvertedString(big);
  EXPECT_EQ(GetConversionBuffer(0, FourCC("test")), nullptr);
  ReleaseConvertedString(nullptr);
}

TEST(Converters, BufferForms) {
  int32_t n = -1;
  char* mr = UTF8TextToMacRoman("caf\xC3\xA9\xE2\x82\xAC", 0, 8, &n);
  EXPECT_EQ(Bytes(mr, n), "caf\x8E\xDB");
  ReleaseConvertedString(mr);

  // Offset 1 skips the 'x' and the length 4 counts from there, so the text converted is caf and
  // 0x8E.
  char* u8 = TextToUTF8("xcaf\x8E", 1, 4, &n);
  EXPECT_EQ(Bytes(u8, n), "caf\xC3\xA9");
  ReleaseConvertedString(u8);

  // A leading mark means the text is UTF-8 already.
  u8 = TextToUTF8("\xEF\xBB\xBF\xC3\xA9", 0, 5, &n);
  EXPECT_EQ(Bytes(u8, n), "\xC3\xA9");
  ReleaseConvertedString(u8);
  UniChar* w = MacRomanToUTF16("\xEF\xBB\xBF\xC3\xA9", 0, 5, &n);
  // One unit shows that the mark was dropped and C3 A9 read as UTF-8; read as Mac OS Roman, the
  // same bytes would give several units. The check must stop the test before w is read.
  ASSERT_EQ(n, 1);
  EXPECT_EQ(w[0], 0xE9);
  ReleaseConvertedString(w);

  u8 = WindowsLatin1ToUTF8("\x80\x81", 0, 2, &n);
  EXPECT_EQ(Bytes(u8, n), "\xE2\x82\xAC\xEF\xBF\xBD");
  ReleaseConvertedString(u8);
  // Plain Latin-1 maps 0x80 to U+0080, while the Windows table above makes the same byte the euro
  // sign.
  u8 = Latin1ToUTF8("\x80\xE9", 0, 2, &n);
  EXPECT_EQ(Bytes(u8, n), "\xC2\x80\xC3\xA9");
  ReleaseConvertedString(u8);
  char* win = UTF8BytesToWindowsLatin1("\xE2\x82\xAC\xE4\xB8\x80", 0, 6, &n);
  EXPECT_EQ(Bytes(win, n), "\x80?");
  ReleaseConvertedString(win);
  char* dos = UTF8ToDOS437("\xC3\xA9\xE2\x96\x88", 0, 5, &n);
  EXPECT_EQ(Bytes(dos, n), "\x82\xDB");
  ReleaseConvertedString(dos);
  u8 = DOS437ToUTF8("\x82", 0, 1, &n);
  EXPECT_EQ(Bytes(u8, n), "\xC3\xA9");
  ReleaseConvertedString(u8);

  // The base is added to each byte: 0xF000 + 0x41 = 0xF041. In UTF-8 that unit becomes EF 81 81,
  // as checked below.
  w = SymbolBytesToUTF16("A\xC0", 0, 2, 0xF000, &n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(w[0], 0xF041);
  EXPECT_EQ(w[1], 0xF0C0);
  ReleaseConvertedString(w);
  u8 = SymbolBytesToUTF8("A", 0, 1, 0xF000, &n);
  EXPECT_EQ(Bytes(u8, n), "\xEF\x81\x81");
  ReleaseConvertedString(u8);

  // The count starts at 7 so that the 0 must come from the call, which clears it even when it
  // returns null.
  n = 7;
  EXPECT_EQ(UTF8ToUTF16("abc", 0, 0, &n), nullptr);
  EXPECT_EQ(n, 0);
  n = 7;
  EXPECT_EQ(UTF16ToUTF8(nullptr, 0, 3, &n), nullptr);
  EXPECT_EQ(n, 0);
}

TEST(Converters, LargeTextsLeaveThePool) {
  std::string text;
  for (int i = 0; i < 700; ++i) text += "\xC3\xA9";  // 1400 bytes, 700 units
  int32_t n = 0;
  char* mr = UTF8TextToMacRoman(text.data(), 0, static_cast<int32_t>(text.size()), &n);
  ASSERT_EQ(n, 700);
  EXPECT_EQ(Bytes(mr, n), std::string(700, '\x8E'));
  // The length n is passed by value, so the call has its 700 before it writes the new count, 1400,
  // through the pointer. The source mr has to stay held until this call has read it.
  char* back = TextToUTF8(mr, 0, n, &n);
  EXPECT_EQ(Bytes(back, n), text);
  ReleaseConvertedString(back);
  ReleaseConvertedString(mr);
}

TEST(Converters, MemoryShortGivesNullAndLeavesStringsAlone) {
  // The failures below are intended, so their reports are turned off; the end of the test turns
  // them on again for the tests that follow.
  SetMemoryFailureReport(false);
  std::string text(600, 'a');  // results and intermediates beyond the pool's size
  int32_t n = 7;
  SetAllocationFailure(1, 100);
  EXPECT_EQ(UTF8ToUTF16(text.data(), 0, 600, &n), nullptr);
  EXPECT_EQ(n, 0);
  char s[400];
  memset(s, '\x8E', 399);
  s[399] = 0;
  // On failure the call returns its argument with the text untouched. The allocation failure must
  // still be in force here: converted, the 399 letters would take 798 bytes, more than s holds.
  EXPECT_EQ(MacRomanToUTF8InPlace(s), s);
  EXPECT_EQ(std::string(s), std::string(399, '\x8E'));
  SetAllocationFailure(0);

  // The intermediate is had, the result is not: the intermediate goes back.
  std::string longer(1100, 'a');
  n = 7;
  // Here the first allocation succeeds and the second fails, so the converter has to clean up
  // after half its work.
  SetAllocationFailure(2, 2);
  char* r = UTF8TextToMacRoman(longer.data(), 0, 1100, &n);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(n, 0);
  ReleaseConvertedString(r);
  SetAllocationFailure(0);
  SetMemoryFailureReport(true);
}

TEST(Converters, InPlace) {
  // The array is larger than its text because the conversion writes back into it: the one byte
  // 0xA5 grows to three. The next call then starts from that result.
  char s[16] = "\xA5";
  EXPECT_STREQ(MacRomanToUTF8InPlace(s), "\xE2\x80\xA2");
  EXPECT_STREQ(UTF8ToMacRomanInPlace(s), "\xA5");
  // The mark shows that the text is UTF-8 already, so it is removed and the rest is kept.
  char bom[16] = "\xEF\xBB\xBFok";
  EXPECT_STREQ(MacRomanToUTF8InPlace(bom), "ok");
  char win[16] = "\x80x";
  EXPECT_STREQ(WindowsToUTF8InPlace(win), "\xE2\x82\xAC" "x");
  EXPECT_STREQ(UTF8ToWindowsInPlace(win), "\x80x");
  // The literal is split because a hex escape takes every hex digit that follows, and 'A' is one.
  char bad[16] = "\xC3" "A";
  EXPECT_STREQ(UTF8ToMacRomanInPlace(bad), "?A");  // U+FFFD has no Mac OS Roman byte
}

TEST(WideStrings, Helpers) {
  UniChar w[32] = {'a', 0};
  // Appends to the 'a' already in w, decoding the C string as Mac OS Roman: 0x8E becomes 0xE9.
  CStringToUTF16(w, "b\x8E");
  EXPECT_EQ(WideStrLen(w), 3);
  EXPECT_EQ(w[2], 0xE9);
  // These comparisons follow strcmp in giving 0 for equal strings; a difference gives 1.
  EXPECT_EQ(WideStrEqualCString(w, "ab\x8E"), 0);
  // With a leading mark the C string is read as UTF-8, so C3 A9 matches the same 0xE9 as 0x8E did.
  EXPECT_EQ(WideStrEqualCString(w, "\xEF\xBB\xBF" "ab\xC3\xA9"), 0);
  EXPECT_EQ(WideStrEqualCString(w, "ab"), 1);
  EXPECT_EQ(WideStrEqualCString(w, "ab\x8Ex"), 1);
  // Replaces the old text instead of appending, and drops the mark.
  CStringCopyToUTF16(w, "\xEF\xBB\xBFZ");
  EXPECT_EQ(WideStrLen(w), 1);
  EXPECT_EQ(w[0], 'Z');

  UniChar x[32];
  const UniChar hello[] = {'H', 0xC9, 0};
  const UniChar lower[] = {'h', 0xE9, 0};
  // x is uninitialised, so the copy must come before the append, which needs a terminator to find
  // the end.
  WideStrCopy(x, hello);
  WideStrCat(x, lower);
  EXPECT_EQ(WideStrLen(x), 4);
  EXPECT_EQ(WideStrEqual(hello, hello), 0);
  EXPECT_EQ(WideStrEqual(hello, lower), 1);
  EXPECT_EQ(WideStrEqualNoCase(hello, lower), 0);
  EXPECT_EQ(WideStrEqualNoCase(hello, x), 1);

  const char* s = "ab\xE9";
  // The byte is passed as 0xE9, yet where char is signed the character in s is negative, so the
  // search has to compare them as bytes.
  EXPECT_EQ(StrFindByte(s, 0xE9), s + 2);
  EXPECT_EQ(StrFindByte(s, 'z'), nullptr);
}

TEST(Utf8Stepping, NextPrevAndCount) {
  // Offsets count bytes: the first letter fills 0 and 1, 'A' is at 2 and the end is 3. Stepping
  // from the end stays there.
  const char* t = "\xC3\xA9" "A";
  EXPECT_EQ(UTF8NextCharOffset(t, 0, 3), 2);
  EXPECT_EQ(UTF8NextCharOffset(t, 1, 3), 2);
  EXPECT_EQ(UTF8NextCharOffset(t, 2, 3), 3);
  EXPECT_EQ(UTF8NextCharOffset(t, 3, 3), 3);
  EXPECT_EQ(UTF8PrevCharOffset(t, 3, 3), 2);
  EXPECT_EQ(UTF8PrevCharOffset(t, 2, 3), 0);
  EXPECT_EQ(UTF8PrevCharOffset(t, 1, 3), 0);
  EXPECT_EQ(UTF8CharCount(t, 3), 2);

  const char* u = "x\xE2\x82\xAC" "y";  // x € y
  EXPECT_EQ(UTF8NextCharOffset(u, 1, 5), 4);
  EXPECT_EQ(UTF8NextCharOffset(u, 2, 5), 4);  // inside the sequence: to its end
  EXPECT_EQ(UTF8NextCharOffset(u, 3, 5), 4);
  EXPECT_EQ(UTF8PrevCharOffset(u, 4, 5), 1);
  EXPECT_EQ(UTF8PrevCharOffset(u, 5, 5), 4);
  EXPECT_EQ(UTF8CharCount(u, 5), 3);
  // With a length of 3 the sequence that starts at 1 lacks its last byte, so the step is a single
  // byte.
  EXPECT_EQ(UTF8NextCharOffset(u, 1, 3), 2);  // the sequence passes the length
}

// ---------------------------------------------------------------------------
// The 1252 and 437 tables against the iconv program, on the bytes both define.

bool FindIconv(std::string* path) {
  const char* env = getenv("PATH");
  std::string dirs = env ? env : "/usr/bin:/bin";
  size_t start = 0;
  // The last entry has no colon after it, so its end is set to the string's size and start then
  // passes that size, which ends the loop. For "/a:/b" start takes the values 0, 3 and 6.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string p = dirs.substr(start, end - start) + "/iconv";
    // The path is written just when a runnable program is found; otherwise the caller's string
    // stays as it was.
    if (access(p.c_str(), X_OK) == 0) {
      *path = p;
      return true;
    }
    start = end + 1;
  }
  return false;
}

// Converts each byte 0x80-0xFF, one per line, to UTF-8 with iconv -c; a byte
// iconv does not define gives an empty line.
bool IconvLines(const std::string& iconv, const char* from, std::vector<std::string>* lines) {
  testsupport::TempFolder dir;
  std::string in = dir.Sub("in"), out = dir.Sub("out");
  std::string data;
  for (int b = 0x80; b <= 0xFF; ++b) {
    // The newline after each byte keeps the output aligned, so line b - 0x80 belongs to byte b
    // even when iconv drops some.
    data += static_cast<char>(b);
    data += '\n';
  }
  testsupport::WriteFileText(in, data);
  // Just a negative result counts as a failed run; whether the output is complete is decided by
  // the number of lines.
  bool ok = testsupport::RunProgram({iconv, "-c", "-f", from, "-t", "UTF-8", in}, out, "/dev/null") >= 0;
  std::string result = testsupport::ReadFileText(out);
  lines->clear();
  size_t pos = 0;
  while (pos < result.size()) {
    size_t nl = result.find('\n', pos);
    if (nl == std::string::npos) break;
    lines->push_back(result.substr(pos, nl - pos));
    pos = nl + 1;
  }
  // The caller indexes the lines from 0 to 127 without a check of its own, so exactly 128 are
  // required.
  return ok && lines->size() == 128;
}

void CompareWithIconv(const char* iconvName, UniChar (*decode)(unsigned char)) {
  std::string iconv;
  // The skip returns from this helper alone, which is enough because the tests below do nothing
  // after calling it.
  if (!FindIconv(&iconv)) GTEST_SKIP() << "iconv not installed";
  std::vector<std::string> lines;
  ASSERT_TRUE(IconvLines(iconv, iconvName, &lines));
  int compared = 0;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string& theirs = lines[b - 0x80];
    UniChar u = decode(static_cast<unsigned char>(b));
    // Bytes that either side leaves undefined cannot be compared.
    if (theirs.empty() || u == 0xFFFD) continue;
    EXPECT_EQ(EncodeOne(u), theirs) << std::hex << b;
    ++compared;
  }
  // Keeps the test from passing because too much was skipped. Windows-1252 leaves five of the 128
  // upper bytes undefined, which gives 123.
  EXPECT_GE(compared, 123);
}

TEST(IconvAgreement, Windows1252) { CompareWithIconv("CP1252", WindowsCharToUnichar); }
TEST(IconvAgreement, Dos437) { CompareWithIconv("IBM437", DOS437ByteToUnichar); }

}  // namespace
