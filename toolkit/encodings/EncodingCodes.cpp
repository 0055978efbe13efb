// ConvertTextEncoding and its wrappers, encoding detection, HTMLCharset.
#include <cstring>
#include <initializer_list>

#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodingCodes.h"

namespace {

struct CharsetState {
  int32_t htmlCharset = kCharsetWindows1252;
};
CharsetState gCharsetState;
void ResetCharsetState() { gCharsetState = CharsetState{}; }
[[maybe_unused]] const bool kCharsetStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetCharsetState);

inline int CharsetOf(TextEncodingCode code) { return code & 0x1F; }
inline int LineBitsOf(TextEncodingCode code) { return code & 0xE0; }

inline UniChar Swap(UniChar u) { return static_cast<UniChar>((u << 8) | (u >> 8)); }

// Copy of count units (swapped for the opposite byte order) in a pooled buffer.
UniChar* CopyUnits(const UniChar* units, int32_t count, bool swap, OSType tag) {
  UniChar* out = reinterpret_cast<UniChar*>(GetConversionBuffer(2 * count, tag));
  if (out == nullptr) return nullptr;
  if (swap) {
    for (int32_t i = 0; i < count; ++i) {
      UniChar u;
      std::memcpy(&u, units + i, 2);
      out[i] = Swap(u);
    }
  } else {
    std::memcpy(out, units, 2 * static_cast<size_t>(count));
  }
  return out;
}

// Length and units of a line-end sequence, or 0 for "no sequence".
int Sequence(int lineBits, UniChar seq[2]) {
  switch (lineBits) {
    case kLineEndsCR:
      seq[0] = 13;
      return 1;
    case kLineEndsLF:
      seq[0] = 10;
      return 1;
    case kLineEndsCRLF:
      seq[0] = 13;
      seq[1] = 10;
      return 2;
    default:
      return 0;
  }
}

int DetectLineBits(const UniChar* u, int32_t count) {
  int bits = kLineEndsCR;
  for (int32_t i = 0; i + 1 < count; ++i) {
    if (u[i] == 10 && (i == 0 || u[i - 1] != 13)) bits = kLineEndsLF;
    if (u[i] == 13 && u[i + 1] == 10) bits = kLineEndsCRLF;
  }
  return bits;
}

// Rewrites the line ends from S to T; returns the new text (or the old one
// when nothing is to be done), null when memory is short.
UniChar* ConvertLineEnds(UniChar* text, int32_t* count, int sourceBits, int targetBits) {
  UniChar from[2] = {0, 0}, to[2] = {0, 0};
  const int fromLength = Sequence(sourceBits, from);
  const int toLength = Sequence(targetBits, to);
  if (targetBits == kLineEndsDetectOrKeep || targetBits == sourceBits || fromLength == 0 || toLength == 0)
    return text;
  const int32_t n = *count;
  UniChar* scratch = reinterpret_cast<UniChar*>(GetConversionBuffer(2 * (2 * n + 1), FourCC("uni1")));
  if (scratch == nullptr) {
    ReleaseConvertedString(text);
    return nullptr;
  }
  int32_t o = 0;
  int32_t m = 0;
  while (m < n) {
    if (m < n - fromLength && text[m] == from[0] && (fromLength == 1 || text[m + 1] == from[1])) {
      for (int k = 0; k < toLength; ++k) scratch[o++] = to[k];
      m += fromLength;
    } else {
      scratch[o++] = text[m++];
    }
  }
  scratch[o] = 0;
  UniChar* exact = reinterpret_cast<UniChar*>(GetConversionBuffer(2 * (o + 1), FourCC("uni2")));
  if (exact != nullptr) std::memcpy(exact, scratch, 2 * static_cast<size_t>(o + 1));
  ReleaseConvertedString(scratch);
  ReleaseConvertedString(text);
  if (exact != nullptr) *count = o;
  return exact;
}

}  // namespace

void SetHTMLCharset(int32_t charset) { gCharsetState.htmlCharset = charset; }
int32_t GetHTMLCharset() { return gCharsetState.htmlCharset; }

void* ConvertTextEncoding(const void* source, int32_t start, int32_t count, TextEncodingCode from,
                          TextEncodingCode to, int32_t* outCount) {
  if (outCount != nullptr) *outCount = 0;
  if (source == nullptr || count <= 0) return nullptr;
  const int fromCharset = CharsetOf(from);
  const int toCharset = CharsetOf(to);
  const char* bytes = static_cast<const char*>(source);
  const UniChar* units = static_cast<const UniChar*>(source);

  int32_t n = 0;
  UniChar* text = nullptr;
  switch (fromCharset) {
    case kCharsetDOS437:
      text = DOS437ToUTF16(bytes, start, count, &n);
      break;
    case kCharsetWindows1252:
      text = WindowsToUTF16(bytes, start, count, &n);
      break;
    case kCharsetMacRoman:
      text = MacRomanToUTF16(bytes, start, count, &n);
      break;
    case kCharsetHTML:
      text = HTMLToUTF16(bytes, start, count, &n);
      break;
    case kCharsetUTF8:
      text = UTF8ToUTF16(bytes, start, count, &n);
      break;
    case kCharsetShiftJIS:
      text = ShiftJISToUTF16(bytes, start, count, &n);
      break;
    case kCharsetURL:
      text = URLDecodeToUTF16(bytes, toCharset, start, count, &n);
      break;
    default:
      text = CopyUnits(units + start, count, fromCharset == kCharsetUTF16Swapped, FourCC("unib"));
      n = text != nullptr ? count : 0;
      break;
  }
  if (text == nullptr) return nullptr;

  int sourceBits = LineBitsOf(from);
  if (sourceBits == kLineEndsDetectOrKeep) sourceBits = DetectLineBits(text, n);
  text = ConvertLineEnds(text, &n, sourceBits, LineBitsOf(to));
  if (text == nullptr) return nullptr;

  void* result = nullptr;
  int32_t produced = 0;
  if (n > 0) {
    switch (toCharset) {
      case kCharsetMacRoman:
        result = UTF16ToMacRoman(text, 0, n, &produced);
        break;
      case kCharsetDOS437:
        result = UTF16ToDOS437(text, 0, n, &produced);
        break;
      case kCharsetWindows1252:
        result = UTF16ToWindows(text, 0, n, &produced);
        break;
      case kCharsetHTML:
        result = UTF16ToHTML(text, 0, n, &produced);
        break;
      case kCharsetUTF8:
        result = UTF16ToUTF8(text, 0, n, &produced);
        break;
      case kCharsetShiftJIS:
        result = UTF16ToShiftJIS(text, 0, n, &produced);
        break;
      case kCharsetURL:
        result = UTF16ToURL(text, fromCharset, 0, n, &produced);
        break;
      default:
        result = CopyUnits(text, n, toCharset == kCharsetUTF16Swapped, FourCC("urbf"));
        produced = result != nullptr ? n : 0;
        break;
    }
  }
  ReleaseConvertedString(text);
  if (result != nullptr && outCount != nullptr) *outCount = produced;
  return result;
}

void ConvertTextEncodingInPlace(void* s, TextEncodingCode from, TextEncodingCode to) {
  if (s == nullptr || from == to) return;
  int32_t length = 0;
  if (IsUtf16Charset(CharsetOf(from))) {
    const UniChar* w = static_cast<const UniChar*>(s);
    while (w[length] != 0) ++length;
  } else {
    length = static_cast<int32_t>(std::strlen(static_cast<const char*>(s)));
  }
  int32_t n = 0;
  void* result = ConvertTextEncoding(s, 0, length + 1, from, to, &n);
  if (result == nullptr) return;
  size_t bytes = static_cast<size_t>(n) * (IsUtf16Charset(CharsetOf(to)) ? 2 : 1);
  std::memcpy(s, result, bytes);
  ReleaseConvertedString(result);
}

char* MacToWindowsText(const char* source, int32_t start, int32_t count, int32_t* outCount) {
  return static_cast<char*>(ConvertTextEncoding(source, start, count, 2, 65, outCount));
}

char* WindowsToMacText(const char* source, int32_t start, int32_t count, int32_t* outCount) {
  return static_cast<char*>(ConvertTextEncoding(source, start, count, 65, 2, outCount));
}

char* ConvertToUTF8(const char* s, TextEncodingCode from, int32_t length) {
  int32_t n = 0;
  return static_cast<char*>(ConvertTextEncoding(s, 0, length + 1, from, kCharsetUTF8, &n));
}

void* ConvertFromUTF8(const char* s, TextEncodingCode to, int32_t* outCount) {
  if (outCount != nullptr) *outCount = 0;
  if (s == nullptr) return nullptr;
  const int32_t length = static_cast<int32_t>(std::strlen(s));
  TextEncodingCode from = kCharsetUTF8;
  for (int32_t i = 0; i + 1 < length; ++i)
    if (s[i] == 13 && s[i + 1] == 10) {
      from = kCharsetUTF8 | kLineEndsCRLF;
      break;
    }
  return ConvertTextEncoding(s, 0, length + 1, from, to, outCount);
}

namespace {

// Signed weights of the bytes 0x80-0xFF for the three 8-bit candidates.
struct Weights {
  signed char dos[128];
  signed char mac[128];
  signed char win[128];
};

void SetRange(signed char* table, int lo, int hi, signed char w) {
  for (int b = lo; b <= hi; ++b) table[b - 0x80] = w;
}

Weights BuildWeights() {
  Weights w;
  std::memset(&w, 0, sizeof w);
  SetRange(w.dos, 0x81, 0x8D, 1);
  SetRange(w.dos, 0x93, 0x97, 1);
  SetRange(w.dos, 0xA0, 0xA4, 1);
  for (int b : {0x9B, 0x9D, 0xA6, 0xA7}) w.dos[b - 0x80] = -2;
  SetRange(w.dos, 0xA9, 0xAD, -2);
  SetRange(w.dos, 0xB0, 0xFF, -2);

  SetRange(w.mac, 0x87, 0x9F, 1);
  for (int b : {0xA0, 0xA2, 0xA6, 0xAD, 0xCA, 0xD0, 0xD1, 0xD6, 0xD7, 0xDA, 0xE4, 0xF0, 0xF5, 0xFF})
    w.mac[b - 0x80] = -2;
  SetRange(w.mac, 0xB0, 0xB9, -2);
  SetRange(w.mac, 0xBB, 0xBD, -2);
  SetRange(w.mac, 0xC2, 0xC6, -2);
  SetRange(w.mac, 0xDC, 0xE0, -2);
  SetRange(w.mac, 0xF8, 0xFC, -2);
  w.mac[0xBA - 0x80] = -1;

  for (int b : {0x80, 0x9C}) w.win[b - 0x80] = 1;
  SetRange(w.win, 0xE0, 0xF6, 1);
  SetRange(w.win, 0xF8, 0xFF, 1);
  for (int b : {0x81, 0x89, 0x8A, 0x8D, 0x8F, 0x90, 0x97, 0x9B, 0x9D, 0xA2, 0xA4, 0xA5, 0xA8, 0xAA, 0xAC, 0xAF,
                0xDE, 0xF7})
    w.win[b - 0x80] = -2;
  SetRange(w.win, 0x83, 0x87, -2);
  SetRange(w.win, 0xB1, 0xBA, -2);
  SetRange(w.win, 0xBC, 0xBE, -2);
  return w;
}

// Stays across resets: never written after it is built.
const Weights kWeights = BuildWeights();

// Two-byte codes of the Shift-JIS table that hold U+FFFD.
bool IsReplacementCode(uint16_t code) {
  static const uint16_t kSingles[] = {0x8591, 0x8645, 0x864B, 0x865D, 0x869E, 0x86CE, 0x8791, 0x8792, 0x879D,
                                      0x87FB, 0x87FC, 0xEB41, 0xEB42, 0xEB50, 0xEB5B, 0xEB5D, 0xEB6D, 0xEB6E,
                                      0xEB81, 0xEC9F, 0xECA1, 0xECA3, 0xECA5, 0xECA7, 0xECC1, 0xECE1, 0xECE3,
                                      0xECE5, 0xECEC, 0xED40, 0xED42, 0xED44, 0xED46, 0xED48, 0xED62, 0xED83,
                                      0xED85, 0xED87, 0xED8E, 0xED95, 0xED96};
  for (uint16_t c : kSingles)
    if (c == code) return true;
  return (code >= 0x85AB && code <= 0x85AD) || (code >= 0x85BF && code <= 0x85C1) ||
         (code >= 0x86D3 && code <= 0x86D6) || (code >= 0xEB60 && code <= 0xEB63);
}

bool IsShiftJISPair(unsigned char lead, unsigned char trail) {
  const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  int32_t n = 0;
  UniChar* u = ShiftJISToUTF16(pair, 0, 2, &n);
  bool known = u != nullptr && n == 1 && (u[0] != 0xFFFD || IsReplacementCode(static_cast<uint16_t>((lead << 8) | trail)));
  ReleaseConvertedString(u);
  return known;
}

int ByteLineBalance(const unsigned char* p, int32_t length) {
  int total = 0;
  for (int32_t i = 0; i + 1 < length; ++i)
    if (p[i] == 13) total += p[i + 1] == 10 ? 1 : -1;
  return total;
}

int UnitLineBalance(const unsigned char* p, int32_t length, bool bigEndian) {
  const int32_t units = length / 2;
  if (units < 2) return 0;
  auto unit = [&](int32_t i) {
    return bigEndian ? static_cast<UniChar>((p[2 * i] << 8) | p[2 * i + 1])
                     : static_cast<UniChar>(p[2 * i] | (p[2 * i + 1] << 8));
  };
  int total = 0;
  for (int32_t i = 0; i + 1 < units; ++i)
    if (unit(i) == 13) total += unit(i + 1) == 10 ? 1 : -1;
  return total;
}

}  // namespace

TextEncodingCode DetectTextEncoding(const void* bytesIn, int32_t length, int16_t* markLength) {
  if (markLength != nullptr) *markLength = 0;
  const unsigned char* p = static_cast<const unsigned char*>(bytesIn);
  if (p == nullptr || length <= 0) return kCharsetMacRoman;

  if (length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
    if (markLength != nullptr) *markLength = 3;
    if (length < 5) return kCharsetUTF8;
    return static_cast<TextEncodingCode>(kCharsetUTF8 | (ByteLineBalance(p + 3, length - 3) > 0 ? kLineEndsCRLF : 0));
  }
  if (length >= 2 && ((p[0] == 0xFE && p[1] == 0xFF) || (p[0] == 0xFF && p[1] == 0xFE))) {
    const bool bigEndian = p[0] == 0xFE;
    if (markLength != nullptr) *markLength = 2;
    const int charset = bigEndian ? kCharsetUTF16Swapped : 7;
    return static_cast<TextEncodingCode>(charset |
                                         (UnitLineBalance(p + 2, length - 2, bigEndian) > 0 ? kLineEndsCRLF : 0));
  }

  bool zeroEven = false, zeroOdd = false;
  int crBalance = 0;
  int sjis = 0, utf8 = 0, dos = 0, mac = 0, win = 0;
  bool sjisOut = false, utf8Out = false;
  for (int32_t i = 0; i < length; ++i) {
    const unsigned char b = p[i];
    if (b == 0) (i % 2 == 0 ? zeroEven : zeroOdd) = true;
    if (b == 13) crBalance += (i + 1 < length && p[i + 1] == 10) ? 1 : -1;
    if (b < 0x80) continue;
    if (!sjisOut && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < length) {
      if (IsShiftJISPair(b, p[i + 1]))
        ++sjis;
      else
        sjisOut = true;
    }
    if (!utf8Out) {
      ++utf8;
      int sequence = 0;
      if (b >= 0xC0 && b <= 0xDF) sequence = 2;
      else if (b >= 0xE0 && b <= 0xEF) sequence = 3;
      else if (b >= 0xF0 && b <= 0xF7) sequence = 4;
      else if (b >= 0xF8 && b <= 0xFB) sequence = 5;
      else if (b >= 0xFC && b <= 0xFD) sequence = 6;
      else if (b >= 0xFE) utf8Out = true;
      if (sequence == 2) {
        if (!(i + 1 < length && (p[i + 1] & 0xC0) == 0x80)) utf8Out = true;
      } else if (sequence > 2) {
        bool ok = i + sequence <= length;
        for (int k = 1; ok && k < sequence; ++k) ok = (p[i + k] & 0xC0) == 0x80;
        if (ok) {
          UniChar u = 0;
          UTF8CharToUnichar(p + i, &u, length - i);
          ok = u != 0xFFFD;
        }
        if (!ok) utf8Out = true;
      }
    }
    dos += kWeights.dos[b - 0x80];
    mac += kWeights.mac[b - 0x80];
    win += kWeights.win[b - 0x80];
  }

  if (zeroEven || zeroOdd) {
    const bool bigEndian = zeroEven;
    return static_cast<TextEncodingCode>((bigEndian ? kCharsetUTF16Swapped : 7) |
                                         (UnitLineBalance(p, length, bigEndian) > 0 ? kLineEndsCRLF : 0));
  }

  int w;
  const int otherBest = dos > win ? dos : win;
  if (mac > otherBest || (mac == otherBest && crBalance <= 0))
    w = kCharsetMacRoman;
  else if (win >= dos)
    w = kCharsetWindows1252;
  else
    w = kCharsetDOS437;
  const int best = mac > otherBest ? mac : otherBest;
  int charset = w;
  if (!utf8Out && utf8 > 2 * best)
    charset = kCharsetUTF8;
  else if (!sjisOut && sjis > best)
    charset = kCharsetShiftJIS;
  if (length >= 2 && ByteLineBalance(p, length) > 0) charset |= kLineEndsCRLF;
  return static_cast<TextEncodingCode>(charset);
}

TextEncodingCode DetectCStringEncoding(const char* s) {
  if (s == nullptr) return kCharsetMacRoman;
  return DetectTextEncoding(s, static_cast<int32_t>(std::strlen(s)), nullptr);
}
