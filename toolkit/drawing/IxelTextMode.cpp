/*
 * Converts typed bytes and whole text files between encodings, checks whether text can be
 * displayed, and turns points and rectangles of edit records. The text mode and the held lead byte
 * are file-wide state, so typed bytes must reach ShiftJISKeyToUnichar in typing order, from one
 * source at a time. The file functions work on the caller's open FILE and leave it open. Corners,
 * polygons and regions all come from CentreOf and Rotated, so the shapes of one record agree with
 * each other.
 */
#include "toolkit/drawing/IxelTextMode.h"

#include <cmath>
#include <cstring>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {
Boolean gUnicodeMode = 1;
// Zero means that none is held; no lead byte has that value.
uint8_t gLeadByte = 0;
uint32_t gLeadTicks = 0;
constexpr float kDegree = 0.017453294f;

// The gap 0xA0 to 0xDF holds single-byte codes, so a byte such as 0xB1 is not held back to wait
// for a second one.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The low five bits select the character set; higher bits of the code do not affect the answer.
bool IsUTF16Code(int code) { return IsUtf16Charset(code & 0x1F); }

struct Centre {
  float h, v;
};

// Halves are kept, so a rectangle from 0 to 5 has its centre at 2.5; Rotated truncates later.
Centre CentreOf(const TERec* te) {
  return Centre{(te->destRect.left + te->destRect.right) / 2.0f, (te->destRect.top + te->destRect.bottom) / 2.0f};
}

// Goes to polar form about c, adds the angle and comes back. Screen v grows downwards, hence the
// negated dy and sine. With centre (50, 50) and 90 degrees, the point h = 60, v = 50 has r = 10
// and lands at h = 50, v = 40, above the centre.
Point Rotated(const TERec* te, Centre c, float h, float v) {
  // Angle 0 skips the trigonometry because its truncation could move a point: with the centre at
  // 2.5, h = 5 would come back as 4.
  if (te->rotation == 0) return Point{static_cast<int16_t>(v), static_cast<int16_t>(h)};
  // Single precision throughout: at 90 degrees the sine rounds to 1.
  float dx = h - c.h, dy = v - c.v;
  float r = std::sqrt(dx * dx + dy * dy);
  float theta = std::atan2(-dy, dx) + te->rotation * kDegree;
  // Centre and offset are truncated separately, so 2.5 + 2.5 gives 4 here. Truncating the sum
  // instead would shift some corners by a pixel.
  return Point{static_cast<int16_t>(std::trunc(c.v) + std::trunc(-r * std::sin(theta))),
               static_cast<int16_t>(std::trunc(c.h) + std::trunc(r * std::cos(theta)))};
}
}  // namespace

Boolean IsUnicodeTextMode() { return gUnicodeMode; }

// The file layer's wide-file-name flag stays as it is; SetUnicodeTextMode is what moves the two
// together.
void ResetTextModeState() {
  gUnicodeMode = 1;
  gLeadByte = 0;
  gLeadTicks = 0;
}

// Returns the file layer's previous wide-file-name flag, which follows the mode.
Boolean SetUnicodeTextMode(Boolean on) {
  gUnicodeMode = on ? 1 : 0;
  return SetWideFileNames(gUnicodeMode);
}

// Least form: valid UTF-8 (and below U+0100 in the 8-bit mode); the toolkit's two text-handling
//   settings are not consulted.
Boolean TexteAffichableInterface(const char* text, int32_t length, Boolean unicodeMode) {
  if (text == nullptr || length <= 0) return 1;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (int32_t i = 0; i < length;) {
    unsigned char c = p[i];
    // The lead byte's high bits give the length, and 0 marks a byte that cannot start a character.
    // For C3 A9, n is 2, the mask 0x7F >> 2 leaves 3, and (3 << 6) | 0x29 gives 0xE9, which passes
    // in both modes.
    int32_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // Tested before the following bytes are read, so text cut off inside a character fails instead
    // of being read past its length.
    if (n == 0 || i + n > length) return 0;
    uint32_t code = n == 1 ? c : static_cast<uint32_t>(c & (0x7F >> n));
    for (int32_t k = 1; k < n; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return 0;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    if (!unicodeMode && code > 0xFF) return 0;
    i += n;
  }
  return 1;
}

uint16_t MacRomanCharToUnichar(uint8_t b) { return MacRomanByteToUnichar(b); }

uint16_t ShiftJISKeyToUnichar(uint8_t b) {
  uint32_t now = TickCount();
  // The unsigned difference survives a wrap of the tick counter: a lead byte held at 0xFFFFFFF0 is
  // 32 ticks old at 0x10. An expired lead byte is dropped, and b is then treated as a first byte.
  if (gLeadByte != 0 && now - gLeadTicks > 60) gLeadByte = 0;
  if (gLeadByte != 0) {
    char pair[2] = {static_cast<char>(gLeadByte), static_cast<char>(b)};
    // Cleared before the conversion, so a pair that does not convert cannot affect the next key.
    // Such a pair returns 0, just as a held lead byte does.
    gLeadByte = 0;
    int32_t n = 0;
    UniChar* u = ShiftJISToUTF16(pair, 0, 2, &n);
    uint16_t unit = (u != nullptr && n > 0) ? u[0] : 0;
    ReleaseConvertedString(u);
    return unit;
  }
  if (IsLeadByte(b)) {
    gLeadByte = b;
    gLeadTicks = now;
    return 0;
  }
  return MacRomanByteToUnichar(b);
}

void* ReadTextFileConverted(FILE* file, int16_t source, int16_t target, int32_t* outLength) {
  if (outLength) *outLength = 0;
  if (file == nullptr) return nullptr;
  if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
  long size = std::ftell(file);
  // The buffer's size (and the converter's counts) live in 32 bits.
  if (size < 0 || size > INT32_MAX - 2) return nullptr;
  std::rewind(file);
  // Two spare zero bytes end the text whether its units are one or two bytes wide.
  Ptr buffer = GetConversionBuffer(static_cast<int32_t>(size) + 2, FourCC("T224"));
  if (buffer == nullptr) return nullptr;
  // Cleared first so that zeros follow the bytes even after a short read; length counts what
  // really arrived.
  std::memset(buffer, 0, static_cast<size_t>(size) + 2);
  size_t got = std::fread(buffer, 1, static_cast<size_t>(size), file);
  auto length = static_cast<int32_t>(got);
  int32_t skip = 0;
  int code = source;
  // A byte-order mark is skipped only on detection. With an explicit source it is converted as
  // part of the text.
  if (source == -1) {
    int16_t mark = 0;
    code = DetectTextEncoding(buffer, length, &mark);
    skip = mark;
  }
  int32_t count = length - skip;
  // The converter counts 16-bit units for UTF-16: six bytes with a two-byte mark leave 4 / 2 = 2
  // units, and 3 are converted with the terminator.
  if (IsUTF16Code(code)) count /= 2;
  int32_t n = 0;
  void* result = ConvertTextEncoding(buffer + skip, 0, count + 1, static_cast<TextEncodingCode>(code),
                                     static_cast<TextEncodingCode>(target), &n);
  ReleaseConvertedString(buffer);
  if (outLength) *outLength = result ? n : 0;
  return result;
}

Boolean WriteTextFileConverted(FILE* file, const void* text, int32_t length, int16_t source, int16_t target) {
  if (file == nullptr || text == nullptr || length < 0) return 0;
  int32_t n = 0;
  void* converted = ConvertTextEncoding(text, 0, length, static_cast<TextEncodingCode>(source),
                                        static_cast<TextEncodingCode>(target), &n);
  // A null result for an empty text is no failure: a new file still gets its mark.
  if (converted == nullptr && length > 0) return 0;
  bool ok = true;
  // Testing the position lets a caller write a file in several calls and still get a single mark.
  if (std::ftell(file) == 0) {
    int charset = target & 0x1F;
    if (charset == kCharsetUTF8) {
      static const unsigned char kMark[3] = {0xEF, 0xBB, 0xBF};
      ok = std::fwrite(kMark, 1, 3, file) == 3;
    } else if (IsUtf16Charset(charset)) {
      // The mark is U+FEFF in the byte order of the units that follow it.
      UniChar mark = 0xFEFF;
      // Written in the machine's own order, this value gives the mark's bytes reversed: FE FF on a
      // little-endian machine.
      if (charset == kCharsetUTF16Swapped) mark = 0xFFFE;
      ok = std::fwrite(&mark, 1, 2, file) == 2;
    }
  }
  size_t bytes = IsUTF16Code(target) ? static_cast<size_t>(n) * 2 : static_cast<size_t>(n);
  if (ok && bytes > 0) ok = std::fwrite(converted, 1, bytes, file) == bytes;
  ReleaseConvertedString(converted);
  return ok ? 1 : 0;
}

// A displacement has no position, so the centre plays no part: dx = 10, dy = 0 at 90 degrees
// becomes h = 0, v = -10.
void RotateTEVector(const TERec* te, float dx, float dy, Point* out) {
  if (te == nullptr || out == nullptr) return;
  if (te->rotation == 0) {
    *out = Point{static_cast<int16_t>(std::trunc(dy)), static_cast<int16_t>(std::trunc(dx))};
    return;
  }
  float r = std::sqrt(dx * dx + dy * dy);
  float theta = std::atan2(-dy, dx) + te->rotation * kDegree;
  *out = Point{static_cast<int16_t>(std::trunc(-r * std::sin(theta))), static_cast<int16_t>(std::trunc(r * std::cos(theta)))};
}

void RotateTEPoint(const TERec* te, Point pt, Point* out) {
  if (te == nullptr || out == nullptr) return;
  *out = Rotated(te, CentreOf(te), pt.h, pt.v);
}

void RotateTERectCorners(const TERec* te, Point out[4]) {
  if (te == nullptr || out == nullptr) return;
  Centre c = CentreOf(te);
  const LongRect& d = te->destRect;
  out[0] = Rotated(te, c, d.left, d.top);
  out[1] = Rotated(te, c, d.right, d.top);
  out[2] = Rotated(te, c, d.left, d.bottom);
  out[3] = Rotated(te, c, d.right, d.bottom);
}

PolyHandle RotatedRectPoly(const TERec* te, const Rect* r) {
  if (te == nullptr || r == nullptr) return nullptr;
  Centre c = CentreOf(te);
  // The corners run around the outline. The row-by-row order of RotateTERectCorners would make the
  // sides cross.
  Point corners[4] = {Rotated(te, c, r->left, r->top), Rotated(te, c, r->right, r->top),
                      Rotated(te, c, r->right, r->bottom), Rotated(te, c, r->left, r->bottom)};
  PolyHandle poly = OpenPoly();
  if (poly == nullptr) return nullptr;
  MoveTo(corners[0].h, corners[0].v);
  for (int i = 1; i < 4; ++i) LineTo(corners[i].h, corners[i].v);
  LineTo(corners[0].h, corners[0].v);
  ClosePoly();
  return poly;
}

RgnHandle RotatedRectRgn(const TERec* te, const Rect* r) {
  if (te == nullptr || r == nullptr) return nullptr;
  // Allocated before OpenRgn, so running out of memory leaves no recording open.
  RgnHandle rgn = NewRgn();
  if (rgn == nullptr) return nullptr;
  if (te->rotation == 0) {
    // Unturned, the rectangle is its own region.
    RectRgn(rgn, r);
    return rgn;
  }
  Centre c = CentreOf(te);
  Point corners[4] = {Rotated(te, c, r->left, r->top), Rotated(te, c, r->right, r->top),
                      Rotated(te, c, r->right, r->bottom), Rotated(te, c, r->left, r->bottom)};
  OpenRgn();
  MoveTo(corners[0].h, corners[0].v);
  for (int i = 1; i < 4; ++i) LineTo(corners[i].h, corners[i].v);
  LineTo(corners[0].h, corners[0].v);
  CloseRgn(rgn);
  return rgn;
}

// The pivot is still the centre of destRect, so a turned view region shifts when destRect moves,
// even if viewRect does not.
RgnHandle RotatedViewRgn(const TERec* te) { return te ? RotatedRectRgn(te, &te->viewRect) : nullptr; }
