/*
 * Turns MacRoman text into HTML and brings HTML text back to MacRoman. TextToHtml works byte by
 * byte through the switch in HtmlForByte and falls back to UTF-8 for bytes above 0x7F that have no
 * case there. In the other direction HtmlFileToText drops tags and hands each entity name to
 * HtmlEntityToChar, which looks in EntityTable before it tries the numeric forms. ConvertWebText
 * leaves the conversion to ConvertTextEncoding and copies the result into the caller's buffer. No
 * state is kept between calls.
 */
#include "toolkit/encodings/IxelHtmlText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Takes a MacRoman byte and returns a string literal, so the result must not be changed or freed.
// Null tells TextToHtml to write the byte itself or its UTF-8 form: 0x8E has an entity here, 0x81
// does not.
const char* HtmlForByte(unsigned char c) {
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case 0x80: return "&Auml;";
    case 0x82: return "&Ccedil;";
    case 0x83: return "&Eacute;";
    case 0x84: return "&Ntilde;";
    case 0x85: return "&Ouml;";
    case 0x86: return "&Uuml;";
    case 0x87: return "&aacute;";
    case 0x88: return "&agrave;";
    case 0x89: return "&acirc;";
    case 0x8A: return "&auml;";
    case 0x8B: return "&atilde;";
    case 0x8D: return "&ccedil;";
    case 0x8E: return "&eacute;";
    case 0x8F: return "&egrave;";
    case 0x90: return "&ecirc;";
    case 0x91: return "&euml;";
    case 0x92: return "&iacute;";
    case 0x93: return "&igrave;";
    case 0x94: return "&icirc;";
    case 0x95: return "&iuml;";
    case 0x96: return "&ntilde;";
    case 0x97: return "&oacute;";
    case 0x98: return "&ograve;";
    case 0x99: return "&ocirc;";
    case 0x9A: return "&ouml;";
    case 0x9B: return "&otilde;";
    case 0x9C: return "&uacute;";
    case 0x9D: return "&ugrave;";
    case 0x9E: return "&ucirc;";
    case 0x9F: return "&uuml;";
    case 0xA1: return "&deg;";
    case 0xA3: return "&pound;";
    case 0xA4: return "&sect;";
    case 0xA7: return "&szlig;";
    case 0xA8: return "&reg;";
    case 0xA9: return "&copy;";
    case 0xB5: return "&micro;";
    case 0xCB: return "&Agrave;";
    case 0xCC: return "&Atilde;";
    case 0xCD: return "&Otilde;";
    case 0xD8: return "&yuml;";
    case 0xE9: return "&Egrave;";
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5: return "\"";
    default: return nullptr;
  }
}

// The cast keeps 16 bits, so code must not exceed 0xFFFF. Table codes are uint16_t, and
// HtmlEntityToChar checks numeric ones before the call.
unsigned char CodeToMacRoman(uint32_t code) {
  if (code < 0x80) return static_cast<unsigned char>(code);
  return UnicharToMacRoman(static_cast<UniChar>(code));
}

// The table's code of the name, 0 when absent.
uint16_t EntityCode(const char* name) {
  // An entry with code 0 ends the table early, so 0 is free to mean absent. The comparison
  // respects case because Auml and auml are different letters.
  for (int i = 0; i < kEntityCount && EntityTable[i].code != 0; ++i)
    if (std::strcmp(EntityTable[i].name, name) == 0) return EntityTable[i].code;
  return 0;
}

}  // namespace

// The text grows in a std::string first, since one input byte can become several output bytes.
// Null text counts as empty and still gets a block.
Ptr TextToHtml(const char* text, bool escapeSpaces, bool lineBreaks) {
  const size_t length = text ? std::strlen(text) : 0;
  std::string out;
  for (size_t i = 0; i < length; i++) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      out += lineBreaks ? "<BR>" : "\r";
    } else if (c == ' ') {
      out += escapeSpaces ? "%20" : " ";
    } else if (const char* e = HtmlForByte(c)) {
      out += e;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // One 16-bit unit needs at most three UTF-8 bytes. For example 0x81 is U+00C5 and goes out
      // as the two bytes C3 85.
      unsigned char utf8[4];
      const int32_t n = UnicharToUTF8(MacRomanByteToUnichar(c), utf8);
      out.append(reinterpret_cast<const char*>(utf8), static_cast<size_t>(n));
    }
  }
  // out.size() + 1 is what the copy needs; the other two values leave spare room. 100 plain
  // letters get 2048 bytes, 300 get 3000.
  const size_t capacity = std::max<size_t>({2048, 10 * length, out.size() + 1});
  Ptr p = IxelNewPtrClear(static_cast<int32_t>(capacity), FourCC("cvch"));
  if (p) std::memcpy(p, out.c_str(), out.size() + 1);
  return p;
}

// "#233" and "#xE9" both give code 233, which is 0x8E in MacRoman.
unsigned char HtmlEntityToChar(const char* name) {
  if (name == nullptr || name[0] == 0) return '?';
  if (const uint16_t code = EntityCode(name)) return CodeToMacRoman(code);
  if (name[0] != '#') return '?';
  // "#NNN" decimal or "#xHH" hexadecimal, nothing after the digits, within 16 bits.
  const bool hexa = name[1] == 'x' || name[1] == 'X';
  const char* digits = name + (hexa ? 2 : 1);
  if (*digits == 0) return '?';
  char* end = nullptr;
  const unsigned long v = std::strtoul(digits, &end, hexa ? 16 : 10);
  // strtoul stops at the first character that is not a digit, so "#12a" fails the *end test. It
  // also accepts a sign and returns its largest value on overflow; the sign and range tests reject
  // these before the code is cut to 16 bits.
  if (end == nullptr || *end != 0 || v == 0 || v > 0xFFFF || *digits == '-' || *digits == '+') return '?';
  return CodeToMacRoman(static_cast<uint32_t>(v));
}

// HtmlEntityToChar answers '?' both for failure and for a real question mark, so the cases are
// separated here. Unknown names are caught by the table lookup first; for a numeric reference '?'
// becomes 0 unless the name is exactly "#63".
unsigned char DecodeHtmlEntity(const char* name) {
  if (name == nullptr || name[0] == 0) return 0;
  if (name[0] != '#' && EntityCode(name) == 0) return 0;
  const unsigned char c = HtmlEntityToChar(name);
  return c == '?' && name[0] == '#' && std::strcmp(name, "#63") != 0 ? 0 : c;
}

Handle HtmlFileToText(const char* path, const char* pattern) {
  FILE* f = path ? OpenFileExact(path, "r") : nullptr;
  if (f == nullptr) return nullptr;
  std::string text;
  int depth = 0;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
    if (c == '<') {
      depth++;
    } else if (c == '>') {
      depth--;
    } else if (depth > 0) {
      // Tested before line ends and entities, so neither adds anything to the text while inside a
      // tag.
      continue;
    } else if (c == '\n' || c == '\r') {
      text += ' ';
    } else if (c == '&') {
      char name[33];
      int n = 0;
      // The limit of 32 leaves room for the terminator in name. The semicolon is consumed but not
      // stored.
      for (int e = std::fgetc(f); e != EOF && e != ';' && n < 32; e = std::fgetc(f)) name[n++] = static_cast<char>(e);
      name[n] = 0;
      text += static_cast<char>(HtmlEntityToChar(name));
    } else {
      text += static_cast<char>(c);
    }
  }
  std::fclose(f);
  // The search runs on the finished text, so pattern must be given in its decoded form. A phrase
  // interrupted by a tag in the file can still match.
  if (text.find(pattern ? pattern : "") == std::string::npos) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(text.size() + 1), FourCC("tuto"));
  if (h) std::memcpy(*h, text.c_str(), text.size() + 1);
  return h;
}

char* ConvertWebText(const char* text, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return out;
  out[0] = 0;
  if (text == nullptr) return out;
  int32_t n = 0;
  char* converted = static_cast<char*>(ConvertTextEncoding(text, 0, static_cast<int32_t>(std::strlen(text)),
                                                           kCharsetHTML, kCharsetMacRoman, &n));
  if (converted == nullptr) {
    // Without a conversion the caller gets the source bytes unconverted, cut to fit.
    std::snprintf(out, static_cast<size_t>(size), "%s", text);
    return out;
  }
  // One byte is reserved for the terminator: with n = 10 and size = 8, seven bytes are copied and
  // out[7] is set to 0.
  const int32_t k = n < size - 1 ? n : size - 1;
  std::memcpy(out, converted, static_cast<size_t>(k > 0 ? k : 0));
  out[k > 0 ? k : 0] = 0;
  // The converted text may occupy one of the few pool buffers, so it is given back as soon as it
  // is copied.
  ReleaseConvertedString(converted);
  return out;
}
