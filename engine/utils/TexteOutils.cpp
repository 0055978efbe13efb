/*
 * Text helpers for C strings and toolkit handles: formatting, replacement, token and line
 * scanning, character set conversion and chord spelling. The conversions work byte by byte on two
 * tables that cover the codes from 0x80 up; the opposite directions search the same tables, so
 * editing an entry changes both ways. Chord names are turned into compact codes for a font by one
 * function and back into names by another. The Shift-JIS tests depend on the global program
 * language.
 */
#include "engine/utils/TexteOutils.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "engine/language/Messages.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Upper halves of the code page 437 and MacRoman to ISO 8859-1 tables.
const uint8_t kDosVersMac[128] = {
    0x82, 0x9F, 0x8E, 0x89, 0x8A, 0x88, 0x8C, 0x8D, 0x90, 0x91, 0x8F, 0x95, 0x94, 0x93, 0x80, 0x81,
    0x83, 0xBE, 0x9E, 0x99, 0x9A, 0x98, 0x9E, 0x9D, 0xD8, 0x85, 0x86, 0xA2, 0xA3, 0xB4, 0xC0, 0xC4,
    0x87, 0x92, 0x97, 0x9C, 0x96, 0x84, 0xBB, 0xBC, 0xC0, 0xC0, 0xC2, 0xC0, 0xC0, 0xC1, 0xC7, 0xC8,
    0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0,
    0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0,
    0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0,
    0xC0, 0xA7, 0xC0, 0xB9, 0xB7, 0xC0, 0xB5, 0xC0, 0xC0, 0xC0, 0xBD, 0xB6, 0xB0, 0xBF, 0xC0, 0xC0,
    0xC0, 0xB1, 0xC0, 0xC0, 0xBA, 0xBA, 0xD6, 0xC5, 0xA1, 0xA5, 0xA5, 0xC3, 0xC0, 0xC0, 0xC0, 0xC0,
};
const uint8_t kMacVersLatin1[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x8D, 0xC6, 0xD8,
    0x8E, 0xB1, 0x8F, 0x90, 0xA5, 0xB5, 0xF0, 0x9D, 0x8A, 0x9E, 0x9A, 0xAA, 0xBA, 0xDE, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0x80, 0x83, 0x81, 0xD0, 0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xF7, 0xAD, 0xFF, 0x9F, 0xFD, 0xA4, 0x8B, 0x9B, 0xFE, 0xBE,
    0x87, 0xB7, 0x82, 0x84, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0xD7, 0xD2, 0xDA, 0xDB, 0xD9, 0xA6, 0x88, 0x98, 0xAF, 0xB2, 0xB3, 0xDD, 0xB8, 0xB9, 0xBC, 0xBD,
};

// Case is ignored, and a text shorter than the prefix simply fails to match.
bool CommencePar(const char* text, const char* prefix) { return strncasecmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

// The caller owns the returned block. The extra cleared byte is the terminator, so an empty handle
// gives an empty string; null means a null handle or a failed allocation.
char* HandleToCString(Handle h) {
  if (h == nullptr) return nullptr;
  const int32_t n = IxelGetHandleSize(h);
  char* s = reinterpret_cast<char*>(IxelNewPtrClear(n + 1, FourCC("zstr")));
  if (s != nullptr && n > 0 && *h != nullptr) std::memcpy(s, *h, static_cast<size_t>(n));
  return s;
}

bool HandlePrintf(Handle h, const char* format, ...) {
  if (h == nullptr || format == nullptr) return false;
  char local[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(local, sizeof local, format, args);
  va_end(args);
  if (n < 0) return false;
  // The result of vsnprintf excludes the terminator, so 1023 characters still fit the local buffer
  // and 1024 do not. Only the n characters are appended, without the zero.
  if (static_cast<size_t>(n) < sizeof local) return IxelPtrAndHand(local, h, n) == noErr;
  std::string grand(static_cast<size_t>(n) + 1, '\0');
  // The first pass used up the argument list, so it has to be started again before the second.
  va_start(args, format);
  std::vsnprintf(grand.data(), grand.size(), format, args);
  va_end(args);
  return IxelPtrAndHand(grand.data(), h, n) == noErr;
}

// Matches are counted first, so a result that does not fit returns false with the text untouched.
// Finding no match is a success.
bool ReplaceAll(char* text, size_t capacity, const char* pattern, const char* replacement) {
  if (text == nullptr || pattern == nullptr || pattern[0] == 0 || capacity == 0) return false;
  if (replacement == nullptr) replacement = "";
  const size_t lp = std::strlen(pattern), lr = std::strlen(replacement), lt = std::strlen(text);
  size_t matches = 0;
  for (size_t i = 0; i < lt;)
    if (std::strncmp(text + i, pattern, lp) == 0)
      ++matches, i += lp;
    else
      ++i;
  if (matches == 0) return true;
  // Replacing "a" by "xyz" in "a b a" gives 5 - 2 + 6 = 9 characters, which needs a capacity of
  // 10.
  const size_t total = lt - matches * lp + matches * lr;
  if (total + 1 > capacity) return false;
  std::string travail;
  travail.reserve(total + 1);
  for (size_t i = 0; i < lt;)
    if (std::strncmp(text + i, pattern, lp) == 0) {
      // The result is built apart and the scan stays on the old text, so a replacement that
      // contains the pattern is not replaced again.
      travail.append(replacement, lr);
      i += lp;
    } else {
      travail.push_back(text[i++]);
    }
  std::memcpy(text, travail.c_str(), total + 1);
  return true;
}

bool ReplaceAllInt(char* text, size_t capacity, const char* pattern, int16_t number) {
  // The longest value, -32768, takes seven bytes with its terminator.
  char nombre[8];
  std::snprintf(nombre, sizeof nombre, "%0d", number);
  return ReplaceAll(text, capacity, pattern, nombre);
}

void ReplaceChar(char* text, char character, char replacement) {
  if (text == nullptr) return;
  for (char* p = text; *p; ++p)
    if (*p == character) *p = replacement;
}

// `start` is both the place to search from and the token's beginning; `end` is one past its last
// character. In "  foo(2" from 0 the bounds become 2 and 5. On a line end or an opening
// parenthesis the token is empty and the caller has to step over that character itself.
void NextTokenBounds(const char* text, int32_t* start, int32_t* end, int32_t length) {
  if (text == nullptr || start == nullptr || end == nullptr) return;
  int32_t i = *start;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  *start = i;
  while (i < length && text[i] != '\t' && text[i] != '\n' && text[i] != '\r' && text[i] != ' ' && text[i] != '(') ++i;
  *end = i;
}

int32_t NextLineStart(const char* text, int32_t start, int32_t end) {
  if (text == nullptr || start >= end) return start;
  int32_t i = start;
  char c = text[i++];
  while (c != '\r' && c != '\n' && i < end) c = text[i++];
  // A carriage return and line feed pair counts as one line end: in "ab\r\ncd" the next line
  // starts at 4. Without a line end the result is `end`.
  if (c == '\r' && i < end - 1 && text[i] == '\n') ++i;
  return i;
}

uint8_t DosToMacChar(uint8_t c) {
  // In code page 437 these two control codes also stand for the paragraph and section signs, so
  // they are handled before the ASCII test would pass them through.
  if (c == 0x14) return 0xA6;
  if (c == 0x15) return 0xA4;
  return c < 0x80 ? c : kDosVersMac[c - 0x80];
}

uint8_t MacToLatin1Char(uint8_t c) { return c < 0x80 ? c : kMacVersLatin1[c - 0x80]; }

uint8_t Latin1ToMacChar(uint8_t c) {
  if (c < 0x80) return c;
  for (int i = 0; i < 128; ++i)
    if (kMacVersLatin1[i] == c) return static_cast<uint8_t>(0x80 + i);
  // A code absent from the table is returned unchanged.
  return c;
}

// Runs DosToMacChar over every code until one gives `c`. Several DOS codes share a Mac code and
// the lowest wins, so going to Mac and back may not restore the byte.
uint8_t MacToDosChar(uint8_t c) {
  for (int i = 0; i < 256; ++i)
    if (DosToMacChar(static_cast<uint8_t>(i)) == c) return static_cast<uint8_t>(i);
  return c;
}

namespace {

void ParOctet(char* text, uint8_t (*conversion)(uint8_t)) {
  if (text == nullptr) return;
  // Converting in place works because each character stays one byte and none of the conversions
  // turns a nonzero byte into zero.
  for (char* p = text; *p; ++p) *p = static_cast<char>(conversion(static_cast<uint8_t>(*p)));
}

}  // namespace

void DosToMacText(char* text) { ParOctet(text, DosToMacChar); }
void Latin1ToMacText(char* text) { ParOctet(text, Latin1ToMacChar); }
void MacToLatin1Text(char* text) { ParOctet(text, MacToLatin1Char); }
void MacToDosText(char* text) { ParOctet(text, MacToDosChar); }

bool IsShiftJISLeadByte(uint8_t c) { return LangueProgramme == 5 && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF)); }
// The trail range takes in ASCII letters and the backslash, so this test means something only for
// the byte after a lead byte.
bool IsShiftJISTrailByte(uint8_t c) { return LangueProgramme == 5 && ((c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC)); }

int16_t GetSansFontNum() { return -7680; }

// Accepts roots as letters or as sol-fa names and writes the letter, then codes the rest:
// "Solm7(b5)" becomes G and an apostrophe. `out` needs room for 256 bytes; longer results are cut.
void ChordNameToFontText(const char* name, char* out) {
  if (out == nullptr) return;
  out[0] = 0;
  if (name == nullptr || name[0] == 0) return;
  std::string s;
  const char* p = name;
  const char c = *p++;
  switch (c) {
    case 'D':
      // "Do" is C, while a D followed by anything else is the letter name.
      if (*p == 'o') {
        s += 'C';
        ++p;
      } else {
        s += 'D';
      }
      break;
    case 'R':
      s += 'D';
      if (*p) ++p;
      break;
    case 'M':
      s += 'E';
      if (*p) ++p;
      break;
    case 'F':
      s += 'F';
      // An 'a' followed by 'd' is kept, so "Fadd9" reads as F with add9.
      if (*p == 'a' && p[1] != 'd') ++p;
      break;
    case 'S':
      if (*p == 'o') {
        s += 'G';
        ++p;
        if (*p) ++p;
      } else if (*p == 'i') {
        s += 'B';
        ++p;
      }
      break;
    case 'L':
      s += 'A';
      if (*p == 'a') ++p;
      break;
    default:
      s += c;
  }
  while (*p) {
    // The longer spellings have to be tried before the single letters, or "maj7" would lose its
    // 'm' to the minor sign and come out as "-aj7".
    if (CommencePar(p, "maj")) {
      s += '!', p += 3;
    } else if (CommencePar(p, "dim")) {
      s += '"', p += 3;
    } else if (CommencePar(p, "aug")) {
      s += '+', p += 3;
    } else if (CommencePar(p, "min7(b5)")) {
      s += '\'', p += 8;
    } else if (CommencePar(p, "m7(b5)")) {
      s += '\'', p += 6;
    } else if (*p == 'm') {
      s += '-', ++p;
    } else if (*p == 'M') {
      s += '!', ++p;
    } else if (*p == '-' && p[1] == '5') {
      s += "sus", p += 2;
    } else if (*p == '-' && p[1] == '9') {
      s += "7b9", p += 2;
    } else {
      s += *p++;
    }
  }
  std::snprintf(out, 256, "%s", s.c_str());
}

// The root letter is copied as it is, so the note-name style changes nothing here.
void ChordFontTextToName(const char* codes, char* out, int16_t) {
  if (out == nullptr) return;
  std::string s;
  // Null codes count as empty. The way back gives one spelling for each code, so "min7(b5)"
  // returns as "m7(b5)" and "maj" as "M".
  for (const char* p = codes ? codes : ""; *p; ++p) switch (*p) {
      case '!': s += 'M'; break;
      case '"': s += "dim"; break;
      case '\'': s += "m7(b5)"; break;
      case '+': s += "aug"; break;
      case '-': s += 'm'; break;
      default: s += *p;
    }
  std::snprintf(out, 256, "%s", s.c_str());
}
