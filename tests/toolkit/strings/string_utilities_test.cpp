// String helpers: bounded copies, folding, tokenising, formatting,
// comparisons and replacement in handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

// Reads by the handle's size, so a trailing zero shows up in comparisons instead of ending the
// text.
std::string HandleText(Handle h) {
  return std::string(*h, static_cast<size_t>(IxelGetHandleSize(h)));
}

// No zero is added; a test that wants one puts it in the string. The caller disposes of the
// handle.
Handle TextHandle(const std::string& s) {
  Handle h = IxelNewHandle(static_cast<int32_t>(s.size()), FourCC("test"));
  if (!s.empty()) memcpy(*h, s.data(), s.size());
  return h;
}

TEST(StringUtilities, BoundedCopyAndAppend) {
  char b[8];
  struct Copy { const char* src; int32_t n; const char* out; };
  // The count includes the zero, so 4 leaves room for three letters. The last case shows that a
  // count of 0 still writes the zero, so the destination needs at least one byte.
  for (const Copy& c : {Copy{"abcdef", 4, "abc"}, Copy{"abc", 4, "abc"}, Copy{"abcd", 4, "abc"},
                        Copy{"abc", 1, ""}, Copy{"abc", 0, ""}}) {
    memset(b, 'x', sizeof(b));
    StrCopyN(b, c.src, c.n);
    EXPECT_STREQ(b, c.out) << c.src << " " << c.n;
  }
  struct Cat { const char* dst; const char* src; const char* out; };
  for (const Cat& c : {Cat{"ab", "cdef", "abcd"}, Cat{"ab", "cd", "abcd"}, Cat{"abcd", "x", "abcd"},
                       Cat{"", "", ""}}) {
    strcpy(b, c.dst);
    // 5 is the size of the whole result with its zero, not the number of characters to add: "ab"
    // leaves room for two more, and "abcd" for none.
    StrCatN(b, c.src, 5);
    EXPECT_STREQ(b, c.out) << c.dst << "+" << c.src;
  }
  char* dup = StrDupPtr("hello");
  EXPECT_STREQ(dup, "hello");
  // The copy comes from the toolkit's allocator, so it goes back through IxelDisposePtr and not
  // free.
  IxelDisposePtr(dup);
  EXPECT_EQ(StrDupPtr(nullptr), nullptr);
}

TEST(StringUtilities, FormattingIsCutAtTheDestinationSize) {
  char b[10] = "ab";
  CatSprintf(b, sizeof(b), "%d-%s", 12, "xyz");
  EXPECT_STREQ(b, "ab12-xyz");
  // Eight characters are already there, so one of the ten digits fits before the zero in 10 bytes.
  CatSprintf(b, sizeof(b), "%s", "0123456789");
  EXPECT_STREQ(b, "ab12-xyz0");

  char p[10] = "tail";
  PrependFormat(p, sizeof(p), "%s:", "hd");
  EXPECT_STREQ(p, "hd:tail");
  // The new text is kept whole and the old text loses its end: 4 + 7 characters are cut to 9.
  PrependFormat(p, sizeof(p), "%s", "1234");
  EXPECT_STREQ(p, "1234hd:ta");
  char q[6] = "ab";
  // A prefix that fills the buffer by itself pushes the old text out entirely.
  PrependFormat(q, sizeof(q), "%s", "0123456789");
  EXPECT_STREQ(q, "01234");

  char l[12] = "";
  // The comma is added only when the list already holds something, so the first item has none
  // before it.
  AppendListFormat(l, sizeof(l), "%d", 1);
  AppendListFormat(l, sizeof(l), "%d", 22);
  EXPECT_STREQ(l, "1,22");
  AppendListFormat(l, sizeof(l), "%s", "abcdefghij");
  EXPECT_STREQ(l, "1,22,abcdef");

  // Guard bytes after a small buffer stay untouched.
  char guarded[8] = {'a', 0, 0, 0, 'G', 'G', 'G', 'G'};
  CatSprintf(guarded, 4, "%s", "long text");
  EXPECT_STREQ(guarded, "alo");
  EXPECT_EQ(std::string(guarded + 4, 4), "GGGG");
}

TEST(StringUtilities, AppendFormatToHandle) {
  Handle t = TextHandle(std::string("ab\0", 3));
  // With 1 the handle is treated as zero-ended: the digits go in before the zero, and the size
  // grows from 3 to 6.
  AppendFormatToHandle(t, 1, "%d", 345);
  EXPECT_EQ(HandleText(t), std::string("ab345\0", 6));
  Handle raw = TextHandle("ab");
  AppendFormatToHandle(raw, 0x100, "%s", "cd");  // low byte 0: raw
  EXPECT_EQ(HandleText(raw), "abcd");
  IxelDisposeHandle(t);
  IxelDisposeHandle(raw);
}

TEST(StringUtilities, InPlaceEdits) {
  struct Case { void (*fn)(char*); const char* in; const char* out; };
  // TrimSpaces takes blanks alone, so a leading tab stays. TrimWhitespace also takes control
  // bytes, but 0xCA counts as text and so protects the blank before it. SanitizeFileName turns a
  // run of replaced characters or blanks into one blank and does not trim, which is why "  x"
  // keeps one in front.
  const Case cases[] = {
      {TrimSpaces, "  a b  ", "a b"},
      {TrimSpaces, "    ", ""},
      {TrimSpaces, "\tx ", "\tx"},
      {TrimWhitespace, "\t\r\n x\x01 \xCA", "x\x01 \xCA"},
      {TrimWhitespace, " \x01 ", ""},
      {RemoveSpaces, " a b  c ", "abc"},
      {SanitizeFileName, "a/b::c", "a b c"},
      {SanitizeFileName, "  x", " x"},
      {SanitizeFileName, "n*a.m?e\\", "n a m e "},
  };
  for (const Case& c : cases) {
    char b[64];
    // The functions edit in place and string literals cannot be written to, so each case works on
    // a copy.
    strcpy(b, c.in);
    c.fn(b);
    EXPECT_STREQ(b, c.out) << c.in;
  }
  char r[] = "a-b_c";
  ReplaceChars(r, "-_", "+");
  EXPECT_STREQ(r, "a+b+c");
  char low[] = "AbC\x80Z";
  EXPECT_STREQ(StrToLowerASCII(low), "abc\x80z");
  char up[] = "\x8E" "lan \x96\x84";
  // The folding covers part of the accented range: 0x8E becomes E and 0x84 becomes N, while 0x96
  // stays, as does 0x80 below. The comparison of 0x96 with 0x84 further down depends on the same
  // folding.
  EXPECT_STREQ(StrToUpperNoAccent(up), "ELAN \x96N");
  EXPECT_EQ(CharToUpperNoAccent(0xE7), 'A');
  EXPECT_EQ(CharToUpperNoAccent(0x80), 0x80);
  EXPECT_EQ(IsBlankString("   "), 1);
  EXPECT_EQ(IsBlankString(""), 1);
  EXPECT_EQ(IsBlankString(" x"), 0);
}

TEST(StringUtilities, TokenisingCopies) {
  char d[16];
  const char* src = "abcdef";
  // When the limit stops the copy, the next character is stepped over as a separator would be:
  // "abc" is copied, 'd' is passed, and the result is src + 4. The destination needs the limit
  // plus one byte.
  EXPECT_EQ(CopyUntilCharN(d, src, ',', 3), src + 4);
  EXPECT_STREQ(d, "abc");
  const char* s2 = "ab,cd";
  EXPECT_EQ(CopyUntilCharN(d, s2, ',', 5), s2 + 3);
  EXPECT_STREQ(d, "ab");
  const char* s3 = "abc";
  EXPECT_EQ(CopyUntilCharN(d, s3, ',', 3), s3 + 3);  // the end is not passed
  // Without a limit, the destination must hold the longest token and its zero.
  EXPECT_EQ(CopyUntilChar(d, s2, ','), s2 + 3);
  EXPECT_EQ(CopyUntilChar(d, s3, ','), s3 + 3);
  EXPECT_STREQ(d, "abc");
  const char* s4 = "key=val;x";
  // The set is tried at each position, so '=' ends the token before ';' is reached, and the result
  // is just past it.
  EXPECT_EQ(CopyUntilAnyOf(d, s4, ";="), s4 + 4);
  EXPECT_STREQ(d, "key");
  EXPECT_EQ(CopyUntilAnyOfN(d, s4, ";", 2), s4 + 3);
  EXPECT_STREQ(d, "ke");
}

TEST(StringUtilities, NoCaseNoAccentCompareAndFind) {
  EXPECT_EQ(StrCompareNoCaseNoAccent("\x8Elan", "ELAN", 4), 0);
  EXPECT_NE(StrCompareNoCaseNoAccent("\x96", "\x84", 1), 0);
  EXPECT_EQ(StrCompareNoCaseNoAccent("Ab", "ab", 1), 0);
  EXPECT_EQ(StrCompareNoCaseNoAccent("Ab", "ac", 2), -1);
  EXPECT_EQ(StrCompareNoCaseNoAccent("ab", "abc", 3), -1);
  EXPECT_EQ(StrCompareNoCaseNoAccent("abc", "ab", 3), 1);
  // A null string or a length of 0 gives -1, so comparing nothing never counts as a match.
  EXPECT_EQ(StrCompareNoCaseNoAccent(nullptr, "a", 1), -1);
  EXPECT_EQ(StrCompareNoCaseNoAccent("a", "a", 0), -1);
  const char* text = "Le Caf\x8E";
  EXPECT_EQ(StrFindNoCaseNoAccent(text, "CAFE"), text + 3);
  EXPECT_EQ(StrFindNoCaseNoAccent(text, ""), nullptr);
  EXPECT_EQ(StrFindNoCaseNoAccent(text, "cafes"), nullptr);
}

TEST(StringUtilities, NaturalCompareIsAConsistentOrder) {
  // Runs of digits compare by value, 2 before 10, where a plain comparison would put '1' before
  // '2'.
  EXPECT_EQ(StrCompareNatural("track2.mid", "track10.mid"), -1);
  EXPECT_EQ(StrCompareNatural("track10.mid", "track2.mid"), 1);
  EXPECT_EQ(StrCompareNatural("Track2", "track2"), 0);
  // A dot sorts before the end of the string, so "abc.x" comes ahead of "abc", while any other
  // longer string, such as "abc" against "ab", comes after.
  EXPECT_EQ(StrCompareNatural("abc.x", "abc"), -1);
  EXPECT_EQ(StrCompareNatural("abc", "abc.x"), 1);
  EXPECT_EQ(StrCompareNatural("abc.mid", "abc.mid"), 0);
  EXPECT_EQ(StrCompareNatural("ab", "abc"), -1);
  EXPECT_EQ(StrCompareNatural("a007", "a7"), 0);
  // These numbers are too large for 64 bits, so converting them to integers would overflow and
  // could upset the order.
  EXPECT_EQ(StrCompareNatural("x99999999999999999999999", "x100000000000000000000000"), -1);

  // Antisymmetric and transitive over a mixed set, so that sorts hold.
  std::vector<std::string> names = {"ab", "abc", "abd", "abc.x", "abc.mid", "Abc", "a2", "a10",
                                    "a02", "b", "", ".hidden", "10", "9", "A", "\x8E" "cole",
                                    "ecole", "z1.2", "z1.10", "track10.mid", "track2.mid"};
  for (const std::string& a : names) {
    EXPECT_EQ(StrCompareNatural(a.c_str(), a.c_str()), 0) << a;
    for (const std::string& b : names) {
      int ab = StrCompareNatural(a.c_str(), b.c_str());
      int ba = StrCompareNatural(b.c_str(), a.c_str());
      EXPECT_EQ(ab, -ba) << a << " / " << b;
      for (const std::string& c : names) {
        int bc = StrCompareNatural(b.c_str(), c.c_str());
        int ac = StrCompareNatural(a.c_str(), c.c_str());
        // Using <= also tests that names comparing equal, such as "a2" and "a02", behave alike
        // against a third.
        if (ab <= 0 && bc <= 0) {
          EXPECT_LE(ac, 0) << a << " " << b << " " << c;
        }
      }
    }
  }
  // std::sort requires a strict weak ordering; with a comparison that contradicts itself its
  // behaviour is undefined.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return StrCompareNatural(a.c_str(), b.c_str()) < 0;
  });
}

TEST(StringUtilities, CountedCompares) {
  // The first byte is the length, so these compares do not look for an ending zero. When one
  // string begins the other, the shorter comes first.
  const unsigned char abc[] = "\3abc";
  const unsigned char abd[] = "\3abd";
  const unsigned char ab[] = "\2ab";
  const unsigned char ABC[] = "\3ABC";
  const unsigned char none[] = "\0";
  EXPECT_EQ(PStrCompare(abc, abc), 0);
  EXPECT_EQ(PStrCompare(abc, abd), -1);
  EXPECT_EQ(PStrCompare(abd, abc), 1);
  EXPECT_EQ(PStrCompare(ab, abc), -1);
  EXPECT_EQ(PStrCompare(abc, ab), 1);
  EXPECT_EQ(PStrCompare(none, none), 0);
  EXPECT_EQ(PStrCompare(none, ab), -1);
  EXPECT_EQ(PStrCompareNoCase(abc, ABC), 0);
  EXPECT_NE(PStrCompare(abc, ABC), 0);
  EXPECT_EQ(TextCompareNoCase("Hello", "hELLO", 5, 5), 0);
  EXPECT_NE(TextCompareNoCase("Hello", "hELLO!", 5, 6), 0);
  EXPECT_NE(TextCompareNoCase("Hello!", "hELLO", 6, 5), 0);
  // 'a' is 0x61 and 'B' is 0x42, so once the two are found unequal the unfolded bytes give 1,
  // although a precedes b in the alphabet.
  EXPECT_EQ(TextCompareNoCase("a", "B", 1, 1), 1);  // raw bytes decide
  // 0x40 and 0x60 differ by 0x20, just as the two cases of a letter do, so this compare takes them
  // as equal.
  EXPECT_EQ(TextCompareNoCase("@", "`", 1, 1), 0);
  EXPECT_EQ(TextCompare("abc", "abd", 3, 3), -1);
  // Only the letters fold: unlike the counted compare, '@' and '`' differ.
  EXPECT_TRUE(StrEqualNoCaseASCII("SysDefault", "sysdefault"));
  EXPECT_FALSE(StrEqualNoCaseASCII("@", "`"));
  EXPECT_FALSE(StrEqualNoCaseASCII("abc", "ab"));
  EXPECT_TRUE(StrEqualNoCaseASCII("", ""));
}

TEST(StringUtilities, ReplaceInHandle) {
  Handle h = TextHandle("banana");
  // The search goes on after the inserted text; otherwise the "aa" put in for "a" would be matched
  // again without end.
  EXPECT_EQ(ReplaceStringInHandle(h, "a", "aa", 0), h);
  EXPECT_EQ(HandleText(h), "baanaanaa");
  // The start is a byte offset: the "aa" at 1 lies before 3 and stays, while those at 4 and 7 are
  // removed.
  ReplaceStringInHandle(h, "aa", "", 3);
  EXPECT_EQ(HandleText(h), "baann");
  ReplaceStringInHandle(h, "", "x", 0);  // an empty pattern changes nothing
  EXPECT_EQ(HandleText(h), "baann");
  ReplaceStringInHandle(h, "nn", "N", 10);  // start past the end
  EXPECT_EQ(HandleText(h), "baann");
  ReplaceStringInHandle(h, "nnx", "N", 0);  // longer than the rest
  EXPECT_EQ(HandleText(h), "baann");

  Handle r = TextHandle("<>");
  Handle t = TextHandle("a.b.c");
  // The dot at offset 1 lies before the start of 2 and stays; the one at 3 becomes "<>".
  ReplaceInHandleText(t, ".", r, 2);
  EXPECT_EQ(HandleText(t), "a.b<>c");
  Handle z = TextHandle(std::string("x.y\0", 4));
  // The ending zero stays last, and the size goes from 4 to 5.
  ReplaceInHandleText(z, ".", r, 0);
  EXPECT_EQ(HandleText(z), std::string("x<>y\0", 5));
  ReplaceInHandle(t, "", r, 0);
  EXPECT_EQ(HandleText(t), "a.b<>c");
  // The replacement calls read r without taking it over, so it is disposed here once with the
  // others.
  for (Handle x : {h, r, t, z}) IxelDisposeHandle(x);
}

}  // namespace
