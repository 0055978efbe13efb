// HTML text, URL form encoding, bidirectional classes, script checks and
// dead-key composition.
#include <cstdio>
#include <cstring>

#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/platform/IxelPlatformFeature.h"

// Both searches below stop at the entry with code 0, so new entries must go before it. Names are
// matched with their case: Agrave is 192, agrave 224. The eight-byte field leaves room for seven
// characters and the terminator.
const EntityEntry EntityTable[kEntityCount + 1] = {
    {34, "quot"},     {38, "amp"},      {39, "apos"},     {60, "lt"},       {62, "gt"},
    {160, "nbsp"},    {192, "Agrave"},  {224, "agrave"},  {193, "Aacute"},  {225, "aacute"},
    {194, "Acirc"},   {226, "acirc"},   {195, "Atilde"},  {227, "atilde"},  {196, "Auml"},
    {228, "auml"},    {197, "Aring"},   {229, "aring"},   {198, "AElig"},   {230, "aelig"},
    {199, "Ccedil"},  {231, "ccedil"},  {208, "ETH"},     {240, "eth"},     {200, "Egrave"},
    {232, "egrave"},  {201, "Eacute"},  {233, "eacute"},  {202, "Ecirc"},   {234, "ecirc"},
    {203, "Euml"},    {235, "euml"},    {204, "Igrave"},  {236, "igrave"},  {205, "Iacute"},
    {237, "iacute"},  {206, "Icirc"},   {238, "icirc"},   {207, "Iuml"},    {239, "iuml"},
    {181, "micro"},   {209, "Ntilde"},  {241, "ntilde"},  {210, "Ograve"},  {242, "ograve"},
    {211, "Oacute"},  {243, "oacute"},  {212, "Ocirc"},   {244, "ocirc"},   {213, "Otilde"},
    {245, "otilde"},  {214, "Ouml"},    {246, "ouml"},    {216, "Oslash"},  {248, "oslash"},
    {223, "szlig"},   {222, "THORN"},   {254, "thorn"},   {217, "Ugrave"},  {249, "ugrave"},
    {218, "Uacute"},  {250, "uacute"},  {219, "Ucirc"},   {251, "ucirc"},   {220, "Uuml"},
    {252, "uuml"},    {221, "Yacute"},  {253, "yacute"},  {255, "yuml"},    {168, "uml"},
    {175, "macr"},    {180, "acute"},   {184, "cedil"},   {161, "iexcl"},   {191, "iquest"},
    {183, "middot"},  {166, "brvbar"},  {171, "laquo"},   {187, "raquo"},   {182, "para"},
    {167, "sect"},    {169, "copy"},    {174, "reg"},     {185, "sup1"},    {178, "sup2"},
    {179, "sup3"},    {173, "shy"},     {215, "times"},   {247, "divide"},  {188, "frac14"},
    {189, "frac12"},  {190, "frac34"},  {170, "ordf"},    {186, "ordm"},    {172, "not"},
    {176, "deg"},     {177, "plusmn"},  {164, "curren"},  {162, "cent"},    {163, "pound"},
    {165, "yen"},     {916, "Delta"},   {402, "fnof"},    {937, "Omega"},   {338, "OElig"},
    {339, "oelig"},   {352, "Scaron"},  {353, "scaron"},  {376, "Yuml"},    {305, "inodot"},
    {710, "circ"},    {711, "caron"},   {728, "breve"},   {729, "dot"},     {730, "ring"},
    {731, "ogon"},    {732, "tilde"},   {733, "dblac"},   {8211, "ndash"},  {8212, "mdash"},
    {8224, "dagger"}, {8225, "Dagger"}, {8226, "bull"},   {8230, "hellip"}, {8216, "lsquo"},
    {8217, "rsquo"},  {8218, "lsquor"}, {8220, "ldquo"},  {8221, "rdquo"},  {8222, "ldquor"},
    {8249, "lsaquo"}, {8250, "rsaquo"}, {8364, "euro"},   {8482, "trade"},  {8730, "radic"},
    {8734, "infin"},  {8747, "int"},    {8706, "part"},   {8773, "ap"},     {8800, "ne"},
    {8804, "le"},     {8805, "ge"},     {931, "sum"},     {8240, "permil"}, {8719, "prod"},
    {960, "pi"},      {9674, "loz"},    {0, ""},
};

namespace {

// name points into the source text and has no terminator. Without the length test a short name
// could match the start of a longer entry, as "su" would match "sum".
const EntityEntry* FindEntityByName(const char* name, size_t length) {
  if (length == 0 || length > 7) return nullptr;
  for (const EntityEntry* e = EntityTable; e->code != 0; ++e)
    if (std::strlen(e->name) == length && std::memcmp(e->name, name, length) == 0) return e;
  return nullptr;
}

const EntityEntry* FindEntityByCode(UniChar code) {
  for (const EntityEntry* e = EntityTable; e->code != 0; ++e)
    if (e->code == code) return e;
  return nullptr;
}

// A decimal number as "%hd" reads it: blanks, a sign, digits; the low 16
// bits. False when there are no digits.
bool ParseShortDecimal(const unsigned char* p, size_t n, uint16_t* value) {
  // Reading stops at the first byte that isn't a digit, so "65x" gives 65. On failure *value is
  // left as it was.
  size_t i = 0;
  while (i < n && (p[i] == ' ' || (p[i] >= '\t' && p[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < n && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
  // Unsigned arithmetic may wrap and still keeps the low 16 bits right: 65601 gives 65, and -1
  // gives 65535.
  uint32_t v = 0;
  size_t digits = 0;
  while (i < n && p[i] >= '0' && p[i] <= '9') {
    v = v * 10 + static_cast<uint32_t>(p[i++] - '0');
    ++digits;
  }
  if (digits == 0) return false;
  *value = static_cast<uint16_t>(negative ? 0u - v : v);
  return true;
}

int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

// Each pass of the loop takes at least one byte and writes one unit, so two bytes per source byte
// are enough. The result has no terminator; its length is known through outCount alone.
UniChar* HTMLToUTF16(const char* source, int32_t start, int32_t count, int32_t* outCount) {
  if (outCount != nullptr) *outCount = 0;
  if (source == nullptr || count <= 0) return nullptr;
  UniChar* out = reinterpret_cast<UniChar*>(GetConversionBuffer(2 * count, FourCC("wiub")));
  if (out == nullptr) return nullptr;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(source) + start;
  const int32_t charset = GetHTMLCharset();
  int32_t o = 0;
  int32_t i = 0;
  while (i < count) {
    const unsigned char b = p[i];
    if (b <= 0x7E) {
      if (b == '&' && i + 1 < count) {
        int32_t k = 0;  // distance of the ';'
        // For "&amp;" the ';' is found at distance 4, so the name has 3 bytes and 5 bytes are
        // consumed.
        for (int32_t d = 1; d <= 7 && i + d < count; ++d)
          if (p[i + d] == ';') {
            k = d;
            break;
          }
        // Lets through a seven-byte name, which the search above can't reach: "&#000065;" has its
        // ';' at distance 8 and gives 65.
        if (k == 0 && count - i - 1 >= 8) k = 8;  // seven name bytes, then one taken as ';'
        if (k > 0) {
          const unsigned char* name = p + i + 1;
          const size_t nameLength = static_cast<size_t>(k - 1);
          uint16_t unit = 0;
          bool found = false;
          if (nameLength > 0 && name[0] == '#') {
            found = ParseShortDecimal(name + 1, nameLength - 1, &unit) && unit != 0;
          } else if (const EntityEntry* e = FindEntityByName(reinterpret_cast<const char*>(name), nameLength)) {
            unit = e->code;
            found = true;
          }
          if (found) {
            out[o++] = unit;
            i += k + 1;
            continue;
          }
        }
        // The '&' alone is written and the scan goes on at the next byte, so an unknown "&foo;"
        // comes out unchanged.
        out[o++] = '&';
        ++i;
        continue;
      }
      // Or-ing 0x20 folds the letters to lower case, so <BR> counts too. The tag becomes unit 13,
      // which UTF16ToHTML turns back into <br>.
      if (b == '<' && count - i >= 4 && (p[i + 1] | 0x20) == 'b' && (p[i + 2] | 0x20) == 'r' && p[i + 3] == '>') {
        out[o++] = 13;
        i += 4;
        continue;
      }
      out[o++] = b;
      ++i;
      continue;
    }
    switch (charset) {
      case kCharsetMacRoman:
        out[o++] = MacRomanByteToUnichar(b);
        ++i;
        break;
      case kCharsetWindows1252:
        out[o++] = b == 0x7F ? 0x7F : WindowsCharToUnichar(b);
        ++i;
        break;
      case kCharsetUTF8: {
        UniChar u = 0;
        // Passing what is left of the text keeps the decoder inside it: a sequence cut off at the
        // end gives U+FFFD and advances one byte.
        int32_t used = UTF8CharToUnichar(p + i, &u, count - i);
        out[o++] = u;
        i += used > 0 ? used : 1;
        break;
      }
      default:
        out[o++] = b;
        ++i;
        break;
    }
  }
  if (outCount != nullptr) *outCount = o;
  return out;
}

char* UTF16ToHTML(const UniChar* source, int32_t start, int32_t count, int32_t* outCount) {
  if (outCount != nullptr) *outCount = 0;
  if (source == nullptr || count <= 0) return nullptr;
  const UniChar* u = source + start;
  int32_t escaped = 0;
  for (int32_t i = 0; i < count; ++i)
    if (u[i] == 13 || u[i] == '"' || u[i] == '&' || u[i] == '<' || u[i] == '>' || u[i] >= 127) ++escaped;
  // A replaced unit takes at most 9 bytes: '&', a name of up to 7 and ';'. That is its own byte in
  // count plus the 8 added here. For a<b, 3 + 8 = 11 bytes are requested and 6 written. Longer
  // names would need a larger allowance.
  char* out = GetConversionBuffer(count + 8 * escaped, FourCC("uwib"));
  if (out == nullptr) return nullptr;
  int32_t o = 0;
  for (int32_t i = 0; i < count; ++i) {
    const UniChar c = u[i];
    if (c == 13) {
      std::memcpy(out + o, "<br>", 4);
      o += 4;
    } else if (c == '"' || c == '&' || c == '<' || c == '>' || c >= 127) {
      char entity[16];
      // A unit without a named entry is written as a number: 1024 becomes &#1024;.
      const EntityEntry* e = FindEntityByCode(c);
      int n = e != nullptr ? std::snprintf(entity, sizeof entity, "&%s;", e->name)
                           : std::snprintf(entity, sizeof entity, "&#%u;", static_cast<unsigned>(c));
      std::memcpy(out + o, entity, static_cast<size_t>(n));
      o += n;
    } else {
      out[o++] = static_cast<char>(c);
    }
  }
  if (outCount != nullptr) *outCount = o;
  return out;
}

// The escapes are first undone into scratch bytes, and those bytes are then converted from the
// charset. The order matters because one character may be spread over several escapes, as é is in
// %C3%A9.
UniChar* URLDecodeToUTF16(const char* source, int charset, int32_t start, int32_t count, int32_t* outCount) {
  if (outCount != nullptr) *outCount = 0;
  if (source == nullptr || count <= 0) return nullptr;
  // URL form says how bytes are escaped, not which characters they stand for, so UTF-8 is assumed.
  // UTF16ToURL makes the same choice, and the two must agree.
  if (charset == kCharsetURL) charset = kCharsetUTF8;
  unsigned char* scratch = reinterpret_cast<unsigned char*>(GetConversionBuffer(count, FourCC("wiub")));
  if (scratch == nullptr) return nullptr;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(source) + start;
  int32_t n = 0;
  int32_t i = 0;
  while (i < count) {
    // A '%' with fewer than two bytes after it is kept as a plain character.
    if (p[i] == '%' && i + 2 < count) {
      scratch[n++] = static_cast<unsigned char>(HexDigit(p[i + 1]) * 16 + HexDigit(p[i + 2]));
      i += 3;
    } else {
      // Just a literal '+' means a blank; one written as %2B goes through the branch above and
      // stays '+'.
      scratch[n++] = p[i] == '+' ? ' ' : p[i];
      ++i;
    }
  }
  // A UTF-16 charset counts whole units of the unescaped bytes.
  const int32_t inCount = IsUtf16Charset(charset) ? n / 2 : n;
  UniChar* result = nullptr;
  // A single byte in a UTF-16 charset makes inCount 0; the caller then gets null and a count of 0.
  if (inCount > 0)
    result = static_cast<UniChar*>(ConvertTextEncoding(scratch, 0, inCount, static_cast<TextEncodingCode>(charset),
                                                       kCharsetUTF16, outCount));
  ReleaseConvertedString(scratch);
  return result;
}

char* UTF16ToURL(const UniChar* source, int charset, int32_t start, int32_t count, int32_t* outCount) {
  if (outCount != nullptr) *outCount = 0;
  if (source == nullptr || count <= 0) return nullptr;
  if (charset == kCharsetURL) charset = kCharsetUTF8;
  int32_t n = 0;
  const unsigned char* bytes = static_cast<const unsigned char*>(
      ConvertTextEncoding(source, start, count, kCharsetUTF16, static_cast<TextEncodingCode>(charset), &n));
  if (bytes == nullptr) return nullptr;
  if (IsUtf16Charset(charset)) n *= 2;  // escape every byte of the units
  // Three output bytes per input byte is the worst case, with all of them escaped. If n is 0 the
  // request gives null, and the branch below releases the converted bytes.
  char* out = GetConversionBuffer(3 * n, FourCC("uwib"));
  if (out == nullptr) {
    ReleaseConvertedString(bytes);
    return nullptr;
  }
  // '+' and '%' are left out on purpose: unescaped, URLDecodeToUTF16 would read them as a blank
  // and as the start of an escape.
  static const char kKept[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
  static const char kHex[] = "0123456789ABCDEF";
  int32_t o = 0;
  for (int32_t i = 0; i < n; ++i) {
    const unsigned char b = bytes[i];
    if (b == ' ') {
      out[o++] = '+';
    } else if (b == 0 || std::strchr(kKept, b) != nullptr) {
      out[o++] = static_cast<char>(b);
    } else {
      out[o++] = '%';
      out[o++] = kHex[b >> 4];
      out[o++] = kHex[b & 15];
    }
  }
  ReleaseConvertedString(bytes);
  if (outCount != nullptr) *outCount = o;
  return out;
}

// After the first test the limits rise, and each test relies on the earlier ones having failed, so
// their order matters. 0x05D0 gives 2 and 0xFB50 gives 1. TextFitsScripts depends on the value 1.
int UnicharBidiClass(UniChar u) {
  if (u <= 0x04FF || (u >= 0x0800 && u <= 0xFAFF)) {
    if (u <= 0x20) return 131;
    if (u >= '0' && u <= '9') return 128;
    return 0;
  }
  if (u <= 0x05FF) return 2;
  if (u <= 0x06FF) return 1;
  if (u <= 0x074F) return 1;
  if (u <= 0x077F) return 0;
  if (u <= 0x07BF) return 1;
  if (u <= 0x07FF) return 0;
  if (u <= 0xFB4F) return 0;
  if (u <= 0xFDFF) return 1;
  if (u <= 0xFE6F) return 0;
  if (u <= 0xFEFF) return 1;
  return 0;
}

// Bit 0x80 is dropped first, so 129 is treated as 1 and 130 as 2. Kinds 1 and 2 match the classes
// UnicharBidiClass returns; other kinds need no feature.
int ScriptAvailable(int kind) {
  switch (kind & 0x7F) {
    case 1:
      return QueryPlatformFeature(13) != 0;
    case 2:
      return QueryPlatformFeature(12) != 0;
    default:
      return 1;
  }
}

// The scan ends at the first unit that doesn't fit. Text that is null, empty or can't be converted
// counts as fitting.
int TextFitsScripts(const char* utf8, int32_t length, int arabicAvailable, int hebrewAvailable,
                    int unicodeInterface) {
  if (utf8 == nullptr || length <= 0 || (arabicAvailable && hebrewAvailable)) return 1;
  int32_t n = 0;
  UniChar* units = UTF8ToUTF16(utf8, 0, length, &n);
  if (units == nullptr || n == 0) {
    ReleaseConvertedString(units);
    return 1;
  }
  int fits = 1;
  for (int32_t i = 0; i < n && fits; ++i) {
    const UniChar u = units[i];
    const bool hebrewBlock = u >= 0x0500 && u <= 0x05FF;
    // Hebrew can't be available in this branch, since having both scripts returned at the top, so
    // one unit of the Hebrew block is enough to refuse.
    if (arabicAvailable) {
      if (hebrewBlock) fits = 0;
    } else if (UnicharBidiClass(u) == 1 || (hebrewBlock && !hebrewAvailable)) {
      fits = 0;
    }
    // UnicharToMacRoman answers '?' for a unit it can't express, so a real question mark must be
    // exempt or it would be refused too.
    if (fits && !unicodeInterface && u != '?' && UnicharToMacRoman(u) == '?') fits = 0;
  }
  ReleaseConvertedString(units);
  return fits;
}

// Joins the letter and an accent suffix into an entity name and looks it up: '!' with e gives
// ecirc, 234, and '*' with n gives ntilde, 241. A pair missing from the table, such as '!' with x,
// gives the letter alone.
UniChar GetUnicodeFromDeadKey(char deadKey, char letter) {
  const char* suffix = deadKey == '!' ? "circ" : deadKey == '*' ? "tilde" : nullptr;
  if (suffix == nullptr) {
    IxelDebugTrace("GetUnicodeFromDeadKey unknow deadkey %c\n", deadKey);
    // The cast prevents sign extension where char is signed: 0xE9 must become 0x00E9, not 0xFFE9.
    return static_cast<unsigned char>(letter);
  }
  char name[16];
  std::snprintf(name, sizeof name, "%c%s", letter, suffix);
  if (const EntityEntry* e = FindEntityByName(name, std::strlen(name))) return e->code;
  IxelDebugTrace("GetUnicodeFromDeadKey unknow name %s\n", name);
  return static_cast<unsigned char>(letter);
}
