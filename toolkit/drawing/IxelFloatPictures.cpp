/*
 * Records, reads and plays float pictures, which are text in a handle: each element is a name, a
 * token count and that many tokens. While such a picture is open in the current port,
 * RecordFloatElement first writes the port state that changed since the last element, then the
 * element itself, and cuts the text back if it did not fit. Playback walks the same text with a
 * Reader, maps coordinates from the BBOX to the destination and calls PictCallbacks; drawing into
 * a port is one set of these callbacks. The size limit and the failure flags are shared by all
 * ports.
 */
#include "toolkit/drawing/IxelFloatPictures.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/drawing/FloatPicturesInternal.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelFloatText.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelCurveRender.h"
#include "toolkit/render/IxelOffscreenTransform.h"
#include "toolkit/text/IxelFontNames.h"

// Each table ends with a null name, which stops the searches. A code is matched as a whole, not
// bit by bit: face 3 is written as BOLDITALIC, while 5 has no entry and goes out as a number,
// which ReadIntToken takes just as well.
const FloatSymbol kFloatVerbs[] = {{0, "FRAME"}, {1, "PAINT"}, {2, "ERASE"}, {3, "INVERT"},
                                   {4, "FILL"},  {5, "CLOSED_FRAME"}, {0, nullptr}};
const FloatSymbol kFloatCaps[] = {{0, "CAP_QD"}, {1, "CAP_ROUND"}, {2, "CAP_BUTT"}, {3, "CAP_SQUARE"}, {0, nullptr}};
const FloatSymbol kFloatJoins[] = {{0, "JOIN_MITER"}, {1, "JOIN_BEVEL"}, {2, "JOIN_ROUND"}, {0, nullptr}};
const FloatSymbol kFloatFaces[] = {{0, "NORMAL"},   {1, "BOLD"},     {2, "ITALIC"}, {3, "BOLDITALIC"},
                                   {4, "UNDERLINE"}, {8, "OUTLINE"}, {16, "SHADOW"}, {0, nullptr}};
const FloatSymbol kFloatTruth[] = {{0, "FALSE"}, {1, "TRUE"}, {0, nullptr}};

namespace {
// The index is the element kind, both when WriteElementHeader writes a name and when playback
// looks one up, so the order has to follow the kFp constants and kElementCount the length.
const char* const kElementNames[] = {"END",         "VERS",    "BBOX", "CLIP", "PNSIZE", "BRUSH",
                                     "BACKBRUSH",   "GRADIENT", "FILLPATTERN", "LINECAP", "LINE", "RECT",
                                     "SHAPE",       "TXFONT",  "TEXT", "OFFSCREEN"};
constexpr int32_t kElementCount = 16;
// ReadIntToken searches these in turn without knowing which kind of symbol it expects, so a name
// must not occur in two tables with different codes.
const FloatSymbol* const kTables[] = {kFloatVerbs, kFloatCaps, kFloatJoins, kFloatFaces, kFloatTruth};
// The pen and fill pattern that both recorder and player start from. A brush that still has it can
// therefore be written without a pattern.
const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr int32_t kHeader = 6;  // "FPCT", 'A', line feed
// Coordinates and sizes read from a picture stay within this (non-finite values read 0).
constexpr float kLargestValue = 1.0e6f;

// Largest size in bytes that Put lets a picture handle reach.
int32_t gSizeLimit = 0x7FFF0000;
// Once set, Put ignores further writes, so an element can be written without checking each token;
// RecordFloatElement looks at the flag once at the end.
bool gWriteFailed = false;
// Outcome of the last finished picture, kept because the port's own flag is cleared when recording
// ends.
bool gLastOverflow = false;

// ---- Writing ----------------------------------------------------------------------------

void Put(Handle h, const char* s, int32_t n) {
  if (gWriteFailed || h == nullptr || n <= 0) return;
  // The sum is taken in 64 bits, so a handle near the 2 GB mark cannot wrap past the limit test.
  if (static_cast<int64_t>(IxelGetHandleSize(h)) + n > gSizeLimit || IxelPtrAndHand(s, h, n) != noErr)
    gWriteFailed = true;
}
void Put(Handle h, const char* s) { Put(h, s, static_cast<int32_t>(std::strlen(s))); }

void PutBlanks(Handle h, int n) {
  // n must not exceed the length of this literal; the calls here use 1, 9 and 13.
  static const char kBlanks[] = "                ";
  Put(h, kBlanks, n);
}

// The recorder's last written state, kept in the port's float recorder area.
struct RecorderState {
  // A copy owned by the recorder, replaced when the clip changes and released when recording ends.
  RgnHandle lastClip;
  float lastPenSizeF[2];
  int32_t lastLineCap;
  RGBColor lastFore;
  int16_t lastForeAlpha;
  RGBColor lastBack;
  int16_t lastBackAlpha;
  int16_t lastFont;
  float lastSize;
  float lastAngle;
  uint8_t lastFace;
  uint8_t lastPenPat[8];
  uint8_t lastBackPat[8];
  uint8_t lastFillPat[8];
};
static_assert(sizeof(RecorderState) <= sizeof(PortRecord::floatRecorder), "recorder state fits the port");

// The port holds the state as raw bytes, so it is copied out and in. Changes to the returned
// struct count only after StoreState.
RecorderState LoadState(const PortRecord* p) {
  RecorderState s;
  std::memcpy(&s, p->floatRecorder, sizeof s);
  return s;
}
void StoreState(PortRecord* p, const RecorderState& s) { std::memcpy(p->floatRecorder, &s, sizeof s); }

// Fills in values that differ from real port state, so the first drawing element writes its pen
// size, brush and font: IxelPenSizeF stores no negative width and an opacity is 0 to 255. The cap
// stays 0 (CAP_QD), which is also where playback starts, so it needs no element until it changes.
void ResetState(PortRecord* p) {
  RecorderState s;
  std::memset(&s, 0, sizeof s);
  s.lastPenSizeF[0] = -1.0f;
  s.lastForeAlpha = -1;
  s.lastFont = -1;
  s.lastAngle = -361.0f;
  std::memcpy(s.lastPenPat, kSolid, 8);
  std::memcpy(s.lastFillPat, kSolid, 8);
  StoreState(p, s);
}

bool SameRgn(RgnHandle a, RgnHandle b) {
  // A missing region counts as different, so the first clip of a picture is written in any case.
  if (a == nullptr || b == nullptr || *a == nullptr || *b == nullptr) return false;
  int32_t n = IxelGetHandleSize(reinterpret_cast<Handle>(a));
  return n == IxelGetHandleSize(reinterpret_cast<Handle>(b)) && std::memcmp(*a, *b, static_cast<size_t>(n)) == 0;
}

bool SameColor(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// BRUSH or BACKBRUSH when the colour, opacity or pattern differs from the last written.
void SyncBrush(int kind, const RGBColor& c, int16_t alpha, const uint8_t pat[8], RGBColor* lastColour,
               int16_t* lastAlpha, uint8_t lastPat[8]) {
  bool samePat = std::memcmp(pat, lastPat, 8) == 0;
  if (alpha == *lastAlpha && SameColor(c, *lastColour) && samePat) return;
  // An unchanged pattern is passed as null and written as an empty string, which ReadPatternToken
  // takes as "keep the present pattern".
  RecordFloatElement(kind, static_cast<int>(c.red), static_cast<int>(c.green), static_cast<int>(c.blue),
                     static_cast<int>(alpha), samePat ? nullptr : pat);
  *lastColour = c;
  *lastAlpha = alpha;
  std::memcpy(lastPat, pat, 8);
}

// ---- Base64 with the URL-safe alphabet, no padding ---------------------------------------

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Three bytes become four characters of six bits each: 4D 61 6E gives "TWFu". A rest of one byte
// gives two characters (4D gives "TQ") and a rest of two gives three.
void PutBase64(Handle h, const uint8_t* d, int64_t n) {
  char quad[4];
  for (int64_t i = 0; i < n && !gWriteFailed; i += 3) {
    uint32_t v = static_cast<uint32_t>(d[i]) << 16;
    if (i + 1 < n) v |= static_cast<uint32_t>(d[i + 1]) << 8;
    if (i + 2 < n) v |= d[i + 2];
    int chars = i + 2 < n ? 4 : i + 1 < n ? 3 : 2;
    for (int k = 0; k < 4; ++k) quad[k] = kBase64[(v >> (18 - 6 * k)) & 63];
    Put(h, quad, chars);
  }
}

// Takes the standard alphabet's '+' and '/' beside '-' and '_'. Anything else, padding and line
// breaks included, gives -1.
int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-' || c == '+') return 62;
  if (c == '_' || c == '/') return 63;
  return -1;
}

// Decodes into out (room for n * 3 / 4 + 3 bytes); the byte count. Other characters are passed over.
int64_t DecodeBase64(const char* s, int64_t n, uint8_t* out) {
  uint32_t acc = 0;
  int bits = 0;
  int64_t used = 0;
  for (int64_t i = 0; i < n; ++i) {
    int v = Base64Value(static_cast<unsigned char>(s[i]));
    if (v < 0) continue;
    // Old bits are simply shifted out at the top; the cast below picks the eight wanted ones. For
    // "TQ": 19 and 16 make 1232 with 12 bits, four are left over, and 1232 >> 4 is 4D again.
    // Leftover bits at the end are dropped.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out[used++] = static_cast<uint8_t>(acc >> bits);
    }
  }
  return used;
}

// The image element's data: four planes (red, green, blue, alpha), packed, in Base64.
void PutImageData(Handle h, PortRecord* image, int32_t w, int32_t hgt) {
  Rect bounds;
  Ptr base = nullptr, alpha = nullptr;
  int32_t rowBytes = 0, alphaRow = 0;
  int16_t step = 0, alphaStep = 0;
  GetPortPixelsAndAlpha(image, nullptr, &base, &rowBytes, &step, &alpha, &alphaRow, &alphaStep, &bounds);
  int64_t plane = static_cast<int64_t>(w) * hgt;
  // An image that has no pixels, is smaller than the stated size or is too large is written as an
  // empty string, so the element still has the eight tokens its header announces.
  if (base == nullptr || w <= 0 || hgt <= 0 || w > bounds.right - bounds.left || hgt > bounds.bottom - bounds.top ||
      plane * 4 > 0x3FFFFFFF) {
    Put(h, "\"\" ");
    return;
  }
  auto* planes = reinterpret_cast<uint8_t*>(IxelNewPtr(static_cast<int32_t>(plane * 4), FourCC("toff")));
  if (planes == nullptr) {
    // Marks the element as failed, and RecordFloatElement then removes the part already written.
    gWriteFailed = true;
    return;
  }
  for (int32_t y = 0; y < hgt; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(base) + static_cast<int64_t>(y) * rowBytes;
    const auto* arow = alpha ? reinterpret_cast<const uint8_t*>(alpha) + static_cast<int64_t>(y) * alphaRow : nullptr;
    for (int32_t x = 0; x < w; ++x) {
      int64_t i = static_cast<int64_t>(y) * w + x;
      const uint8_t* px = row + static_cast<int64_t>(x) * step;
      // A pixel lies in memory as blue, green, red, so the bytes are picked in reverse to fill the
      // red plane first. DecodeImage undoes exactly this.
      planes[i] = px[2];
      planes[plane + i] = px[1];
      planes[2 * plane + i] = px[0];
      // A port without an alpha plane is written as fully opaque.
      planes[3 * plane + i] = arow ? arow[static_cast<int64_t>(x) * alphaStep] : 255;
    }
  }
  Handle packed = PackBitsToHandle(planes, static_cast<long>(plane * 4), 0);
  IxelDisposePtr(reinterpret_cast<Ptr>(planes));
  if (packed == nullptr) {
    gWriteFailed = true;
    return;
  }
  Put(h, "\"");
  PutBase64(h, reinterpret_cast<const uint8_t*>(*packed), IxelGetHandleSize(packed));
  Put(h, "\" ");
  IxelDisposeHandle(packed);
}

// Each case fixes the number, order and promoted type of the arguments: floats arrive as double,
// small integers as int, and a call with another type reads garbage. The count in the header must
// equal the tokens that follow, comments not counted, since playback uses it to find the next
// element.
void WriteElement(Handle h, int kind, va_list args) {
  switch (kind) {
    case kFpEnd: WriteElementHeader(h, kind, 0); break;
    case kFpVers:
      WriteElementHeader(h, kind, 1);
      WriteStringToken(h, va_arg(args, const char*));
      break;
    case kFpBBox:
    case kFpLine:
      WriteElementHeader(h, kind, 4);
      for (int i = 0; i < 4; ++i) WriteFloatToken(h, static_cast<float>(va_arg(args, double)));
      break;
    case kFpClip: {
      float angle = static_cast<float>(va_arg(args, double));
      RgnHandle rgn = va_arg(args, RgnHandle);
      Handle list = RegionToRectFList(rgn, nullptr, nullptr);
      int32_t n = list ? IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(RectF)) : 0;
      // One angle and four sides per rectangle, so two rectangles give 9. If the list could not be
      // made, the element holds the angle alone and playback leaves the clip as it is.
      WriteElementHeader(h, kind, 4 * n + 1);
      WriteFloatToken(h, angle);
      for (int32_t i = 0; i < n; ++i) {
        if (i > 0) {
          Put(h, "\r\n");
          PutBlanks(h, 13);
        }
        // Copied out of the handle anew on each turn, so no pointer into the list is held while
        // the picture grows.
        const RectF r = reinterpret_cast<const RectF*>(*list)[i];
        WriteFloatToken(h, r.left);
        WriteFloatToken(h, r.top);
        WriteFloatToken(h, r.right);
        WriteFloatToken(h, r.bottom);
      }
      DisposeRectFList(list);
      break;
    }
    case kFpPenSize:
      WriteElementHeader(h, kind, 2);
      WriteFloatToken(h, static_cast<float>(va_arg(args, double)));
      WriteFloatToken(h, static_cast<float>(va_arg(args, double)));
      break;
    case kFpBrush:
    case kFpBackBrush:
      WriteElementHeader(h, kind, 5);
      for (int i = 0; i < 4; ++i) WriteIntToken(h, va_arg(args, int));
      WritePatternToken(h, va_arg(args, const uint8_t*));
      break;
    case kFpGradient:
      WriteElementHeader(h, kind, 18);
      for (int i = 0; i < 18; ++i) {
        WriteIntToken(h, va_arg(args, int));
        // Breaks the line after direction and stop count and then after each of the first three
        // stops of four values. To the reader a line break is just a blank.
        if (i == 1 || i == 5 || i == 9 || i == 13) {
          Put(h, "\r\n");
          PutBlanks(h, 9);
        }
      }
      break;
    case kFpFillPattern:
      WriteElementHeader(h, kind, 1);
      WritePatternToken(h, va_arg(args, const uint8_t*));
      break;
    case kFpLineCap:
      WriteElementHeader(h, kind, 1);
      WriteSymbolToken(h, va_arg(args, int), kFloatCaps);
      break;
    case kFpRect:
      WriteElementHeader(h, kind, 5);
      WriteSymbolToken(h, va_arg(args, int), kFloatVerbs);
      for (int i = 0; i < 4; ++i) WriteFloatToken(h, static_cast<float>(va_arg(args, double)));
      break;
    case kFpShape: {
      int verb = va_arg(args, int);
      float width = static_cast<float>(va_arg(args, double));
      int join = va_arg(args, int);
      float miter = static_cast<float>(va_arg(args, double));
      const auto* pts = va_arg(args, const CurvePointF*);
      int count = va_arg(args, int);
      // Corrected before the header is written, because the header's count comes from it. A path
      // of four points announces 6 * 4 + 4 = 28 tokens.
      if (pts == nullptr || count < 0) count = 0;
      WriteElementHeader(h, kind, 6 * count + 4);
      WriteSymbolToken(h, verb, kFloatVerbs);
      WriteFloatToken(h, width);
      WriteCommentToken(h, "LineWidth");
      WriteSymbolToken(h, join, kFloatJoins);
      WriteFloatToken(h, miter);
      WriteCommentToken(h, "Mit Limit");
      // Ends early once a write has failed, as the rest would be ignored anyway.
      for (int i = 0; i < count && !gWriteFailed; ++i) {
        Put(h, "\r\n");
        PutBlanks(h, 9);
        const CurvePointF& c = pts[i];
        // The text holds incoming control, anchor, outgoing control, while the record begins with
        // the anchor. PlayShape reads in this order.
        WriteFloatToken(h, c.in.h);
        WriteFloatToken(h, c.in.v);
        PutBlanks(h, 1);
        WriteFloatToken(h, c.anchor.h);
        WriteFloatToken(h, c.anchor.v);
        PutBlanks(h, 1);
        WriteFloatToken(h, c.out.h);
        WriteFloatToken(h, c.out.v);
      }
      break;
    }
    case kFpTxFont: {
      const char* name = va_arg(args, const char*);
      float size = static_cast<float>(va_arg(args, double));
      int face = va_arg(args, int);
      float angle = static_cast<float>(va_arg(args, double));
      WriteElementHeader(h, kind, 4);
      WriteStringToken(h, name ? name : "");
      WriteFloatToken(h, size);
      WriteSymbolToken(h, face, kFloatFaces);
      WriteFloatToken(h, angle);
      break;
    }
    case kFpText: {
      float x = static_cast<float>(va_arg(args, double));
      float y = static_cast<float>(va_arg(args, double));
      const char* text = va_arg(args, const char*);
      int symbol = va_arg(args, int);
      WriteElementHeader(h, kind, 4);
      WriteFloatToken(h, x);
      WriteFloatToken(h, y);
      WriteStringToken(h, text ? text : "");
      WriteSymbolToken(h, symbol, kFloatTruth);
      break;
    }
    case kFpOffscreen: {
      // The two initialisers run from left to right, so the width is taken from the arguments
      // before the height.
      int w = va_arg(args, int), hgt = va_arg(args, int);
      WriteElementHeader(h, kind, 8);
      WriteIntToken(h, w);
      WriteIntToken(h, hgt);
      for (int i = 0; i < 4; ++i) WriteFloatToken(h, static_cast<float>(va_arg(args, double)));
      WriteIntToken(h, va_arg(args, int));
      Put(h, "\r\n\t\t");
      PutImageData(h, va_arg(args, PortRecord*), w, hgt);
      break;
    }
    default:
      // An unlisted kind still becomes a well-formed element with one token, which playback can
      // step over.
      WriteElementHeader(h, kind, 1);
      WriteIntToken(h, kind);
      WriteCommentToken(h, "Unknown Opcode");
      break;
  }
  Put(h, "\r\n");
}

// The length is tested first, so the comparison stays inside the data. The sixth byte, the line
// feed, must be present but is not compared.
bool IsFloatText(const uint8_t* d, int32_t n) { return n > 5 && std::memcmp(d, "FPCT", 4) == 0 && d[4] == 'A'; }

bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  // The loop stops at the end of the shorter text, so this holds only when both ended together:
  // BOLD does not match BOLDITALIC.
  return *a == *b;
}

float Bounded(double v) {
  // Infinities become 0 as well, not the limit; a finite 2000000 becomes 1000000.
  if (!std::isfinite(v)) return 0.0f;
  if (v > kLargestValue) return kLargestValue;
  if (v < -kLargestValue) return -kLargestValue;
  return static_cast<float>(v);
}
}  // namespace

void ResetFloatPictureState() {
  gSizeLimit = 0x7FFF0000;
  gWriteFailed = false;
  gLastOverflow = false;
}

// Returns the former limit so that a caller can put it back. It applies to all ports and is not
// range-checked; with 0, no write succeeds.
int32_t SetFloatPictureSizeLimit(int32_t bytes) {
  int32_t old = gSizeLimit;
  gSizeLimit = bytes;
  return old;
}

// ---- Token writers -------------------------------------------------------------------------

void WriteIntToken(Handle h, int32_t value) {
  // The longest value, -2147483648 with its blank and the closing zero, takes 13 characters.
  char s[16];
  std::snprintf(s, sizeof s, "%d ", value);
  Put(h, s);
}

void WriteSymbolToken(Handle h, int32_t value, const FloatSymbol* table) {
  for (const FloatSymbol* e = table; e && e->name; ++e)
    if (e->code == value) {
      Put(h, e->name);
      Put(h, " ");
      return;
    }
  WriteIntToken(h, value);
  Put(h, " ");
}

void WriteFloatToken(Handle h, float value) {
  char s[64];
  // As "%.03f" writes it (exact and correctly rounded), without printf's cost.
  const double v = static_cast<double>(value);
  // Even the largest float has 39 digits before the point, so with sign and three decimals it fits
  // the buffer.
  const std::to_chars_result r = std::to_chars(s, s + sizeof s - 1, v, std::chars_format::fixed, 3);
  size_t n = r.ec == std::errc{} ? static_cast<size_t>(r.ptr - s)
                                 : static_cast<size_t>(std::snprintf(s, sizeof s, "%.03f", v));
  s[n] = 0;
  // Zeros are trimmed only behind a decimal point: 12.500 becomes 12.5 and 3.000 becomes 3. Text
  // without a point is left whole.
  if (std::strchr(s, '.')) {
    while (n > 0 && s[n - 1] == '0') --n;
    if (n > 0 && s[n - 1] == '.') --n;
  }
  // The blank goes over the first trimmed character, and the length is passed along because the
  // text is no longer zero-terminated here.
  s[n++] = ' ';
  Put(h, s, static_cast<int32_t>(n));
}

void WriteStringToken(Handle h, const char* bytes) {
  Put(h, "\"");
  for (const char* c = bytes ? bytes : ""; *c; ++c) {
    // Quote and backslash get a backslash in front, which NextToken takes off again; without it a
    // quote in the text would end the token.
    if (*c == '"' || *c == '\\') Put(h, "\\");
    Put(h, c, 1);
  }
  Put(h, "\" ");
}

void WritePatternToken(Handle h, const uint8_t* pattern) {
  if (pattern == nullptr) {
    WriteStringToken(h, "");
    return;
  }
  static const char kHex[] = "0123456789ABCDEF";
  char s[17];
  // Two digits per byte, high half first, so a byte of value 10 is written as 0A.
  for (int i = 0; i < 8; ++i) {
    s[2 * i] = kHex[pattern[i] >> 4];
    s[2 * i + 1] = kHex[pattern[i] & 15];
  }
  s[16] = 0;
  WriteStringToken(h, s);
}

void WriteElementHeader(Handle h, int32_t kind, int32_t count) {
  // The range test keeps an unlisted kind from reading outside the name table.
  Put(h, kind >= 0 && kind < kElementCount ? kElementNames[kind] : "UNKNOWN");
  Put(h, " ");
  WriteIntToken(h, count);
  Put(h, "\t");
}

// The label must hold no '#' and no line break, since NextToken ends a comment at either.
void WriteCommentToken(Handle h, const char* label) {
  Put(h, "#");
  Put(h, label ? label : "");
  Put(h, "# ");
}

// ---- Token readers ------------------------------------------------------------------------

int32_t NextToken(const char* text, int32_t start, int32_t end, char* out, int32_t capacity) {
  // Skips blanks, control characters and comments, then copies one word or quoted string and
  // returns the offset just behind it. Characters beyond the capacity are consumed but dropped, so
  // a short or null buffer never changes where the next token begins.
  int32_t kept = 0;
  auto keep = [&](char c) {
    if (out != nullptr && kept < capacity - 1) out[kept++] = c;
  };
  if (out != nullptr && capacity > 0) out[0] = 0;
  // At the end of the text the token is empty and the position does not move back, so loops over
  // tokens come to an end.
  if (text == nullptr || start < 0 || start >= end) return start < 0 ? 0 : start;
  int32_t i = start;
  bool comment = false;
  while (i < end) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '#') {
      // '#' switches the comment on and off, and a line end also closes it, so a missing second
      // '#' costs only its own line. This applies between tokens only: inside a word or a string
      // '#' is an ordinary character.
      comment = !comment;
    } else if (comment) {
      if (c == '\r' || c == '\n') comment = false;
    } else if (c >= '!') {
      break;
    }
    ++i;
  }
  if (i >= end) return end;
  if (text[i] == '"') {
    ++i;
    while (i < end && text[i] != '"') {
      // The character after a backslash is taken as it stands, so an escaped quote does not close
      // the string.
      if (text[i] == '\\') {
        ++i;
        if (i >= end) break;
      }
      keep(text[i++]);
    }
    // Steps over the closing quote. A string without one runs to the end of the text.
    if (i < end) ++i;
  } else {
    while (i < end && static_cast<unsigned char>(text[i]) >= '!') keep(text[i++]);
  }
  if (out != nullptr && capacity > 0) out[kept] = 0;
  return i;
}

int32_t ReadIntToken(const char* text, int32_t start, int32_t end, int32_t* out) {
  char t[256];
  int32_t next = NextToken(text, start, end, t, sizeof t);
  int32_t value = 0;
  // A token starting with a letter is looked up as a symbol, without regard to case, and gives 0
  // if unknown. Other tokens are read as decimal numbers: 1.9 gives 1, and an empty token gives 0.
  if (std::isalpha(static_cast<unsigned char>(t[0]))) {
    bool found = false;
    for (const FloatSymbol* table : kTables)
      for (const FloatSymbol* e = table; e->name && !found; ++e)
        if (EqualNoCase(t, e->name)) {
          value = e->code;
          found = true;
        }
  } else {
    long long v = std::strtoll(t, nullptr, 10);
    // Clamped while still 64 bits wide, so an overlong number ends at the nearest int32 limit.
    value = static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
  }
  if (out) *out = value;
  return next;
}

int32_t ReadFloatToken(const char* text, int32_t start, int32_t end, float* out) {
  char t[256];
  int32_t next = NextToken(text, start, end, t, sizeof t);
  // std::from_chars accepts no leading plus sign, so it is stepped over. Unlike strtod it does not
  // depend on the locale's decimal point.
  const char* s = t[0] == '+' ? t + 1 : t;
  double v = 0;
  auto r = std::from_chars(s, t + std::strlen(t), v);
  if (r.ec != std::errc()) v = 0;
  if (out) *out = static_cast<float>(v);
  return next;
}

int32_t ReadPatternToken(const char* text, int32_t start, int32_t end, uint8_t out[8]) {
  char t[17];
  int32_t next = NextToken(text, start, end, t, sizeof t);
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
  };
  // Stops at the first missing digit and leaves the remaining bytes of out alone: an empty token
  // changes nothing, and "0A" sets only the first byte. A character that is no hex digit counts as
  // 0.
  for (int i = 0; i < 8 && t[2 * i] && t[2 * i + 1]; ++i)
    out[i] = static_cast<uint8_t>((hex(t[2 * i]) << 4) | hex(t[2 * i + 1]));
  return next;
}

Boolean IsClassicPictureData(PicHandle picture) { return IsClassicPicture(picture); }

// ---- Recording -------------------------------------------------------------------------------

PicHandle StartFloatPicture(const RectF* frame) {
  PortRecord* p = CurrentPort();
  // A port records one picture at a time, so a start inside another recording, classic or float,
  // is refused.
  if (p == nullptr || frame == nullptr || p->picSave != nullptr) return nullptr;
  Handle h = IxelNewHandle(0, FourCC("fpct"));
  if (h == nullptr) return nullptr;
  gWriteFailed = false;
  Put(h, "FPCTA\n");
  if (gWriteFailed) {
    IxelDisposeHandle(h);
    return nullptr;
  }
  // Matched by ShowPen in EndFloatPicture; the two must stay paired.
  HidePen();
  // Frees a clip copy still held from before, which ResetState would otherwise overwrite with
  // null.
  DisposeRgn(LoadState(p).lastClip);
  ResetState(p);
  // Must come before the first RecordFloatElement, which writes nothing while picSave is null.
  p->picSave = h;
  p->pictOverflow = 0;
  gLastOverflow = false;
  // Version first, then the frame. Playback needs the frame before it can map a coordinate, and
  // GetFloatPictureFrame looks for it among the first elements only.
  RecordFloatElement(kFpVers, "1.0.0");
  RecordFloatElement(kFpBBox, static_cast<double>(frame->left), static_cast<double>(frame->top),
                     static_cast<double>(frame->right), static_cast<double>(frame->bottom));
  return h;
}

void EndFloatPicture() {
  PortRecord* p = CurrentPort();
  // A classic recording is left alone, since picSave serves both kinds.
  if (p == nullptr || p->picSave == nullptr || IsClassicPicture(p->picSave)) return;
  bool lost = p->pictOverflow != 0;
  p->pictOverflow = 0;  // END goes in even after a lost element, when there is room
  RecordFloatElement(kFpEnd);
  // Counts a failure to write END as a loss too.
  lost = lost || p->pictOverflow;
  RecorderState s = LoadState(p);
  DisposeRgn(s.lastClip);
  // Cleared in the stored state as well, so that the next StartFloatPicture does not dispose of
  // the region a second time.
  s.lastClip = nullptr;
  StoreState(p, s);
  gLastOverflow = lost;
  // Only the port lets go of the handle here; the picture itself stays with whoever got it from
  // StartFloatPicture.
  p->picSave = nullptr;
  p->pictOverflow = 0;
  ShowPen();
  if (lost) IxelErreur("Float picture too large: drawing elements were lost");
}

Boolean FloatPictureOverflowed() {
  PortRecord* p = CurrentPort();
  // During a float recording the answer comes from the port, afterwards from the last picture that
  // was ended.
  if (p != nullptr && p->picSave != nullptr && !IsClassicPicture(p->picSave)) return p->pictOverflow != 0;
  return gLastOverflow;
}

// Returns 0 when the port has no open picture and 1 otherwise. The 1 does not say that the element
// was stored: it is also returned for a classic recording and after an overflow.
int RecordFloatElement(int kind, ...) {
  PortRecord* p = CurrentPort();
  if (p == nullptr || p->picSave == nullptr) return 0;
  Handle pic = p->picSave;
  if (IsClassicPicture(pic) || !IsFloatText(reinterpret_cast<const uint8_t*>(*pic), IxelGetHandleSize(pic)))
    return 1;
  va_list args;
  va_start(args, kind);
  // Only drawing elements bring the port state up to date first. State elements are missing from
  // this list because SyncFloatPictureState records them through this same function; adding one
  // would make the two call each other.
  if (kind == kFpGradient || kind == kFpLine || kind == kFpRect || kind == kFpShape || kind == kFpText ||
      kind == kFpOffscreen) {
    int verb = 1;
    bool shape = kind != kFpText && kind != kFpOffscreen;
    if (kind == kFpLine) verb = 0;
    if (kind == kFpRect || kind == kFpShape) {
      // The verb is read from a copy of the list, so WriteElement still finds it as its first
      // argument.
      va_list peek;
      va_copy(peek, args);
      verb = va_arg(peek, int);
      va_end(peek);
    }
    SyncFloatPictureState(verb, shape);
  }
  // Once an element is lost the picture takes no more, so it never holds a later state
  // without the one before it.
  if (!p->pictOverflow) {
    int32_t before = IxelGetHandleSize(pic);
    gWriteFailed = false;
    WriteElement(pic, kind, args);
    if (gWriteFailed) {
      // Back to the length before the element: the text then ends with a complete element and
      // stays readable.
      IxelSetHandleSize(pic, before);
      p->pictOverflow = 1;
    }
    gWriteFailed = false;
  }
  va_end(args);
  return 1;
}

// Compares the port with the last written state and records the differences, to be read before the
// element that needs them. Text and images need clip, brush and font; shapes need clip, brush, pen
// and, by verb, the back brush or fill pattern. What is not needed stays unwritten, and its last
// state is left as it was, so a later element still sees the difference.
void SyncFloatPictureState(int verb, bool shape) {
  PortRecord* p = CurrentPort();
  if (p == nullptr || p->picSave == nullptr) return;
  RecorderState s = LoadState(p);
  if (p->clipRgn != nullptr && !SameRgn(s.lastClip, p->clipRgn)) {
    DisposeRgn(s.lastClip);
    s.lastClip = NewRgn();
    // If no copy could be made, lastClip stays null and the clip is simply written again next
    // time.
    if (s.lastClip) CopyRgn(p->clipRgn, s.lastClip);
    // Stored at once, because the port's saved state still points to the region just disposed of.
    StoreState(p, s);
    RecordFloatElement(kFpClip, static_cast<double>(p->clipAngle), p->clipRgn);
  }
  SyncBrush(kFpBrush, p->foreColor, p->foreAlpha, p->pnPat, &s.lastFore, &s.lastForeAlpha, s.lastPenPat);
  if (!shape) {
    if (p->txFont != s.lastFont || p->txSize != s.lastSize || p->txAngle != s.lastAngle || p->txFace != s.lastFace) {
      const char* name = FontIDToName(p->txFont);
      if (name == nullptr) name = "";
      // A leading '~' is left out of the recorded name.
      if (name[0] == '~') ++name;
      RecordFloatElement(kFpTxFont, name, static_cast<double>(p->txSize), static_cast<int>(p->txFace),
                         static_cast<double>(p->txAngle));
      s.lastFont = p->txFont;
      s.lastSize = p->txSize;
      s.lastAngle = p->txAngle;
      s.lastFace = p->txFace;
    }
    StoreState(p, s);
    return;
  }
  // Erasing (verb 2) uses the background, and so does a pen pattern other than kSolid. A plain
  // paint leaves a changed back colour unrecorded until it matters.
  if (verb == 2 || std::memcmp(p->pnPat, kSolid, 8) != 0)
    SyncBrush(kFpBackBrush, p->backColor, p->backAlpha, p->bkPat, &s.lastBack, &s.lastBackAlpha, s.lastBackPat);
  // The fill pattern counts only for FILL, verb 4.
  if (verb == 4 && std::memcmp(p->fillPat, s.lastFillPat, 8) != 0) {
    RecordFloatElement(kFpFillPattern, static_cast<const uint8_t*>(p->fillPat));
    std::memcpy(s.lastFillPat, p->fillPat, 8);
  }
  if (p->penSizeF[0] != s.lastPenSizeF[0] || p->penSizeF[1] != s.lastPenSizeF[1]) {
    RecordFloatElement(kFpPenSize, static_cast<double>(p->penSizeF[0]), static_cast<double>(p->penSizeF[1]));
    s.lastPenSizeF[0] = p->penSizeF[0];
    s.lastPenSizeF[1] = p->penSizeF[1];
  }
  if (p->lineCap != s.lastLineCap) {
    RecordFloatElement(kFpLineCap, static_cast<int>(p->lineCap));
    s.lastLineCap = p->lineCap;
  }
  StoreState(p, s);
}

int GetBrushColorF(int verb, float out[3]) {
  PortRecord* p = CurrentPort();
  PlainColour c{0, 0, 0, 255};
  // Without a plain colour for this verb the foreground is used; without a port the result is
  // black.
  if (p != nullptr && !PlainColourForVerb(p, static_cast<int16_t>(verb), &c)) {
    c = PlainColour{p->foreColor.red, p->foreColor.green, p->foreColor.blue, 255};
  }
  out[0] = c.red / 65535.0f;
  out[1] = c.green / 65535.0f;
  out[2] = c.blue / 65535.0f;
  // Erase, invert and fill come back as paint (1), because the colour returned already stands for
  // the verb. Frame (0) and closed frame (5) pass through unchanged.
  return verb == 2 || verb == 3 || verb == 4 ? 1 : verb;
}

Handle RectFListToCornerPoints(Handle rects, float centreH, float centreV, float angle) {
  if (rects == nullptr) return nullptr;
  int32_t n = IxelGetHandleSize(rects) / static_cast<int32_t>(sizeof(RectF));
  // Four points of 8 bytes make 32 bytes per rectangle; the product is checked in 64 bits before
  // it is narrowed for the allocation.
  if (static_cast<int64_t>(n) * 4 * static_cast<int64_t>(sizeof(PointF)) > INT32_MAX) return nullptr;
  Handle out = IxelNewHandle(n * 4 * static_cast<int32_t>(sizeof(PointF)), FourCC("ccpt"));
  if (out == nullptr) return nullptr;
  const auto* r = reinterpret_cast<const RectF*>(*rects);
  auto* pts = reinterpret_cast<PointF*>(*out);
  for (int32_t i = 0; i < n; ++i) {
    // Corners run from top left over top right and bottom right to bottom left, so rectangle i
    // owns points 4 * i to 4 * i + 3. The caller disposes of the new handle; the input list stays
    // as it was.
    PointF c[4] = {{r[i].left, r[i].top}, {r[i].right, r[i].top}, {r[i].right, r[i].bottom}, {r[i].left, r[i].bottom}};
    for (int k = 0; k < 4; ++k) {
      RotatePointF(&c[k].h, &c[k].v, centreH, centreV, angle);
      pts[4 * i + k] = c[k];
    }
  }
  return out;
}

// ---- Playback -------------------------------------------------------------------------------

namespace {
// State of one playback, allocated zero-filled by IxelPlayPicture. Brush, pen and cap are not
// here: they are set in the current port, where GetBrushColorF and the callbacks find them.
struct Player {
  const char* text;
  int32_t end;
  RectF dst;
  // Equal to dst until a BBOX is read, so that mapping changes nothing before that.
  RectF frame;
  float centreH, centreV;
  float angle;
  // False when frame or destination has no positive extent. Elements are still read and state
  // still applied, but no drawing callback is called.
  bool drawable;
  void* ref;
  const PictCallbacks* cb;
  // Text state.
  char fontName[1024];
  float textSize;
  int32_t face;
  float textAngle;
  // Set by GRADIENT and cleared after the next drawing element, so a gradient colours one element
  // only.
  bool gradientPending;
  GradientSpec gradient;
  FloatPictElement* element;
};

// Reading with each token's offset and value noted in the element record.
struct Reader {
  Player* pl;
  int32_t at;
  FloatPictElement* el;
  void Note(int32_t position, void* value) {
    // The arrays have count slots. A kind that reads more tokens than its header announced is
    // still counted in consumed, but no longer noted.
    if (el->consumed < el->count) {
      el->positions[el->consumed] = position;
      el->values[el->consumed] = value;
      el->valueCount = el->consumed + 1;
    }
    el->consumed++;
  }
  // The position of the next token's first character.
  int32_t TokenStart() {
    // Repeats the skipping rule of NextToken; the two have to agree, or the noted positions would
    // not point at the tokens read.
    int32_t i = at;
    bool comment = false;
    while (i < pl->end) {
      unsigned char ch = static_cast<unsigned char>(pl->text[i]);
      if (ch == '#') comment = !comment;
      else if (comment) {
        if (ch == '\r' || ch == '\n') comment = false;
      } else if (ch >= '!') break;
      ++i;
    }
    return i;
  }
  int32_t Int(int32_t* v) {
    Note(TokenStart(), v);
    at = ReadIntToken(pl->text, at, pl->end, v);
    return *v;
  }
  float Float(float* v) {
    Note(TokenStart(), v);
    at = ReadFloatToken(pl->text, at, pl->end, v);
    *v = Bounded(*v);
    return *v;
  }
  // Reads left, top, right, bottom, the order in which the writer puts them.
  RectF Rect() {
    RectF r;
    Float(&r.left);
    Float(&r.top);
    Float(&r.right);
    Float(&r.bottom);
    return r;
  }
  void Pattern(uint8_t* v) {
    Note(TokenStart(), v);
    at = ReadPatternToken(pl->text, at, pl->end, v);
  }
  void String(char* out, int32_t capacity) {
    Note(TokenStart(), out);
    at = NextToken(pl->text, at, pl->end, out, capacity);
  }
  // A token of any length, in a new zero-terminated block ('gfpr'); its length in *n.
  char* LongString(int32_t* n) {
    int32_t from = at;
    Note(TokenStart(), nullptr);
    // A first pass without a buffer only finds the end of the token; the second copies it into a
    // block of fitting size.
    int32_t next = NextToken(pl->text, at, pl->end, nullptr, 0);
    // The token can hold no more characters than the text it spans.
    int32_t capacity = next - from + 1;
    char* out = IxelNewPtr(capacity, FourCC("gfpr"));
    if (out != nullptr) NextToken(pl->text, at, pl->end, out, capacity);
    // Moves on even when the block could not be allocated, so the next element is still found. The
    // caller disposes of the block.
    at = next;
    *n = out ? static_cast<int32_t>(std::strlen(out)) : 0;
    return out;
  }
};

// A frame without extent scales to 0 instead of dividing by zero.
float ScaleOf(float dstExtent, float frameExtent) { return frameExtent != 0 ? dstExtent / frameExtent : 0.0f; }

// Mapped and scaled values stay within the bound of read values, whatever the frame.
void MapBounded(const Player& pl, float* h, float* v) {
  // With a frame of 0 to 100 and a destination of 50 to 250, a coordinate of 25 becomes 50 + 25 *
  // 2 = 100.
  MapPointFGuarded(h, v, &pl.frame, &pl.dst);
  *h = Bounded(*h);
  *v = Bounded(*v);
}
void MapBounded(const Player& pl, RectF* r) {
  MapBounded(pl, &r->left, &r->top);
  MapBounded(pl, &r->right, &r->bottom);
}

// Maps and turns in one step, for the position of text. Paths are only mapped when read and turned
// later by CallShapePath.
void MapPoint(const Player& pl, float* h, float* v) {
  MapBounded(pl, h, v);
  if (pl.angle != 0) RotatePointF(h, v, pl.centreH, pl.centreV, pl.angle);
}

float DstW(const Player& pl) { return pl.dst.right - pl.dst.left; }
float DstH(const Player& pl) { return pl.dst.bottom - pl.dst.top; }
float ScaleH(const Player& pl) { return ScaleOf(DstW(pl), pl.frame.right - pl.frame.left); }
float ScaleV(const Player& pl) { return ScaleOf(DstH(pl), pl.frame.bottom - pl.frame.top); }

const GradientSpec* PendingGradient(const Player& pl) { return pl.gradientPending ? &pl.gradient : nullptr; }

void CallShapePath(Player& pl, int32_t verb, PictPath* path, const float colour[3]) {
  PortRecord* p = CurrentPort();
  if (pl.cb->shape == nullptr) return;
  // Turns the points in place, so a path may go through here only once. Its points must be mapped
  // already, because the centre lies in destination coordinates.
  if (pl.angle != 0 && path->points)
    RotateCurvePoints(reinterpret_cast<CurvePointF*>(*path->points), path->count, pl.centreH, pl.centreV, pl.angle);
  pl.cb->shape(pl.ref, kPictPathKind, verb, path, colour, colour, nullptr, 0, p->penSizeF[0], p->penSizeF[1],
               PendingGradient(pl));
}

// Sizes are checked in 64 bits: counts come from the picture.
Handle NewRecords(int64_t count, int64_t size, OSType tag) {
  // For example, 100000000 curve points of 24 bytes exceed the 32-bit size and give null.
  if (count < 0 || count * size > INT32_MAX) return nullptr;
  return IxelNewHandle(static_cast<int32_t>(count * size), tag);
}
Handle NewPoints(int32_t count) { return NewRecords(count, sizeof(CurvePointF), FourCC("fbzp")); }

void PlayClip(Player& pl, Reader& rd) {
  float clipAngle = 0;
  rd.Float(&clipAngle);
  // Undoes the writer's 4 * n + 1: 9 tokens are two rectangles. With the angle alone the callback
  // is not called and the clip stays.
  int32_t r = (rd.el->count - 1) / 4;
  if (r <= 0) return;
  Handle list = NewRecords(r, sizeof(RectF), FourCC("clfr"));
  if (list == nullptr) return;
  for (int32_t i = 0; i < r; ++i) {
    RectF f = rd.Rect();
    MapBounded(pl, &f);
    reinterpret_cast<RectF*>(*list)[i] = f;
  }
  if (pl.cb->clip != nullptr && pl.drawable) {
    auto* rects = reinterpret_cast<RectF*>(*list);
    float a = clipAngle + pl.angle;
    // The first rectangle covers the others, so it tells whether the clip is the whole plane. Such
    // a clip is not turned, since its boxes would say nothing new.
    bool whole = rects[0].left <= -30000 && rects[0].top <= -30000 && rects[0].right >= 30000 && rects[0].bottom >= 30000;
    if (a != 0 && !whole) {
      // A turned clip becomes the upright boxes of its turned rectangles.
      Handle corners = RectFListToCornerPoints(list, pl.centreH, pl.centreV, a);
      if (corners != nullptr) {
        const auto* c = reinterpret_cast<const PointF*>(*corners);
        rects = reinterpret_cast<RectF*>(*list);
        for (int32_t i = 0; i < r; ++i) {
          // Starts the box at the first corner and widens it by the other three.
          RectF b{c[4 * i].h, c[4 * i].v, c[4 * i].h, c[4 * i].v};
          for (int k = 1; k < 4; ++k) {
            b.left = std::fmin(b.left, c[4 * i + k].h);
            b.right = std::fmax(b.right, c[4 * i + k].h);
            b.top = std::fmin(b.top, c[4 * i + k].v);
            b.bottom = std::fmax(b.bottom, c[4 * i + k].v);
          }
          // Rounded outward so that no covered pixel is lost. A square from 0 to 10 turned by 45
          // degrees about its middle reaches from -2.07 to 12.07 and becomes -3 to 13.
          rects[i] = RectF{std::floor(b.left), std::floor(b.top), std::ceil(b.right), std::ceil(b.bottom)};
        }
        IxelDisposeHandle(corners);
      }
      // The boxes are upright and already contain the turn, so the callback gets no angle to apply
      // again.
      a = 0;
    }
    pl.cb->clip(pl.ref, reinterpret_cast<RectF*>(*list), r, nullptr, a);
  }
  IxelDisposeHandle(list);
}

void PlayBrush(Reader& rd, RGBColor* colour, int16_t* alpha, uint8_t* pattern) {
  int32_t v[4] = {0, 0, 0, 0};
  for (int32_t& x : v) rd.Int(&x);
  // Clamps before narrowing: 70000 becomes 65535 where a plain cast would give 4464.
  auto c16 = [](int32_t x) { return static_cast<uint16_t>(x < 0 ? 0 : x > 65535 ? 65535 : x); };
  *colour = RGBColor{c16(v[0]), c16(v[1]), c16(v[2])};
  *alpha = static_cast<int16_t>(v[3] < 0 ? 0 : v[3] > 255 ? 255 : v[3]);
  // Reads into the port's own pattern, so an empty token keeps the one of the previous brush.
  rd.Pattern(pattern);
}

void PlayLine(Player& pl, Reader& rd) {
  PortRecord* p = CurrentPort();
  RectF l = rd.Rect();
  MapBounded(pl, &l);
  float colour[3];
  GetBrushColorF(1, colour);
  if (!pl.drawable) return;
  // An unturned line is offered to the line callback first; a nonzero result means it is drawn.
  // Otherwise it goes on as a path to the shape callback.
  if (pl.cb->line != nullptr && pl.angle == 0 &&
      pl.cb->line(pl.ref, &l, colour, nullptr, 0, p->penSizeF[0], p->penSizeF[1]))
    return;
  if (pl.cb->shape == nullptr) return;
  PictPath path{0, 2, 2, 1.0f, std::fmax(p->penSizeF[0], p->penSizeF[1]), 0, nullptr};
  // With a renderer cap the line is an open path of two points, framed with the larger pen side as
  // its width.
  if (p->lineCap != 0) {
    path.count = 2;
    path.points = NewPoints(2);
    if (path.points == nullptr) return;
    auto* c = reinterpret_cast<CurvePointF*>(*path.points);
    // Both controls lie on their anchor, which makes the segment straight.
    c[0] = CurvePointF{{l.left, l.top}, {l.left, l.top}, {l.left, l.top}};
    c[1] = CurvePointF{{l.right, l.bottom}, {l.right, l.bottom}, {l.right, l.bottom}};
  } else {
    // For the rectangular pen (CAP_QD) the area the pen covers is painted instead: PenLineOutline
    // leaves its outline in the scratch path and returns the number of points.
    path.first = 1;
    int32_t n = PenLineOutline(l.left, l.top, l.right, l.bottom, p->penSizeF[0], p->penSizeF[1]);
    if (n <= 0 || GetCurvePoints() == nullptr) return;
    path.count = n;
    path.points = NewPoints(n);
    if (path.points == nullptr) return;
    // Copied because the scratch path is shared and a callback that draws may refill it.
    std::memcpy(*path.points, GetCurvePoints(), static_cast<size_t>(n) * sizeof(CurvePointF));
  }
  CallShapePath(pl, path.first, &path, colour);
  IxelDisposeHandle(path.points);
}

void PlayRect(Player& pl, Reader& rd) {
  PortRecord* p = CurrentPort();
  int32_t verb = 0;
  rd.Int(&verb);
  PictShapeRect s{};
  s.rect = rd.Rect();
  MapBounded(pl, &s.rect);
  float colour[3];
  int32_t v = GetBrushColorF(verb, colour);
  // Checked only after all tokens are read, so a refused rectangle does not disturb the position
  // in the text.
  if (!pl.drawable || pl.cb->shape == nullptr || verb < 0 || verb > 5) return;
  // Only an unturned rectangle can be passed as a rectangle. If the callback returns 0, it goes
  // again as a path of four corners.
  if (pl.angle == 0 &&
      pl.cb->shape(pl.ref, kPictRect, v, &s, colour, colour, nullptr, 0, p->penSizeF[0], p->penSizeF[1],
                   PendingGradient(pl)))
    return;
  const RectF& r = s.rect;
  // FRAME (0) becomes CLOSED_FRAME (5), so the side from the last corner back to the first belongs
  // to the frame.
  PictPath path{v == 0 ? 5 : v, 2, 0, 1.5f, std::fmax(p->penSizeF[0], p->penSizeF[1]), 4, NewPoints(4)};
  if (path.points == nullptr) return;
  auto* c = reinterpret_cast<CurvePointF*>(*path.points);
  PointF corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  for (int i = 0; i < 4; ++i) c[i] = CurvePointF{corners[i], corners[i], corners[i]};
  // Points reach the callback turned once: CallShapePath turns them.
  CallShapePath(pl, path.first, &path, colour);
  IxelDisposeHandle(path.points);
}

void PlayShape(Player& pl, Reader& rd) {
  PortRecord* p = CurrentPort();
  int32_t verb = 0, join = 0;
  float width = 0, miter = 0;
  rd.Int(&verb);
  rd.Float(&width);
  // A path has a single width, so the larger scale wins: width 2 with scales 1.5 and 3 becomes 6.
  width = Bounded(std::fmax(width * ScaleH(pl), width * ScaleV(pl)));
  rd.Int(&join);
  rd.Float(&miter);
  // The writer announces 6 * n + 4 tokens, and the division drops the odd one: for four points (28
  // - 3) / 6 = 4.
  int32_t n = (rd.el->count - 3) / 6;
  if (n < 0) n = 0;
  Handle pts = n > 0 ? NewPoints(n) : nullptr;
  // Points are read even when no memory was found for them, which keeps the reader in step with
  // the text.
  for (int32_t i = 0; i < n; ++i) {
    CurvePointF c;
    rd.Float(&c.in.h);
    rd.Float(&c.in.v);
    rd.Float(&c.anchor.h);
    rd.Float(&c.anchor.v);
    rd.Float(&c.out.h);
    rd.Float(&c.out.v);
    MapBounded(pl, &c.in.h, &c.in.v);
    MapBounded(pl, &c.anchor.h, &c.anchor.v);
    MapBounded(pl, &c.out.h, &c.out.v);
    if (pts) reinterpret_cast<CurvePointF*>(*pts)[i] = c;
  }
  float colour[3];
  int32_t v = GetBrushColorF(verb, colour);
  if (pl.drawable && pts != nullptr && verb >= 0 && verb <= 5) {
    // Renumbers the port's caps for the path: CAP_ROUND (1) becomes 0, CAP_SQUARE (3) becomes 1,
    // and the others become 2.
    int32_t cap = p->lineCap == 1 ? 0 : p->lineCap == 3 ? 1 : 2;
    PictPath path{v, cap, join, miter, width, n, pts};
    CallShapePath(pl, v, &path, colour);
  }
  IxelDisposeHandle(pts);
}

void PlayText(Player& pl, Reader& rd) {
  PortRecord* p = CurrentPort();
  int16_t font = FontNameToID(pl.fontName);
  float x = 0, y = 0;
  rd.Float(&x);
  rd.Float(&y);
  MapPoint(pl, &x, &y);
  // Stays across resets: filled on each call, and element lists may point at it.
  static char text[4096];
  // Text beyond 4095 bytes is cut, while the reader still moves past the whole token.
  rd.String(text, sizeof text);
  int32_t symbol = 0;
  rd.Int(&symbol);
  float colour[3];
  GetBrushColorF(1, colour);
  if (!pl.drawable || pl.cb->text == nullptr) return;
  float saved = p->txAngle;
  float a = pl.angle + pl.textAngle;
  // The port carries the summed angle during the callback and gets its own back right after it.
  p->txAngle = a;
  const float ratio[2] = {1.0f, 1.0f};
  pl.cb->text(pl.ref, text, static_cast<int32_t>(std::strlen(text)), font, static_cast<int16_t>(pl.face), 8, x, y,
              pl.textSize, 0, a, ScaleH(pl), ratio, colour, static_cast<uint8_t>(symbol != 0));
  p->txAngle = saved;
}

// The image's planes into a new 32-bit port with alpha; null on bad data (reported).
PortRecord* DecodeImage(const char* data, int32_t n, int32_t w, int32_t h) {
  // The sides must fit the int16 fields of the port's rectangle.
  if (w <= 0 || h <= 0 || w > 32767 || h > 32767) return nullptr;
  int64_t need = static_cast<int64_t>(w) * h * 4;
  // Upper bound for the decoded bytes, used as buffer size and plausibility test. For 400
  // characters it is 303, so at most 303 * 64 + 128 = 19520 unpacked bytes, or 4880 pixels, are
  // believed before anything is allocated.
  int64_t decodedMax = static_cast<int64_t>(n) * 3 / 4 + 3;
  // PackBits gives at most 128 bytes for 2: a larger image cannot be in the data.
  if (need > decodedMax * 64 + 128 || need > 0x3FFFFFFF) {
    IxelErreur("Float picture: image of %d x %d larger than its data", w, h);
    return nullptr;
  }
  auto* packed = reinterpret_cast<uint8_t*>(IxelNewPtr(static_cast<int32_t>(decodedMax), FourCC("gfpr")));
  auto* planes = reinterpret_cast<uint8_t*>(IxelNewPtr(static_cast<int32_t>(need), FourCC("toff")));
  PortRecord* port = nullptr;
  if (packed != nullptr && planes != nullptr) {
    int64_t got = DecodeBase64(data, n, packed);
    // Unpacking has to fill all four planes; otherwise no port is made and the error is reported.
    if (got > 0 && UnpackBitsToBuffer(packed, static_cast<long>(got), static_cast<long>(need), planes)) {
      Rect r{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
      port = NewAlphaOffscreen(&r);
    } else {
      IxelErreur("Float picture: image data of %d x %d is short", w, h);
    }
  }
  if (port != nullptr) {
    EnableAlphaChannel(port);
    Ptr base = nullptr, alpha = nullptr;
    int32_t rowBytes = 0, alphaRow = 0;
    int16_t step = 0, alphaStep = 0;
    Rect bounds;
    GetPortPixelsAndAlpha(port, nullptr, &base, &rowBytes, &step, &alpha, &alphaRow, &alphaStep, &bounds);
    int64_t plane = static_cast<int64_t>(w) * h;
    // A port without pixels or smaller than the image is given up, since the loops below write w
    // by h pixels.
    if (base == nullptr || bounds.right - bounds.left < w || bounds.bottom - bounds.top < h) {
      DisposePort(port);
      port = nullptr;
    } else {
      for (int32_t y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint8_t*>(base) + static_cast<int64_t>(y) * rowBytes;
        auto* arow = alpha ? reinterpret_cast<uint8_t*>(alpha) + static_cast<int64_t>(y) * alphaRow : nullptr;
        for (int32_t x = 0; x < w; ++x) {
          int64_t i = static_cast<int64_t>(y) * w + x;
          uint8_t* px = row + static_cast<int64_t>(x) * step;
          // The planes go back in the pixel order blue, green, red that PutImageData read.
          px[2] = planes[i];
          px[1] = planes[plane + i];
          px[0] = planes[2 * plane + i];
          if (arow) arow[static_cast<int64_t>(x) * alphaStep] = planes[3 * plane + i];
        }
      }
    }
  }
  // Reached on success and failure alike, so both work buffers are released on each way out. A
  // returned port belongs to the caller.
  IxelDisposePtr(reinterpret_cast<Ptr>(packed));
  IxelDisposePtr(reinterpret_cast<Ptr>(planes));
  return port;
}

void PlayOffscreen(Player& pl, Reader& rd) {
  int32_t w = 0, h = 0, mode = 0;
  rd.Int(&w);
  rd.Int(&h);
  RectF d = rd.Rect();
  MapBounded(pl, &d);
  rd.Int(&mode);
  int32_t n = 0;
  char* data = rd.LongString(&n);
  if (data != nullptr && pl.drawable && pl.cb->pixels != nullptr) {
    PortRecord* image = DecodeImage(data, n, w, h);
    if (image != nullptr) {
      RectF src{0, 0, static_cast<float>(w), static_cast<float>(h)};
      if (pl.angle != 0) {
        // The turned image (transparent black around it), centred on the turned centre.
        PortRecord* turned = RotateOffscreen(image, 0, 0, 0, 0, -pl.angle);
        // If the turned copy cannot be made, the upright image is drawn around the turned centre.
        if (turned != nullptr) {
          DisposePort(image);
          image = turned;
          const Rect& b = turned->portRect;
          src = RectF{0, 0, static_cast<float>(b.right - b.left), static_cast<float>(b.bottom - b.top)};
        }
        float ch = (d.left + d.right) / 2, cv = (d.top + d.bottom) / 2;
        // Keeps the scale of the upright image. One 100 wide drawn 200 wide that grows to 141 by
        // turning gets the half width 141 * 200 / 100 / 2 = 141, so it is drawn 282 wide.
        float hw = src.right * (d.right - d.left) / static_cast<float>(w) / 2;
        float hh = src.bottom * (d.bottom - d.top) / static_cast<float>(h) / 2;
        RotatePointF(&ch, &cv, pl.centreH, pl.centreV, pl.angle);
        d = RectF{ch - hw, cv - hh, ch + hw, cv + hh};
      }
      pl.cb->pixels(pl.ref, image, &src, &d, 72.0f, 72.0f);
      // The image is disposed of right after the callback, which must not keep it.
      DisposePort(image);
    }
  }
  IxelDisposePtr(data);
}

// Reads one element's tokens and either changes port or player state, or draws. Tokens it leaves
// unread, such as all of an unknown kind, are skipped by IxelPlayPicture.
void PlayElement(Player& pl, Reader& rd, int32_t kind) {
  PortRecord* p = CurrentPort();
  switch (kind) {
    case kFpVers: {
      char version[100];
      rd.String(version, sizeof version);
      short a = 0, b = 0, c = 0;
      std::sscanf(version, "%hd.%hd.%hd", &a, &b, &c);
      break;
    }
    case kFpBBox:
      pl.frame = rd.Rect();
      // Both extents must be positive. The comparisons are also false for an inverted frame, so
      // nothing is drawn then.
      pl.drawable = pl.frame.right > pl.frame.left && pl.frame.bottom > pl.frame.top && DstW(pl) > 0 && DstH(pl) > 0;
      break;
    case kFpClip: PlayClip(pl, rd); break;
    case kFpPenSize:
      rd.Float(&p->penSizeF[0]);
      rd.Float(&p->penSizeF[1]);
      // Width and height are scaled each by its own axis, unlike the single width of a shape.
      p->penSizeF[0] = Bounded(p->penSizeF[0] * ScaleH(pl));
      p->penSizeF[1] = Bounded(p->penSizeF[1] * ScaleV(pl));
      break;
    case kFpBrush: PlayBrush(rd, &p->foreColor, &p->foreAlpha, p->pnPat); break;
    case kFpBackBrush: PlayBrush(rd, &p->backColor, &p->backAlpha, p->bkPat); break;
    case kFpGradient: {
      int32_t v[18] = {};
      for (int i = 0; i < 18; ++i) rd.Int(&v[i]);
      GradientSpec& g = pl.gradient;
      g.direction = static_cast<uint8_t>(v[0]);
      g.stopCount = static_cast<uint16_t>(v[1]);
      // Stop i takes the values 2 + 4 * i to 5 + 4 * i, so stop 1 is v[6] to v[9]. Four stops are
      // stored whatever stopCount says.
      for (int i = 0; i < 4; ++i)
        g.stops[i] = GradientStop{static_cast<uint16_t>(v[2 + 4 * i]), static_cast<uint16_t>(v[3 + 4 * i]),
                                  static_cast<uint16_t>(v[4 + 4 * i]), static_cast<uint16_t>(v[5 + 4 * i])};
      pl.gradientPending = true;
      break;
    }
    case kFpFillPattern: rd.Pattern(p->fillPat); break;
    case kFpLineCap: {
      int32_t cap = 0;
      rd.Int(&cap);
      p->lineCap = cap;
      break;
    }
    case kFpLine: PlayLine(pl, rd); break;
    case kFpRect: PlayRect(pl, rd); break;
    case kFpShape: PlayShape(pl, rd); break;
    case kFpTxFont: {
      rd.String(pl.fontName, sizeof pl.fontName);
      rd.Float(&pl.textSize);
      // Text has one size, so it follows the horizontal scale alone.
      pl.textSize = Bounded(pl.textSize * ScaleH(pl));
      rd.Int(&pl.face);
      rd.Float(&pl.textAngle);
      break;
    }
    case kFpText: PlayText(pl, rd); break;
    case kFpOffscreen: PlayOffscreen(pl, rd); break;
    default: break;
  }
  if (kind == kFpLine || kind == kFpRect || kind == kFpShape || kind == kFpText || kind == kFpOffscreen)
    pl.gradientPending = false;
}
}  // namespace

// Least form: float pictures play through the classic player's callbacks (`PictCallbacks`): the
//   clip callback gets no query call, so a turned clip becomes the upright boxes of its turned
//   rectangles (no region through an offscreen).
void IxelPlayPicture(PicHandle picture, const RectF* dst, void* ref, const PictCallbacks* callbacks, float angle) {
  // A classic picture goes to the classic player, which is not given the angle.
  if (picture == nullptr || IsClassicPicture(picture)) {
    if (picture != nullptr) IxelBrowsePicture(picture, dst, ref, callbacks);
    return;
  }
  PortRecord* p = CurrentPort();
  int32_t size = IxelGetHandleSize(picture);
  if (p == nullptr || dst == nullptr || callbacks == nullptr ||
      !IsFloatText(reinterpret_cast<const uint8_t*>(*picture), size))
    return;
  static const PictCallbacks kNone{};
  auto* pl = reinterpret_cast<Player*>(IxelNewPtrClear(sizeof(Player), FourCC("fppl")));
  if (pl == nullptr) return;
  // Points straight into the picture's handle: callbacks must not change, resize or dispose of the
  // picture before playback is over.
  pl->text = reinterpret_cast<const char*>(*picture);
  pl->end = size;
  pl->dst = *dst;
  pl->frame = *dst;
  pl->centreH = (dst->left + dst->right) / 2;
  pl->centreV = (dst->top + dst->bottom) / 2;
  // Without a shape callback nothing is turned, because turned lines and rectangles reach the
  // caller only as paths.
  pl->angle = callbacks->shape ? angle : 0;
  if (!std::isfinite(pl->angle)) pl->angle = 0;
  pl->drawable = DstW(*pl) > 0 && DstH(*pl) > 0;
  pl->ref = ref;
  pl->cb = callbacks ? callbacks : &kNone;
  pl->textSize = 12.0f;

  DrawingState state;
  SaveDrawingState(&state);
  // These fields are saved by hand beside the drawing state and put back after it is restored.
  uint8_t fillPat[8], bkPat[8];
  std::memcpy(fillPat, p->fillPat, 8);
  std::memcpy(bkPat, p->bkPat, 8);
  float txSize = p->txSize, clipAngle = p->clipAngle;
  p->penSizeF[0] = p->penSizeF[1] = 1.0f;
  // Pen cap and the patterns below must be the recorder's starting values, as a picture records
  // them only once they change.
  p->lineCap = 0;
  p->foreColor = RGBColor{0, 0, 0};
  p->foreAlpha = 255;
  p->backColor = RGBColor{65535, 65535, 65535};
  p->backAlpha = 255;
  p->clipAngle = 0;
  p->txSize = 12;
  // No pixel patterns: the picture's brushes paint and erase, not the port's theme brushes
  // (the drawing state gives them back).
  PenPixPat(nullptr);
  BackPixPat(nullptr);
  std::memcpy(p->fillPat, kSolid, 8);
  std::memcpy(p->pnPat, kSolid, 8);

  int32_t at = kHeader;
  while (at < pl->end) {
    FloatPictElement el{};
    at = NextToken(pl->text, at, pl->end, el.name, sizeof el.name);
    // An empty name means that the text has run out, with or without an END.
    if (el.name[0] == 0) break;
    el.text = pl->text;
    el.start = at;
    // With 20 characters left, a count above 20 / 2 + 1 = 11 is refused, so a damaged count cannot
    // ask for a huge allocation.
    at = ReadIntToken(pl->text, at, pl->end, &el.count);
    // Every token takes at least two characters of what is left.
    if (el.count < 0 || el.count > (pl->end - at) / 2 + 1) {
      IxelErreur("Float picture: element %s has a bad token count %d", el.name, el.count);
      break;
    }
    // A name not in the table keeps this kind, and its count is enough to step over it.
    el.kind = kFpUnknown;
    for (int32_t k = 0; k < kElementCount; ++k)
      if (std::strcmp(el.name, kElementNames[k]) == 0) el.kind = k;
    // At least one slot, so that an element without tokens does not ask for a block of zero bytes.
    int64_t slots = el.count > 0 ? el.count : 1;
    if (slots * static_cast<int64_t>(sizeof(void*)) > INT32_MAX) break;
    el.positions = reinterpret_cast<int32_t*>(IxelNewPtrClear(static_cast<int32_t>(slots * 4), FourCC("pspr")));
    el.values = reinterpret_cast<void**>(
        IxelNewPtrClear(static_cast<int32_t>(slots * static_cast<int64_t>(sizeof(void*))), FourCC("ptpr")));
    if (el.positions == nullptr || el.values == nullptr) {
      IxelDisposePtr(reinterpret_cast<Ptr>(el.positions));
      IxelDisposePtr(reinterpret_cast<Ptr>(el.values));
      break;
    }
    Reader rd{pl, at, &el};
    pl->element = &el;
    PlayElement(*pl, rd, el.kind);
    at = rd.at;
    // Starts at the number of tokens actually consumed, so that the next read begins at an element
    // name.
    for (int32_t i = el.consumed; i < el.count && at < pl->end; ++i) at = NextToken(pl->text, at, pl->end, nullptr, 0);
    el.end = at;
    // Called after the element was played. The record and its arrays exist only during the call.
    if (pl->cb->opcode != nullptr)
      pl->cb->opcode(pl->ref, static_cast<int16_t>(el.kind), 1, nullptr, nullptr, reinterpret_cast<const uint8_t*>(&el), -1);
    IxelDisposePtr(reinterpret_cast<Ptr>(el.positions));
    IxelDisposePtr(reinterpret_cast<Ptr>(el.values));
    if (el.kind == kFpEnd) break;
  }

  RestoreDrawingState(&state);
  // Must follow RestoreDrawingState, so that the values saved by hand are the ones that remain.
  std::memcpy(p->fillPat, fillPat, 8);
  std::memcpy(p->bkPat, bkPat, 8);
  p->txSize = txSize;
  p->clipAngle = clipAngle;
  IxelDisposePtr(reinterpret_cast<Ptr>(pl));
}

// ---- Drawing into the current port -------------------------------------------------------------

namespace {
struct PortPlay {
  // Passed as ref to the callbacks of DrawFloatPictureInPort, which owns the region and disposes
  // of it after playback.
  PortRecord* port;
  RgnHandle callerClip;
};

// Draws in the colour an element gives; the port's foreground, the picture's brush, is kept
// for the next element (an erase's colour, the background, would otherwise paint the rest).
// A classic recording gets the colour as its own opcode.
struct UseColour {
  PortRecord* p = CurrentPort();
  RGBColor saved = p->foreColor;
  // Members are initialised in this order, and the foreground is saved before the constructor body
  // replaces it. The answer is kept so that the destructor restores by the same way the colour was
  // set.
  bool recorded = IsRecordingClassicPicture();
  explicit UseColour(const float c[3]) {
    auto comp = [](float v) {
      // Rounds to the nearest value, 0.5 giving 32768, and clamps before the cast to 16 bits.
      float x = v * 65535.0f + 0.5f;
      return static_cast<uint16_t>(x < 0 ? 0 : x > 65535 ? 65535 : x);
    };
    const RGBColor colour{comp(c[0]), comp(c[1]), comp(c[2])};
    if (recorded) RGBForeColor(&colour);
    else p->foreColor = colour;
  }
  ~UseColour() {
    if (recorded) RGBForeColor(&saved);
    else p->foreColor = saved;
  }
  // A copy would restore the colour a second time.
  UseColour(const UseColour&) = delete;
  UseColour& operator=(const UseColour&) = delete;
};

uint8_t PortLine(void*, const RectF* l, const float fore[3], const uint8_t*, int16_t, float, float) {
  const UseColour couleur(fore);
  IxelMoveToF(l->left, l->top);
  IxelLineToF(l->right, l->bottom);
  // Reports the line as drawn, so PlayLine does not send it again as a path.
  return 1;
}

uint8_t PortShape(void*, int32_t kind, int32_t verb, const void* shape, const float fore[3], const float*,
                  const uint8_t*, int16_t, float, float, const GradientSpec*) {
  const UseColour couleur(fore);
  if (kind == kPictRect) {
    // A rectangle is closed by nature, so CLOSED_FRAME is drawn as an ordinary FRAME.
    IxelDrawRectF(static_cast<int16_t>(verb == 5 ? 0 : verb), &static_cast<const PictShapeRect*>(shape)->rect);
    return 1;
  }
  if (kind != kPictPathKind) return 0;
  const auto* path = static_cast<const PictPath*>(shape);
  // An empty path counts as drawn; only an unknown kind returns 0.
  if (path->points == nullptr || path->count <= 0) return 1;
  DrawCurvePolygon(reinterpret_cast<const CurvePointF*>(*path->points), path->count, static_cast<int16_t>(path->first),
                   static_cast<int16_t>(path->lineCap), static_cast<int16_t>(path->lineJoin), path->penWidth,
                   path->miterLimit);
  return 1;
}

void PortText(void*, const char* utf8, int32_t count, int16_t font, int16_t face, int16_t, float x, float y, float size,
              float, float angle, float, const float*, const float fore[3], uint8_t) {
  PortRecord* p = CurrentPort();
  const UseColour couleur(fore);
  // The port's text size is read as an int16 too.
  const float bounded = size < 0.1f ? 0.1f : size > 32767.0f ? 32767.0f : size;
  if (IsRecordingClassicPicture()) {
    // The classic recording gets the text's font, face and size as its own opcodes.
    TextFont(font);
    TextFace(face);
    TextSize(bounded);
  }
  // Font, face and angle set here outlast the call; DrawFloatPictureInPort puts them back at the
  // end.
  p->txFont = font;
  p->txFace = static_cast<uint8_t>(face);
  p->txSize = bounded;
  p->txAngle = angle;
  IxelMoveToF(x, y);
  if (p->classicDrawing) {
    IxelDrawUTF8Text(utf8, 0, static_cast<uint32_t>(count));
    return;
  }
  // Float ports draw (or record) the text as its UTF-16 units.
  int32_t n = 0;
  UniChar* units = UTF8ToUTF16(utf8, 0, count, &n);
  if (units != nullptr && n > 0) IxelDrawTextF(units, 0, n, 1);
  ReleaseConvertedString(units);
}

void PortClip(void* ref, const RectF* rects, int32_t count, RgnHandle, float) {
  auto* play = static_cast<PortPlay*>(ref);
  RgnHandle clip = NewRgn(), one = NewRgn();
  if (clip != nullptr && one != nullptr && rects != nullptr) {
    // In a list of several rectangles the first is the bounding box of the rest. Adding it would
    // fill the gaps between them, so it is used only when it stands alone.
    for (int32_t i = count > 1 ? 1 : 0; i < count; ++i) {
      Rect r;
      RectFToRect16(&rects[i], &r);
      RectRgn(one, &r);
      UnionRgn(clip, one, clip);
    }
    // The picture's clip never reaches beyond the caller's.
    SectRgn(play->callerClip, clip, clip);
    // Installed from a temporary region, which is disposed of below together with the work region.
    SetClip(clip);
  }
  DisposeRgn(one);
  DisposeRgn(clip);
}

void PortPixels(void* ref, PortRecord* image, const RectF* src, const RectF* dst, float, float) {
  auto* play = static_cast<PortPlay*>(ref);
  Rect s, d;
  // Both rectangles are widened to whole pixels, so a fractional destination covers each pixel it
  // touches.
  RectFToRect16(src, &s);
  RectFToRect16(dst, &d);
  CopyBits(GetPortBitMapForCopyBits(image), GetPortBitMapForCopyBits(play->port), &s, &d, 0,
           play->port->clipRgn);
}
}  // namespace

void DrawFloatPictureInPort(PicHandle picture, const Rect* r, float angle) {
  PortRecord* p = CurrentPort();
  if (p == nullptr || picture == nullptr || r == nullptr || p->clipRgn == nullptr) return;
  RgnHandle callerClip = NewRgn();
  if (callerClip == nullptr) return;
  // PortClip replaces the port's clip during playback, so a copy serves both as its outer limit
  // and for the way back.
  CopyRgn(p->clipRgn, callerClip);
  uint8_t face = p->txFace;
  int16_t font = p->txFont;
  float txAngle = p->txAngle;
  RectF dst;
  RectToRectF(r, &dst);
  PortPlay play{p, callerClip};
  // Callbacks left null are skipped, as the player tests each one before calling it.
  PictCallbacks callbacks{nullptr, nullptr, PortLine, PortClip, PortShape, PortText, PortPixels};
  IxelPlayPicture(picture, &dst, &play, &callbacks, angle);
  SetClip(callerClip);
  DisposeRgn(callerClip);
  p->txFace = face;
  p->txFont = font;
  p->txAngle = txAngle;
}

Boolean GetFloatPictureFrame(PicHandle picture, RectF* out) {
  if (picture == nullptr || out == nullptr) return 0;
  int32_t size = IxelGetHandleSize(picture);
  const char* text = reinterpret_cast<const char*>(*picture);
  if (!IsFloatText(reinterpret_cast<const uint8_t*>(text), size)) return 0;
  // Just holds the longest listed name, FILLPATTERN. A longer one is cut, which cannot turn it
  // into BBOX.
  char name[12];
  int32_t at = kHeader;
  // The frame is the first BBOX, which the recorder writes second.
  for (int element = 0; element < 8 && at < size; ++element) {
    at = NextToken(text, at, size, name, sizeof name);
    int32_t count = 0;
    at = ReadIntToken(text, at, size, &count);
    if (std::strcmp(name, "BBOX") == 0) {
      float v[4] = {0, 0, 0, 0};
      for (float& x : v) {
        at = ReadFloatToken(text, at, size, &x);
        x = Bounded(x);
      }
      *out = RectF{v[0], v[1], v[2], v[3]};
      return 1;
    }
    // Steps over the tokens of other elements; the end of the text stops even a huge count.
    for (int32_t i = 0; i < count && at < size; ++i) at = NextToken(text, at, size, nullptr, 0);
  }
  return 0;
}

PicHandle FloatPictureToClassic(PicHandle picture) {
  RectF f;
  if (!GetFloatPictureFrame(picture, &f)) return nullptr;
  Rect frame;
  // The classic frame takes whole coordinates, rounded outward: 0.4 to 9.6 becomes 0 to 10.
  RectFToRect16(&f, &frame);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // One pixel is enough, because the port serves only to record the drawing calls.
  PortRecord* port = NewOffscreenPortDisplayScale(1, 1, 32);
  if (port == nullptr) return nullptr;
  SetPort(port);
  // Makes the pen and text calls of playback take their classic paths while the recording runs.
  port->classicDrawing = 1;
  PicHandle classic = StartPicture(&frame);
  if (classic != nullptr) {
    DrawPicture(picture, &frame);
    EndPictureRecording();
  }
  // The former port is made current again before the temporary one is disposed of, so the current
  // port never refers to a released one.
  SetPort(saved);
  DisposePort(port);
  return classic;
}
