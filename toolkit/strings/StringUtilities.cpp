/*
 * Edits, splits, formats, compares and searches Mac OS Roman text that is zero-terminated,
 * length-prefixed, counted or held in a handle. The public functions are mostly thin layers over a
 * few private helpers: Fold gives the capital used by the accent-blind functions, AppendCut does
 * the bounded appends, CompareCounted orders counted texts, and ReplaceAt exchanges one match
 * inside a handle. The printf-style functions format into a separate buffer before they touch the
 * destination. No state is kept between calls.
 */
#include "toolkit/strings/StringUtilities.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr size_t kFormatScratch = 4096;

// Accent fold: letters to capitals, accented Mac OS Roman vowels and C, N to
// their plain capital.
constexpr unsigned char kFoldHigh[128] = {
    // 80-8F
    0x80, 0x81, 'C', 'E', 'N', 'O', 'U', 'A', 'A', 'A', 'A', 'A', 'A', 'C', 'E', 'E',
    // 90-9F
    'E', 'E', 'I', 'I', 'I', 'I', 0x96, 'O', 'O', 'O', 'O', 'O', 'U', 'U', 'U', 'U',
    // A0-AF
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    // B0-BF
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    // C0-CF
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 'A', 'A', 0xCD, 0xCE, 0xCF,
    // D0-DF
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    // E0-EF
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 'A', 'E', 'A', 'E', 'E', 'I', 'I', 'I', 'I', 'O', 'O',
    // F0-FF
    0xF0, 'O', 'U', 'U', 'U', 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

// ASCII letters lose bit 0x20, so 'a' (0x61) becomes 0x41; bytes from 0x80 go through the table,
// so 0x8E reads entry 14 and gives 'E'. A nonzero byte stays nonzero, which the in-place edits and
// the comparison loops rely on.
unsigned char Fold(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c & ~0x20);
  if (c >= 0x80) return kFoldHigh[c - 0x80];
  return c;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// One token of a natural comparison: a run of digits (without its leading
// zeros) or one folded byte.
struct NaturalToken {
  // Tells which fields count: digits and digitCount when set, code when not.
  bool number;
  // Points into the caller's string and is not terminated; digitCount bounds it.
  const char* digits;  // significant digits of a number
  size_t digitCount;
  unsigned char code;
};

// Reads the token at s and returns where the next one starts. s must not be at the terminator,
// since a character token steps one byte on without looking. Zeros are skipped while another digit
// follows, so "007" gives "7" and "000" still gives "0".
const char* TakeToken(const char* s, NaturalToken* t) {
  unsigned char c = static_cast<unsigned char>(*s);
  if (IsDigit(c)) {
    while (*s == '0' && IsDigit(static_cast<unsigned char>(s[1]))) ++s;
    const char* start = s;
    while (IsDigit(static_cast<unsigned char>(*s))) ++s;
    t->number = true;
    t->digits = start;
    t->digitCount = static_cast<size_t>(s - start);
    return s;
  }
  t->number = false;
  t->code = Fold(c);
  return s + 1;
}

// Compares two tokens by value; a number is compared with a character code.
int CompareTokens(const NaturalToken& a, const NaturalToken& b) {
  // With leading zeros gone, more digits mean a larger number: "12" beats "9" by count alone. Runs
  // of equal length compare as text, so a number of whatever length is ordered without overflow.
  if (a.number && b.number) {
    if (a.digitCount != b.digitCount) return a.digitCount < b.digitCount ? -1 : 1;
    int c = memcmp(a.digits, b.digits, a.digitCount);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Used when at least one side is a character. Numbers over four digits become 10000, which is
  // above every byte code and keeps v from overflowing; 70 orders after 'A' (65) and before 'Z'
  // (90).
  auto value = [](const NaturalToken& t) -> unsigned {
    if (!t.number) return t.code;
    if (t.digitCount > 4) return 10000;
    unsigned v = 0;
    for (size_t i = 0; i < t.digitCount; ++i) v = v * 10 + static_cast<unsigned>(t.digits[i] - '0');
    return v;
  };
  unsigned va = value(a);
  unsigned vb = value(b);
  return va < vb ? -1 : (va > vb ? 1 : 0);
}

// Skips the common start of both texts, then decides by the first difference or by which text ran
// out. The lengths bound the scan, so zero bytes are compared like others.
int16_t CompareCounted(const unsigned char* a, const unsigned char* b, uint32_t la, uint32_t lb,
                       bool noCase) {
  while (la > 0 && lb > 0) {
    // The mask ignores bit 0x20, in which 'a' and 'A' differ; it does so for every byte, so '['
    // and '{' match as well.
    bool same = noCase ? ((*a ^ *b) & 0xDF) == 0 : *a == *b;
    if (!same) break;
    ++a;
    ++b;
    --la;
    --lb;
  }
  if (la == 0 && lb == 0) return 0;
  // One string ended inside the other: the shorter orders first.
  if (la == 0) return -1;
  if (lb == 0) return 1;
  // The bytes are compared as signed values, so codes from 0x80 up order before ASCII.
  return static_cast<signed char>(*a) >= static_cast<signed char>(*b) ? 1 : -1;
}

// Formats into out (kFormatScratch + 1 bytes); the text is cut at 4096.
void FormatScratch(char* out, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
void FormatScratch(char* out, const char* format, va_list args) {
  int n = vsnprintf(out, kFormatScratch + 1, format, args);
  // A negative result reports a failed conversion; the text then becomes empty instead of whatever
  // was written so far.
  if (n < 0) out[0] = 0;
}

// Appends as much of text as fits before the terminator: with size 8 and dst "abcde", room is 2
// and "xyz" adds "xy". text must not overlap dst.
void AppendCut(char* dst, size_t size, const char* text) {
  if (size == 0) return;
  size_t dl = strnlen(dst, size);
  // No terminator lies within the buffer, so the last byte is given up for one and nothing is
  // appended.
  if (dl >= size) {
    dst[size - 1] = 0;
    return;
  }
  size_t room = size - 1 - dl;
  size_t tl = strlen(text);
  if (tl > room) tl = room;
  memcpy(dst + dl, text, tl);
  dst[dl + tl] = 0;
}

// Replaces the pattern of P bytes at offset m of h by the bytes of r.
bool ReplaceAt(Handle h, int32_t m, int32_t P, Handle r) {
  // The result is built in a second block before h is resized, because shrinking h first would cut
  // off the tail. With size 10, m 2, P 3 and 5 new bytes, newSize is 12 and the 5 tail bytes move
  // from offset 5 to 7.
  int32_t size = IxelGetHandleSize(h);
  int32_t rs = IxelGetHandleSize(r);
  int32_t newSize = size - P + rs;
  Handle tmp = IxelNewHandle(newSize, FourCC("data"));
  if (!tmp || (newSize > 0 && !*tmp)) {
    IxelDisposeHandle(tmp);
    return false;
  }
  if (m > 0) memcpy(*tmp, *h, static_cast<size_t>(m));
  if (rs > 0) memcpy(*tmp + m, *r, static_cast<size_t>(rs));
  if (size - m - P > 0) memcpy(*tmp + m + rs, *h + m + P, static_cast<size_t>(size - m - P));
  IxelSetHandleSize(h, newSize);
  // The size read back shows whether the resize worked; if not, nothing is copied into h and the
  // caller learns that this match stays.
  if (IxelGetHandleSize(h) != newSize) {
    IxelDisposeHandle(tmp);
    return false;
  }
  if (newSize > 0) memcpy(*h, *tmp, static_cast<size_t>(newSize));
  IxelDisposeHandle(tmp);
  return true;
}

}  // namespace

// Reads at most n - 1 bytes of src, so src may lack a terminator within that range; n 4 turns
// "abcdef" into "abc". memmove lets the two overlap. Even with n below 1 a terminator is written,
// so dst needs one byte.
char* StrCopyN(char* dst, const char* src, int32_t n) {
  if (n < 1) {
    dst[0] = 0;
    return dst;
  }
  size_t len = strnlen(src, static_cast<size_t>(n - 1));
  memmove(dst, src, len);
  dst[len] = 0;
  return dst;
}

// Unlike StrCopyN, writes nothing at all when n is below 1.
char* StrCatN(char* dst, const char* src, int32_t n) {
  if (n < 1) return dst;
  AppendCut(dst, static_cast<size_t>(n), src);
  return dst;
}

// The caller owns the copy and gives it back with IxelDisposePtr.
char* StrDupPtr(const char* s) {
  if (!s) return nullptr;
  size_t n = strlen(s);
  char* p = static_cast<char*>(IxelNewPtr(static_cast<int32_t>(n + 1), FourCC("astr")));
  if (p) memcpy(p, s, n + 1);
  return p;
}

char* StrToLowerASCII(char* s) {
  for (char* p = s; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p | 0x20);
  return s;
}

// Folding maps one byte to one byte, so the length stays and the edit can be done in place.
char* StrToUpperNoAccent(char* s) {
  for (char* p = s; *p; ++p) *p = static_cast<char>(Fold(static_cast<unsigned char>(*p)));
  return s;
}

unsigned char CharToUpperNoAccent(unsigned char c) { return Fold(c); }

// The scan from the end stops at start, so a string of spaces alone becomes empty instead of
// running below its beginning.
void TrimSpaces(char* s) {
  size_t len = strlen(s);
  size_t start = 0;
  while (start < len && s[start] == ' ') ++start;
  while (len > start && s[len - 1] == ' ') --len;
  memmove(s, s + start, len - start);
  s[len - start] = 0;
}

// Works like TrimSpaces, but also takes off the control codes 0x01 to 0x1F; the Mac OS Roman
// no-break space 0xCA stays.
void TrimWhitespace(char* s) {
  auto blank = [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x01 && u <= 0x20;
  };
  size_t len = strlen(s);
  size_t start = 0;
  while (start < len && blank(s[start])) ++start;
  while (len > start && blank(s[len - 1])) --len;
  memmove(s, s + start, len - start);
  s[len - start] = 0;
}

void RemoveSpaces(char* s) {
  char* out = s;
  for (char* p = s; *p; ++p)
    if (*p != ' ') *out++ = *p;
  *out = 0;
}

// Characters are paired by position, and the last one of to serves for the rest: from "abc" with
// to "xy" turns both b and c into y. The passes run one after the other, so a later pair can
// change what an earlier one wrote. An empty to leaves s as it is.
void ReplaceChars(char* s, const char* from, const char* to) {
  size_t toLen = strlen(to);
  if (toLen == 0) return;
  for (size_t i = 0; from[i]; ++i) {
    char with = to[i < toLen ? i : toLen - 1];
    for (char* p = s; *p; ++p)
      if (*p == from[i]) *p = with;
  }
}

// Forbidden characters turn into spaces first and runs of spaces shrink after that, so "a: b.txt"
// becomes "a b txt". In the other order the new spaces would stay doubled. A single space at
// either end is kept.
void SanitizeFileName(char* s) {
  for (char* p = s; *p; ++p)
    if (strchr("*./:?\\", *p)) *p = ' ';
  char* out = s;
  for (char* p = s; *p; ++p) {
    if (*p == ' ' && out > s && out[-1] == ' ') continue;
    *out++ = *p;
  }
  *out = 0;
}

// An empty string counts as blank; a tab does not.
Boolean IsBlankString(const char* s) {
  for (; *s; ++s)
    if (*s != ' ') return 0;
  return 1;
}

// The result lies behind the separator, or on the terminator at the end, so it can be passed in
// again: "a,b" yields "a", then "b", then an empty rest. dst must have room for the longest piece.
const char* CopyUntilChar(char* dst, const char* src, char c) {
  while (*src && *src != c) *dst++ = *src++;
  *dst = 0;
  return *src ? src + 1 : src;
}

// n counts the text without its terminator, so dst needs n + 1 bytes.
const char* CopyUntilCharN(char* dst, const char* src, char c, uint16_t n) {
  uint32_t copied = 0;
  while (*src && *src != c && copied < n) {
    *dst++ = *src++;
    ++copied;
  }
  *dst = 0;
  return *src ? src + 1 : src;
}

// With an empty set nothing stops the scan and the whole text is copied.
const char* CopyUntilAnyOf(char* dst, const char* src, const char* set) {
  while (*src && !strchr(set, *src)) *dst++ = *src++;
  *dst = 0;
  return *src ? src + 1 : src;
}

const char* CopyUntilAnyOfN(char* dst, const char* src, const char* set, uint16_t n) {
  uint32_t copied = 0;
  while (*src && !strchr(set, *src) && copied < n) {
    *dst++ = *src++;
    ++copied;
  }
  *dst = 0;
  return *src ? src + 1 : src;
}

// The text is complete before dst changes, so dst may be one of its own arguments.
void CatSprintf(char* dst, size_t size, const char* format, ...) {
  char text[kFormatScratch + 1];
  va_list args;
  va_start(args, format);
  FormatScratch(text, format, args);
  va_end(args);
  AppendCut(dst, size, text);
}

void PrependFormat(char* dst, size_t size, const char* format, ...) {
  if (size == 0) return;
  char text[kFormatScratch + 1];
  va_list args;
  va_start(args, format);
  FormatScratch(text, format, args);
  va_end(args);
  // Stops at size - 1, so dst is measured within its buffer even when it has no terminator.
  size_t dl = strnlen(dst, size - 1);
  size_t tl = strlen(text);
  if (tl > size - 1) tl = size - 1;
  // The formatted text stays whole as far as it fits; the old text is cut.
  size_t keep = dl;
  if (tl + keep > size - 1) keep = size - 1 - tl;
  // The old text has to move before the new text is written over its start; the ranges can
  // overlap. With size 10, "12345" put before "abcdef" keeps 4 old bytes: "12345abcd".
  memmove(dst + tl, dst, keep);
  memcpy(dst, text, tl);
  dst[tl + keep] = 0;
}

void AppendListFormat(char* dst, size_t size, const char* format, ...) {
  if (size == 0) return;
  char text[kFormatScratch + 1];
  va_list args;
  va_start(args, format);
  FormatScratch(text, format, args);
  va_end(args);
  // The comma depends on dst alone: an empty list gets none, and an empty new item still adds one.
  if (dst[0]) AppendCut(dst, size, ",");
  AppendCut(dst, size, text);
}

// Formats into its own block before h is resized, so the arguments may point into the handle's
// text. If a block cannot be had, h stays as it was.
void AppendFormatToHandle(Handle h, int16_t asText, const char* format, ...) {
  if (!h) return;
  int32_t size = IxelGetHandleSize(h);
  size_t scratchSize = static_cast<size_t>(size) + strlen(format) + kFormatScratch;
  if (scratchSize > INT32_MAX) return;
  char* scratch = static_cast<char*>(IxelNewPtr(static_cast<int32_t>(scratchSize), FourCC("buff")));
  if (!scratch) return;
  va_list args;
  va_start(args, format);
  int n = vsnprintf(scratch, scratchSize, format, args);
  va_end(args);
  if (n < 0) n = 0;
  // vsnprintf returns the length the whole text would have had, so n is brought down to the bytes
  // really written.
  if (static_cast<size_t>(n) >= scratchSize) n = static_cast<int>(scratchSize - 1);
  bool text = (asText & 0xFF) != 0;
  // As text the new bytes go over the old terminator, which moves to the end.
  int32_t at = text && size > 0 ? size - 1 : size;
  // As text, "hello" with its terminator has size 6; adding "abc" writes at 5 and gives 5 + 3 + 1
  // = 9 bytes.
  int32_t newSize = at + n + (text ? 1 : 0);
  IxelSetHandleSize(h, newSize);
  if (IxelGetHandleSize(h) == newSize && newSize > 0) {
    memcpy(*h + at, scratch, static_cast<size_t>(n));
    if (text) (*h)[newSize - 1] = 0;
  }
  IxelDisposePtr(scratch);
}

// Compares at most len characters after folding, so an accented E equals 'e'. A null string or a
// len below 1 gives -1, not 0. Testing *pa for the end is enough, since equal folded bytes mean
// that both strings end together.
int16_t StrCompareNoCaseNoAccent(const char* a, const char* b, int32_t len) {
  if (!a || !b || len <= 0) return -1;
  const unsigned char* pa = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(b);
  unsigned char fa = Fold(*pa);
  unsigned char fb = Fold(*pb);
  for (int32_t i = 1; i < len && fa == fb && *pa; ++i) {
    fa = Fold(*++pa);
    fb = Fold(*++pb);
  }
  return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

// Tries a full comparison only where the folded first character fits. The result points into text;
// an empty pattern finds nothing.
const char* StrFindNoCaseNoAccent(const char* text, const char* pattern) {
  if (!text || !pattern || !pattern[0]) return nullptr;
  unsigned char first = Fold(static_cast<unsigned char>(pattern[0]));
  int32_t len = static_cast<int32_t>(strlen(pattern));
  for (const char* p = text; *p; ++p) {
    if (Fold(static_cast<unsigned char>(*p)) != first) continue;
    if (StrCompareNoCaseNoAccent(p, pattern, len) == 0) return p;
  }
  return nullptr;
}

// Names compare token by token up to their extensions. A name whose stem
// ends first orders first; at equal stems a name with an extension orders
// before one without, and the extensions themselves are not compared.
int16_t StrCompareNatural(const char* a, const char* b) {
  // For "img2.png" and "img10.png" the letters tie, then 2 against 10 gives -1. The first dot ends
  // the compared part, so "v1.2" and "v1.10" tie, as do "a01" and "a1".
  for (;;) {
    bool aEnd = *a == 0 || *a == '.';
    bool bEnd = *b == 0 || *b == '.';
    if (aEnd || bEnd) {
      if (!aEnd) return 1;
      if (!bEnd) return -1;
      bool aDot = *a == '.';
      bool bDot = *b == '.';
      if (aDot == bDot) return 0;
      return aDot ? -1 : 1;
    }
    NaturalToken ta{};
    NaturalToken tb{};
    a = TakeToken(a, &ta);
    b = TakeToken(b, &tb);
    int c = CompareTokens(ta, tb);
    if (c != 0) return static_cast<int16_t>(c);
  }
}

// Byte 0 holds the length, so the text starts one byte further on.
int16_t PStrCompare(ConstStringPtr a, ConstStringPtr b) {
  return CompareCounted(a + 1, b + 1, a[0], b[0], false);
}

int16_t PStrCompareNoCase(ConstStringPtr a, ConstStringPtr b) {
  return CompareCounted(a + 1, b + 1, a[0], b[0], true);
}

int16_t TextCompare(const char* a, const char* b, uint16_t lengthA, uint16_t lengthB) {
  return CompareCounted(reinterpret_cast<const unsigned char*>(a),
                        reinterpret_cast<const unsigned char*>(b), lengthA, lengthB, false);
}

int16_t TextCompareNoCase(const char* a, const char* b, uint16_t lengthA, uint16_t lengthB) {
  return CompareCounted(reinterpret_cast<const unsigned char*>(a),
                        reinterpret_cast<const unsigned char*>(b), lengthA, lengthB, true);
}

bool StrEqualNoCaseASCII(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

// Compares raw bytes, so the handle needs no terminator and may contain zeros. Size and address
// are read again on each pass because a replacement can change both.
Handle ReplaceInHandle(Handle h, const char* pattern, Handle replacement, int32_t start) {
  if (!h || !pattern || !pattern[0]) return h;
  int32_t P = static_cast<int32_t>(strlen(pattern));
  int32_t rs = IxelGetHandleSize(replacement);
  int32_t pos = start < 0 ? 0 : start;
  while (pos <= IxelGetHandleSize(h) - P) {
    const char* data = *h;
    if (data[pos] != pattern[0] || memcmp(data + pos, pattern, static_cast<size_t>(P)) != 0) {
      ++pos;
      continue;
    }
    if (ReplaceAt(h, pos, P, replacement)) {
      // Continues behind the inserted bytes, so a replacement that contains the pattern, such as
      // "aa" for "a", is not matched again.
      pos += rs;
    } else {
      pos += P;
    }
  }
  return h;
}

// Wraps the replacement in a temporary handle without its terminator; an empty one deletes the
// matches.
Handle ReplaceStringInHandle(Handle h, const char* pattern, const char* replacement, int32_t start) {
  if (!h || !replacement) return h;
  int32_t n = static_cast<int32_t>(strlen(replacement));
  Handle r = IxelNewHandle(n, FourCC("rrrr"));
  if (!r || (n > 0 && !*r)) {
    IxelDisposeHandle(r);
    return h;
  }
  if (n > 0) memcpy(*r, replacement, static_cast<size_t>(n));
  ReplaceInHandle(h, pattern, r, start);
  IxelDisposeHandle(r);
  return h;
}

Handle ReplaceInHandleText(Handle h, const char* pattern, Handle replacement, int32_t start) {
  if (!h || !pattern || !pattern[0]) return h;
  int32_t size = IxelGetHandleSize(h);
  // strstr needs a terminator, so one is added for the search when the last byte is not zero. The
  // search ends at the first zero byte, and text behind it is left alone.
  bool added = size == 0 || (*h)[size - 1] != 0;
  if (added) {
    IxelSetHandleSize(h, size + 1);
    if (IxelGetHandleSize(h) != size + 1) return h;
    (*h)[size] = 0;
  }
  int32_t P = static_cast<int32_t>(strlen(pattern));
  int32_t rs = IxelGetHandleSize(replacement);
  int32_t pos = start < 0 ? 0 : start;
  while (pos < IxelGetHandleSize(h)) {
    const char* found = strstr(*h + pos, pattern);
    if (!found) break;
    int32_t m = static_cast<int32_t>(found - *h);
    pos = ReplaceAt(h, m, P, replacement) ? m + rs : m + P;
  }
  // Takes the borrowed terminator off again, counted from the present size because replacements
  // may have changed it.
  if (added) IxelSetHandleSize(h, IxelGetHandleSize(h) - 1);
  return h;
}
