/*
 * Pins down text conversion between 8-bit charsets, UTF-8, UTF-16, HTML and URL form, along with
 * encoding detection, character classes and the code page tables. Most cases pass through the
 * helpers Convert, ToUnits and FromUnits, which call ConvertTextEncoding, copy the result and
 * release the buffer. Encodings are small numeric codes whose upper bits choose the line ends,
 * while code pages have their own numbering with functions that map between the two. The tables
 * are also compared with the system's iconv, byte by byte. The HTML charset is shared state that
 * one test changes and then sets back.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/encodings/IxelEncodingCodes.h"

namespace {

using U16 = std::vector<UniChar>;

// Converts 8-bit text and returns the target's bytes.
std::string Convert(const std::string& in, int from, int to) {
  // Starts at -1 so that the check for 0 on a null result proves the call wrote the count.
  int32_t n = -1;
  void* out = ConvertTextEncoding(in.data(), 0, static_cast<int32_t>(in.size()), static_cast<TextEncodingCode>(from),
                                  static_cast<TextEncodingCode>(to), &n);
  if (out == nullptr) {
    EXPECT_EQ(n, 0);
    // A visible marker keeps a null result apart from an empty string.
    return "<null>";
  }
  std::string s(static_cast<const char*>(out), static_cast<size_t>(n));
  ReleaseConvertedString(out);
  return s;
}

// Target 8 is UTF-16 in the machine's byte order, for which the count comes back in units, not
// bytes.
U16 ToUnits(const std::string& in, int from) {
  int32_t n = 0;
  void* out = ConvertTextEncoding(in.data(), 0, static_cast<int32_t>(in.size()), static_cast<TextEncodingCode>(from),
                                  8, &n);
  if (out == nullptr) return {};
  const UniChar* u = static_cast<const UniChar*>(out);
  U16 v(u, u + n);
  ReleaseConvertedString(out);
  return v;
}

// With UTF-16 as the source, the offset and length passed in count units, so in.size() needs no
// doubling.
std::string FromUnits(const U16& in, int to) {
  int32_t n = 0;
  void* out = ConvertTextEncoding(in.data(), 0, static_cast<int32_t>(in.size()), 8, static_cast<TextEncodingCode>(to), &n);
  if (out == nullptr) return "<null>";
  std::string s(static_cast<const char*>(out), static_cast<size_t>(n));
  ReleaseConvertedString(out);
  return s;
}

// Source 3 is HTML text. Names are case-sensitive and need their semicolon, numbers are decimal
// only, and whatever does not decode stays as written: &AMP; comes out as five characters. Numbers
// are cut to 16 bits, so -1 gives 0xFFFF and 65601, which is 0x10041, gives 0x41.
TEST(HtmlText, DecodesEntitiesAndBreaks) {
  const struct {
    const char* in;
    U16 out;
  } cases[] = {
      {"caf&eacute;", {'c', 'a', 'f', 0xE9}},
      {"&#233;", {0xE9}},
      {"&Agrave;", {0xC0}},
      {"&AMP;", {'&', 'A', 'M', 'P', ';'}},
      {"&nosuch;", {'&', 'n', 'o', 's', 'u', 'c', 'h', ';'}},
      {"&#0;", {'&', '#', '0', ';'}},
      {"&#x41;", {'&', '#', 'x', '4', '1', ';'}},
      {"&#65;", {'A'}},
      {"&#-1;", {0xFFFF}},
      {"&#65601;", {0x0041}},  // the low 16 bits of a larger number
      {"&;", {'&', ';'}},
      {"a<BR>b", {'a', 13, 'b'}},
      {"<br", {'<', 'b', 'r'}},
      {"x&", {'x', '&'}},
      {"&amp", {'&', 'a', 'm', 'p'}},
      {"&Ccedilxyz", {'&', 'C', 'c', 'e', 'd', 'i', 'l', 'x', 'y', 'z'}},  // seven name bytes: no such name
      {"&sum;&ap;&apos;&lsquor;", {931, 8773, 39, 8218}},
      {"\x80\x81\x7F", {0x20AC, 0xFFFD, 0x7F}},  // bytes above 0x7E in Windows-1252
  };
  for (const auto& c : cases) EXPECT_EQ(ToUnits(c.in, 3), c.out) << c.in;

  EXPECT_EQ(GetHTMLCharset(), 1);
  // The charset decides how raw bytes between the entities are read: 0x8E is é under 2, Mac OS
  // Roman, and C3 A9 is é under 4, UTF-8.
  SetHTMLCharset(2);
  EXPECT_EQ(ToUnits("\x8E\x7F", 3), (U16{0xE9, 0x7F}));
  SetHTMLCharset(4);
  EXPECT_EQ(ToUnits("caf\xC3\xA9!", 3), (U16{'c', 'a', 'f', 0xE9, '!'}));
  EXPECT_EQ(GetHTMLCharset(), 4);
  SetHTMLCharset(0);
  // Charset 0 reads 0xE9 as é here, although as a source code for ConvertTextEncoding 0 is the DOS
  // set, where é is 0x82.
  EXPECT_EQ(ToUnits("\xE9", 3), (U16{0xE9}));
  // Sets back the value that the check for 1 above and the Windows-1252 cases rely on.
  SetHTMLCharset(1);
  // Through UTF-8 as a whole: the brief's example.
  EXPECT_EQ(Convert("caf&eacute;", 3, 4), "caf\xC3\xA9");
}

// A unit with an entity name is written by name, others above ASCII and 0x7F as a decimal number,
// and CR as a tag. The apostrophe stays plain, though the decoder accepts &apos;.
TEST(HtmlText, EncodesSpecialAndHighUnits) {
  EXPECT_EQ(FromUnits({0xE9}, 3), "&eacute;");
  EXPECT_EQ(FromUnits({0x4E00}, 3), "&#19968;");
  EXPECT_EQ(FromUnits({13}, 3), "<br>");
  EXPECT_EQ(FromUnits({'\''}, 3), "'");
  EXPECT_EQ(FromUnits({0x7F}, 3), "&#127;");
  EXPECT_EQ(FromUnits({'<', 'a', '&', '"', '>'}, 3), "&lt;a&amp;&quot;&gt;");
  // Worst case fits its buffer: every unit escaped to the longest form.
  U16 many(600, 0xFFFE);
  // 0xFFFE is 65534, so each unit becomes &#65534;, eight characters.
  EXPECT_EQ(FromUnits(many, 3).size(), 600u * 8);
  // Everything round-trips through HTML text.
  U16 all;
  // Every seventh unit from 1 up to 0x3000 is sampled. Zero is left out; the decoder keeps &#0; as
  // text.
  for (UniChar u = 1; u < 0x3000; u += 7) all.push_back(u);
  EXPECT_EQ(ToUnits(FromUnits(all, 3), 3), all);
}

TEST(UrlForm, EncodesAndDecodes) {
  // Escaping works on bytes, so é in UTF-8 takes two escapes, while the same letter from Mac OS
  // Roman below takes one. Hyphen and underscore stay plain, but the period is escaped.
  EXPECT_EQ(Convert("a b/\xC3\xA9", 4, 9), "a+b%2F%C3%A9");
  EXPECT_EQ(Convert("file_name-1.txt", 4, 9), "file_name-1%2Etxt");
  // Encoding from Mac OS Roman writes Mac OS Roman bytes.
  EXPECT_EQ(Convert("\x8E", 2, 9), "%8E");
  EXPECT_EQ(Convert("a+b%2F%C3%A9", 9, 4), "a b/\xC3\xA9");
  EXPECT_EQ(Convert("%8E", 9, 2), "\x8E");

  int32_t n = 0;
  const char text[] = "%41%4a+%zz";
  UniChar* u = URLDecodeToUTF16(text, 2, 0, static_cast<int32_t>(strlen(text)), &n);
  ASSERT_NE(u, nullptr);
  // Characters that are not read as hex digits count as 0, and the lower-case a is one of them:
  // %4a gives 0x40 and %zz gives 0.
  EXPECT_EQ(U16(u, u + n), (U16{0x41, 0x40, 0x20, 0x00}));
  ReleaseConvertedString(u);
  // A percent sign without two bytes after it stays.
  EXPECT_EQ(Convert("50%", 9, 4), "50%");
  // A UTF-16 charset reads whole units of the unescaped bytes (an odd byte is dropped).
  u = URLDecodeToUTF16("A%00B", 8, 0, 5, &n);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(u[0], 0x41);
  ReleaseConvertedString(u);
  UniChar units[] = {0x4142};
  char* bytes = UTF16ToURL(units, 8, 0, 1, &n);
  ASSERT_NE(bytes, nullptr);
  // The unit 0x4142 is written low byte first, so 0x42, B, comes before 0x41, A.
  EXPECT_EQ(std::string(bytes, n), "BA");
  ReleaseConvertedString(bytes);
}

TEST(CharacterClasses, BidiScriptsAndDeadKeys) {
  const struct {
    UniChar u;
    int cls;
  } bidi[] = {{0x0020, 131}, {0x0000, 131}, {0x0661, 1}, {0x05D0, 2}, {0x0041, 0}, {0x0039, 128}, {0xFB1D, 0},
              {0xFEFF, 1},   {0x0760, 0},   {0x0710, 1}, {0x0790, 1}, {0x07D0, 0}, {0xFB50, 1}, {0xFE20, 0},
              {0xFF10, 0},   {0x4E00, 0},   {0x0800, 131 - 131}};
  // Class 1 covers Arabic and its neighbours, 2 the Hebrew letter, 128 the digit, 131 space and
  // zero, and 0 the rest. The Hebrew presentation form U+FB1D gets 0, unlike the Arabic one at
  // U+FB50.
  for (const auto& b : bidi) EXPECT_EQ(UnicharBidiClass(b.u), b.cls) << std::hex << b.u;

  EXPECT_EQ(ScriptAvailable(1), 0);
  EXPECT_EQ(ScriptAvailable(0x82), 0);
  EXPECT_EQ(ScriptAvailable(3), 1);

  // The length is in bytes, 7 for these five letters. The three flags then admit Arabic, Hebrew
  // and other scripts in that order; this Latin text passes with all of them off. The last flag
  // does not admit Hebrew or Arabic, as the next cases show.
  EXPECT_EQ(TextFitsScripts("Gr\xC3\xBC\xC3\x9F" "e", 7, 0, 0, 0), 1);
  EXPECT_EQ(TextFitsScripts("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 8, 0, 0, 1), 0);   // Hebrew
  EXPECT_EQ(TextFitsScripts("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 8, 0, 1, 1), 1);
  EXPECT_EQ(TextFitsScripts("\xD7\xA9\xD7\x9C", 4, 1, 0, 1), 0);  // Arabic only: Hebrew refused
  EXPECT_EQ(TextFitsScripts("\xD8\xB3", 2, 0, 1, 1), 0);          // Arabic letter, no Arabic
  EXPECT_EQ(TextFitsScripts("\xE4\xB8\x80", 3, 0, 0, 0), 0);      // U+4E00
  EXPECT_EQ(TextFitsScripts("\xE4\xB8\x80", 3, 0, 0, 1), 1);
  EXPECT_EQ(TextFitsScripts("\xEF\x80\xBF", 3, 0, 0, 0), 0);      // U+F03F
  EXPECT_EQ(TextFitsScripts("\xEF\x81\x81?", 4, 0, 0, 0), 1);     // U+F041 and '?'
  EXPECT_EQ(TextFitsScripts("", 0, 0, 0, 0), 1);

  // The key ! adds a circumflex and * a tilde. A letter that has no such form, or a key that is
  // not a dead key here, such as ^, gives the plain letter back.
  EXPECT_EQ(GetUnicodeFromDeadKey('!', 'e'), 0xEA);
  EXPECT_EQ(GetUnicodeFromDeadKey('!', 'U'), 0xDB);
  EXPECT_EQ(GetUnicodeFromDeadKey('*', 'n'), 0xF1);
  EXPECT_EQ(GetUnicodeFromDeadKey('*', 'O'), 0xD5);
  EXPECT_EQ(GetUnicodeFromDeadKey('*', 'e'), 'e');
  EXPECT_EQ(GetUnicodeFromDeadKey('^', 'a'), 'a');
}

TEST(EntityTable, OrderAndUniqueCodes) {
  EXPECT_STREQ(EntityTable[0].name, "quot");
  EXPECT_STREQ(EntityTable[kEntityCount - 1].name, "loz");
  EXPECT_EQ(EntityTable[kEntityCount - 1].code, 9674);
  // The entry after the last counted one has code 0 and ends the table, so no real entry may use
  // 0.
  EXPECT_EQ(EntityTable[kEntityCount].code, 0);
  for (int i = 0; i < kEntityCount; ++i) {
    EXPECT_NE(EntityTable[i].code, 0);
    EXPECT_LE(strlen(EntityTable[i].name), 7u);
    // Unique codes give a unit just one possible name when text is encoded.
    for (int k = i + 1; k < kEntityCount; ++k) EXPECT_NE(EntityTable[i].code, EntityTable[k].code) << i << " " << k;
  }
}

// The upper three bits of a code choose the line end: 0 is CR, 0x20 LF and 0x40 CR LF. As a
// source, 0xE0 means the kind found in the text; as a target, it leaves line ends alone. So 65, or
// 0x41, is Windows-1252 with CR LF.
TEST(ConvertTextEncoding, LineEnds) {
  const std::string nul(1, '\0');
  EXPECT_EQ(Convert("a\rb" + nul, 2, 65), "a\r\nb" + nul);
  EXPECT_EQ(Convert("a\r\n" + nul, 65, 2), "a\r" + nul);
  EXPECT_EQ(Convert("a\nb\nc" + nul, 0x41, 2), "a\nb\nc" + nul);  // only CR LF is the source sequence
  EXPECT_EQ(Convert("a\nb\nc" + nul, 0xE4, 4), "a\rb\rc" + nul);
  // CR LF is found last, so only that pair becomes LF and the first LF passes unchanged. In the
  // next case LF is found last: each LF turns into CR, and the CR already before one stays, giving
  // two.
  EXPECT_EQ(Convert("a\nb\r\nc" + nul, 0xE4, 0x24), "a\nb\nc" + nul);  // the last kind found decides
  EXPECT_EQ(Convert("a\r\nb\nc" + nul, 0xE4, 0x04), "a\r\rb\rc" + nul);
  EXPECT_EQ(Convert("a\r", 2, 0x22), "a\r");  // a last CR without its terminator stays
  EXPECT_EQ(Convert("a\r\nb", 0x44, 0xE4), "a\r\nb");   // target 0xE0 keeps them
  EXPECT_EQ(Convert("a\rb", 0x64, 0x24), "a\rb");       // no conversion for 0x60
  EXPECT_EQ(Convert("", 2, 4), "<null>");
}

TEST(ConvertTextEncoding, CharsetsAndUtf16) {
  EXPECT_EQ(Convert("caf\x8E", 2, 4), "caf\xC3\xA9");
  EXPECT_EQ(Convert("caf\xE9", 1, 2), "caf\x8E");
  EXPECT_EQ(Convert("\x82", 0, 4), "\xC3\xA9");
  EXPECT_EQ(Convert("\x82\xA0", 5, 4), "\xE3\x81\x82");
  EXPECT_EQ(Convert("\xEF\xBB\xBF\xC3\xA9", 2, 4), "\xC3\xA9");  // a mark switches Mac OS Roman to UTF-8
  int32_t n = 0;
  // Only 6 gives swapped units. Code 8 with line-end bits added (0x48) and 31 also give the
  // machine's order.
  for (int target : {6, 7, 8, 0x48, 31}) {
    void* w16 = ConvertTextEncoding("\xC3\xA9", 0, 2, 4, static_cast<TextEncodingCode>(target), &n);
    ASSERT_NE(w16, nullptr);
    EXPECT_EQ(n, 1);  // counted in units
    EXPECT_EQ(*static_cast<UniChar*>(w16), target == 6 ? 0xE900 : 0x00E9) << target;
    ReleaseConvertedString(w16);
  }
  U16 be = {0xE900, 0x4100};
  // Offset 1 and length 1 pick the second unit, 0x4100, which is A with its bytes swapped.
  void* out = ConvertTextEncoding(be.data(), 1, 1, 6, 4, &n);  // the offset counts units
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(out), n), "A");
  ReleaseConvertedString(out);

  std::string m = "a\rb";
  int32_t wn = 0;
  char* w = MacToWindowsText(m.data(), 0, 3, &wn);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::string(w, wn), "a\r\nb");
  char* back = WindowsToMacText(w, 0, wn, &n);
  EXPECT_EQ(std::string(back, n), "a\rb");
  ReleaseConvertedString(w);
  ReleaseConvertedString(back);

  char* u8 = ConvertToUTF8("\x8E", 2, 1);
  ASSERT_NE(u8, nullptr);
  EXPECT_STREQ(u8, "\xC3\xA9");
  ReleaseConvertedString(u8);
  void* fromUtf8 = ConvertFromUTF8("x\r\ny", 2, &n);
  // The input length is not passed, and the count returned includes the closing zero: x, CR, y and
  // zero make 4.
  EXPECT_EQ(std::string(static_cast<char*>(fromUtf8), n), std::string("x\ry\0", 4));
  ReleaseConvertedString(fromUtf8);
  fromUtf8 = ConvertFromUTF8("\xC3\xA9\n", 2, &n);
  // A lone LF is kept; only the CR LF above was turned into CR.
  EXPECT_EQ(std::string(static_cast<char*>(fromUtf8), n), std::string("\x8E\n\0", 3));
  ReleaseConvertedString(fromUtf8);
}

// The text must end in zero and the array must have room for the result, since no size is passed.
// Here é grows from one byte to two, and in the last case the four bytes of t, zero included,
// become three units, six bytes.
TEST(ConvertTextEncoding, InPlace) {
  char s[16] = "caf\x8E";
  ConvertTextEncodingInPlace(s, 2, 2);
  EXPECT_STREQ(s, "caf\x8E");
  ConvertTextEncodingInPlace(s, 2, 4);
  EXPECT_STREQ(s, "caf\xC3\xA9");
  ConvertTextEncodingInPlace(s, 4, 5);
  EXPECT_STREQ(s, "caf?");  // Shift-JIS has no é
  UniChar w[8] = {'h', 0xE9, 0};
  ConvertTextEncodingInPlace(w, 8, 2);
  EXPECT_STREQ(reinterpret_cast<char*>(w), "h\x8E");
  char t[16] = "x\xC3\xA9";
  ConvertTextEncodingInPlace(t, 4, 8);
  const UniChar expect[] = {'x', 0xE9, 0};
  EXPECT_EQ(memcmp(t, expect, sizeof expect), 0);
}

TextEncodingCode Detect(const std::string& s, int16_t* mark = nullptr) {
  int16_t m = -1;
  TextEncodingCode c = DetectTextEncoding(s.data(), static_cast<int32_t>(s.size()), &m);
  if (mark != nullptr) *mark = m;
  return c;
}

// The mark reported is the length in bytes of the byte order mark, 0 when there is none. The code
// returned already carries the line-end bits: UTF-8 with CR LF is 4 + 0x40 = 0x44.
TEST(DetectTextEncoding, MarksZerosAndScores) {
  int16_t mark = -1;
  EXPECT_EQ(Detect("\xEF\xBB\xBF" "A", &mark), 4);
  EXPECT_EQ(mark, 3);
  EXPECT_EQ(Detect("\xEF\xBB\xBF" "ab\r\nc", &mark), 0x44);
  EXPECT_EQ(Detect(std::string("\xFE\xFF\x00" "A", 4), &mark), 6);
  EXPECT_EQ(mark, 2);
  EXPECT_EQ(Detect(std::string("\xFF\xFE" "a\0\r\0\n\0b\0", 10), &mark), 0x47);
  // Without a mark, the place of the zero bytes decides: zero first in each pair means code 6,
  // zero second means 7.
  EXPECT_EQ(Detect(std::string("\x00" "A\x00" "B", 4), &mark), 6);
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(Detect(std::string("A\x00" "B\x00", 4)), 7);
  EXPECT_EQ(Detect("", &mark), 2);
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(Detect("\x8E\x88\x9D"), 2);                    // é à ù in Mac OS Roman
  EXPECT_EQ(Detect("\xE9\xE0\xF9"), 1);                    // the same in Windows-1252
  EXPECT_EQ(Detect("d\xC3\xA9j\xC3\xA0 vu, o\xC3\xB9"), 4);  // UTF-8
  EXPECT_EQ(Detect("caf\xC3\xA9\r\nbar\r\n"), 0x44);
  EXPECT_EQ(Detect("plain\r\ntext"), 0x41);  // no scores: CR LF tips the choice to Windows-1252
  EXPECT_EQ(Detect("plain\ntext"), 2);
  EXPECT_EQ(Detect("\x82\xB1\x82\xB5\x82\xC6."), 5);  // こしと in Shift-JIS
  EXPECT_EQ(Detect("\x93\xFA\x96\x7B"), 1);  // a trail byte in the lead range rules Shift-JIS out
  EXPECT_EQ(Detect("\x82\x82\x82"), 0);                     // DOS 437: é é é
  EXPECT_EQ(DetectCStringEncoding("caf\xC3\xA9"), 4);
}

// Code page names known to the system's iconv for the table pages.
const char* IconvName(int page) {
  // The index is the page number, so this list must keep the order of the page table. A null entry
  // makes the comparison skip that page.
  static const char* names[kCodePageCount] = {
      nullptr,        nullptr,        nullptr,        "MAC-CYRILLIC", nullptr,        nullptr,        "MAC-IS",
      "MACINTOSH",    nullptr,        nullptr,        nullptr,        "CP1250",       "CP1251",       "CP1252",
      "CP1253",       "CP1254",       "CP1255",       "CP1256",       "CP1257",       "CP1258",       "IBM437",
      "CP737",        "CP775",        "IBM850",       "IBM851",       "IBM852",       nullptr,        "IBM855",
      "IBM857",       "IBM860",       "IBM861",       "IBM862",       "IBM863",       "IBM864",       "IBM865",
      "IBM866",       "IBM869",       "CP874",        nullptr,        "HP-ROMAN8",    "ISO-8859-1",   "ISO-8859-10",
      "ISO-8859-13",  "ISO-8859-14",  "ISO-8859-15",  "ISO-8859-2",   "ISO-8859-3",   "ISO-8859-4",   "ISO-8859-5",
      "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-9",   "KOI8-R"};
  return names[page];
}

// The unit iconv gives for one byte, or -1 when it defines none.
long IconvUnit(iconv_t cd, unsigned char b) {
  // The descriptor is reused for a whole page, so it is reset first; an earlier byte may have
  // failed or left state behind.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[1] = {static_cast<char>(b)};
  char out[8];
  char* ip = in;
  char* op = out;
  size_t il = 1, ol = sizeof out;
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return -1;
  // Some converters hold a base letter back in case a combining mark follows. This flush brings it
  // out; otherwise such bytes would seem to have no output.
  iconv(cd, nullptr, nullptr, &op, &ol);
  // Just one UTF-16 unit, two bytes, counts as an answer.
  if (sizeof out - ol != 2) return -1;
  return static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8);
}

TEST(CodePages, AgreeWithIconvWhereBothDefineAByte) {
  int compared = 0;
  for (int page = 2; page < kCodePageCount; ++page) {
    const char* name = IconvName(page);
    if (name == nullptr) continue;
    iconv_t cd = iconv_open("UTF-16LE", name);
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << name;
    for (int b = 0x20; b < 0xFF; ++b) {
      // Apple's older assignment of 0xDB (currency sign, not the euro).
      if (page == 7 && b == 0xDB) continue;
      long theirs = IconvUnit(cd, static_cast<unsigned char>(b));
      int32_t n = 0;
      char byte = static_cast<char>(b);
      UniChar* u = CodePageToUTF16(page, &byte, 0, 1, &n);
      ASSERT_NE(u, nullptr);
      UniChar ours = u[0];
      ReleaseConvertedString(u);
      // A high byte that decodes to 0xFFFD is undefined in our table. 0x7F is left out on every
      // page.
      const bool oursDefined = !(ours == 0xFFFD && b >= 0x80) && !(b == 0x7F);
      if (theirs < 0 || !oursDefined) continue;
      EXPECT_EQ(ours, theirs) << CodePageName(page) << " byte " << std::hex << b;
      ++compared;
    }
    iconv_close(cd);
  }
  // Bytes that either side leaves undefined are skipped, so this floor of 6000 keeps the test from
  // passing with hardly anything compared.
  EXPECT_GT(compared, 40 * 150);
}

TEST(CodePages, TablePropertiesAndConversions) {
  EXPECT_STREQ(CodePageName(-1), "auto");
  EXPECT_STREQ(CodePageName(0), "UTF-8");
  EXPECT_STREQ(CodePageName(38), "MS-DOS-895 (Kamenicky CS)");
  EXPECT_STREQ(CodePageName(53), "koi8-r (Russian U*IX encoding)");
  EXPECT_EQ(CodePageName(54), nullptr);
  EXPECT_EQ(CodePageName(-2), nullptr);
  // -1 is the valid answer for auto, so an unknown name gives -2. The lookup is case-sensitive.
  EXPECT_EQ(CodePageIndex("auto"), -1);
  EXPECT_EQ(CodePageIndex("Macintosh Roman"), 7);
  EXPECT_EQ(CodePageIndex("macintosh roman"), -2);
  // Holds only while no two pages share a name.
  for (int i = 0; i < kCodePageCount; ++i) EXPECT_EQ(CodePageIndex(CodePageName(i)), i);

  // The two mappings are not inverses. Many pages share one encoding: page 45 maps to 1, and 1
  // maps back to page 13. Codes 3, 4 and 9 all fall to page 0, UTF-8.
  const int fromEncoding[][2] = {{0, 20}, {1, 13}, {2, 7}, {3, 0}, {4, 0}, {5, 1}, {-1, 0xFFFF}, {9, 0}};
  for (const auto& c : fromEncoding) EXPECT_EQ(CodePageFromEncoding(c[0]), c[1]) << c[0];
  const int toEncoding[][2] = {{-1, -1}, {0, 4}, {1, 5}, {2, 2}, {7, 2}, {9, 2}, {10, 1}, {19, 1},
                               {20, 0},  {38, 0}, {39, 1}, {45, 1}, {53, 1}};
  for (const auto& c : toEncoding) EXPECT_EQ(EncodingFromCodePage(c[0]), c[1]) << c[0];

  auto decode = [](int page, unsigned char b) {
    int32_t n = 0;
    char c = static_cast<char>(b);
    UniChar* u = CodePageToUTF16(page, &c, 0, 1, &n);
    UniChar r = u != nullptr ? u[0] : 0;
    ReleaseConvertedString(u);
    return r;
  };
  auto encode = [](int page, UniChar u) {
    int32_t n = 0;
    char* b = UTF16ToCodePage(page, &u, 0, 1, &n);
    unsigned char r = b != nullptr ? static_cast<unsigned char>(b[0]) : 0;
    ReleaseConvertedString(b);
    return r;
  };
  EXPECT_EQ(decode(7, 0xDE), 0xFB01);
  EXPECT_EQ(decode(7, 0xDF), 0xFB02);
  EXPECT_EQ(decode(7, 0xDB), 0x00A4);
  EXPECT_EQ(decode(7, 0xF0), 0xFFFD);
  // Mac Greek 0x9C: the soft hyphen of the older mapping, as both ways.
  EXPECT_EQ(decode(5, 0x9C), 0x00AD);
  EXPECT_EQ(encode(5, 0x00AD), 0x9C);
  EXPECT_EQ(encode(7, 0xFB01), 0xDE);
  EXPECT_EQ(decode(40, 0x85), 0xFFFD);
  EXPECT_EQ(decode(39, 0x90), 0xFFFD);
  EXPECT_EQ(decode(13, 0x7F), 0x7F);  // undefined below 0x80: the byte itself
  EXPECT_EQ(decode(13, 0x05), 0x05);
  EXPECT_EQ(decode(13, 0xFF), 0xFF);
  EXPECT_EQ(decode(38, 0x80), 0x010C);  // Kamenicky Č
  EXPECT_EQ(decode(26, 0x86), 0x0109);  // code page 853 ĉ
  EXPECT_EQ(decode(10, 0xC2), 0x05D0);  // Atari ST alef
  EXPECT_EQ(decode(33, 0xA5), 0xFE84);  // Arabic presentation form in page 33
  for (int page = 2; page < kCodePageCount; ++page) {
    // A character the page lacks becomes byte 7, not a question mark. U+00FF gives 0xFF on each
    // table page, whatever the page's own letters are.
    EXPECT_EQ(encode(page, 0x4E00), 7) << page;
    EXPECT_EQ(encode(page, 0x0A), 0x0A);
    EXPECT_EQ(encode(page, 0x00FF), 0xFF);
    // Every defined byte comes back as itself unless an earlier byte has the unit.
    for (int b = 0x20; b < 0xFF; ++b) {
      UniChar u = decode(page, static_cast<unsigned char>(b));
      if (u == 0xFFFD || u == 0x7F) continue;
      unsigned char e = encode(page, u);
      // Where two bytes decode to the same unit, either may come back, as long as it decodes to
      // that unit.
      EXPECT_TRUE(e == b || decode(page, e) == u) << page << " " << b;
    }
  }

  int32_t n = 0;
  char* u8 = CodePageToUTF8(48, "\xB0\xB1", 0, 2, &n);  // ISO 8859-5: А Б
  ASSERT_NE(u8, nullptr);
  EXPECT_EQ(std::string(u8, n), "\xD0\x90\xD0\x91");
  // n is passed by value as the input length, 4 bytes of UTF-8, and then receives the output
  // length, 2.
  char* back = UTF8ToCodePage(48, u8, 0, n, &n);
  EXPECT_EQ(std::string(back, n), "\xB0\xB1");
  ReleaseConvertedString(u8);
  ReleaseConvertedString(back);
  u8 = CodePageToUTF8(0, "abc", 0, 3, &n);
  EXPECT_EQ(std::string(u8, n), "abc");
  ReleaseConvertedString(u8);
  u8 = CodePageToUTF8(1, "\x82\xA0", 0, 2, &n);
  EXPECT_EQ(std::string(u8, n), "\xE3\x81\x82");
  back = UTF8ToCodePage(1, u8, 0, n, &n);
  EXPECT_EQ(std::string(back, n), "\x82\xA0");
  ReleaseConvertedString(u8);
  ReleaseConvertedString(back);
  // 54 is one past the last page, which gives null and a count of 0.
  EXPECT_EQ(CodePageToUTF16(54, "a", 0, 1, &n), nullptr);
  EXPECT_EQ(n, 0);
}

}  // namespace
