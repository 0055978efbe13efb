/*
 * Gathers independent helpers for paths, Pascal and C text, bits, rectangles and polygons, and
 * keeps the highlight colour and an auxiliary value for the toolkit. ResetStringsState restores
 * those two and leaves the program's file name alone. The helpers that change text in place take
 * no buffer size, so the caller must provide the room.
 */
#include "toolkit/strings/IxelStrings.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelKeyState.h"
#include "toolkit/themes/IxelThemeBackdrop.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelPlatformFiles.h"

namespace {

// These starting values are repeated in ResetStringsState; change both together.
RGBColor gHighlight = {0x0000, 0xF000, 0x8000};
uint16_t gAuxValue = 3;
// Stays across resets: the program's file name, set once at start.
char gAppFileName[kIxelPathBufferSize];

}  // namespace

// The buffer needs one spare byte: "" becomes "/" and "/usr" becomes "/usr/".
char* EnsureTrailingSlash(char* path) {
  if (path == nullptr) return path;
  size_t n = strlen(path);
  if (n == 0) {
    path[0] = '/';
    path[1] = 0;
  } else if (n >= 2 && path[n - 1] != '/') {
    path[n] = '/';
    path[n + 1] = 0;
  }
  return path;
}

// The extension is given without its dot. For "song.wav" and "wav" the dot is looked for at index
// 8 - 3 - 1 = 4, then the tail is compared without regard to case.
Boolean HasDotExtension(const char* name, const char* extension) {
  if (name == nullptr || extension == nullptr) return false;
  size_t n = strlen(name);
  size_t e = strlen(extension);
  if (n <= e) return false;
  if (name[n - e - 1] != '.') return false;
  return strcasecmp(name + n - e, extension) == 0;
}

// Takes what follows the last slash or colon. The result points to a shared buffer that each call
// rewrites, and is empty when the path cannot be had.
const char* GetApplicationFileName() {
  char path[kIxelPathBufferSize];
  if (!GetApplicationPath(path)) path[0] = 0;
  const char* last = path;
  for (const char* p = path; *p != 0; ++p)
    if (*p == '/' || *p == ':') last = p + 1;
  size_t n = strlen(last);
  memcpy(gAppFileName, last, n + 1);
  return gAppFileName;
}

void CopyApplicationPath(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  char path[kIxelPathBufferSize];
  if (!GetApplicationPath(path)) path[0] = 0;
  size_t n = strlen(path);
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  memcpy(buffer, path, n);
  buffer[n] = 0;
}

// A plain request or a held Shift key drops the preview, and its data with it.
int16_t RunFileSelector(const char* prompt, StandardFileReply* reply, Boolean plain,
                        FileFilterProc preview, void* previewData) {
  if (plain || IsKeyCodeDown(kShiftKeyCode)) preview = nullptr;
  Point where = {0, 0};
  return IxelHooks().openFileDialog(where, prompt, nullptr, 0, reply, preview,
                                 preview != nullptr ? previewData : nullptr);
}

// The length byte is read as unsigned, so 200 is not taken as negative. Text moves down one byte
// and the zero fills the gap, so no extra room is needed.
char* PToCStrInPlace(char* buffer) {
  if (buffer == nullptr) return buffer;
  size_t n = static_cast<unsigned char>(buffer[0]);
  memmove(buffer, buffer + 1, n);
  buffer[n] = 0;
  return buffer;
}

// The length byte takes the place of the terminating zero, so the result is not a C string.
char* CToPStrInPlace(char* buffer) {
  if (buffer == nullptr) return buffer;
  size_t n = strlen(buffer);
  // A longer text keeps its first 255 characters rather than a wrapped length.
  if (n > 255) n = 255;
  memmove(buffer + 1, buffer, n);
  buffer[0] = static_cast<char>(n);
  return buffer;
}

int16_t CStrLen16(const char* s) {
  if (s == nullptr) return 0;
  size_t n = strlen(s);
  return static_cast<int16_t>(n > 32767 ? 32767 : n);
}

// Writes the high byte first, and out must hold 5 bytes.
char* FourCCToText(OSType code, char* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
  out[4] = 0;
  return out;
}

// Dividing by zero gives the largest value, whatever the signs, or 0 when the product is 0.
// Otherwise the fraction is dropped: 7 * 3 / 2 gives 10. Floats carry 24 significant bits, so
// large results are approximate.
int32_t MulDivFloat(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return (a != 0 && b != 0) ? 0x7FFFFFFF : 0;
  float r = static_cast<float>(a) * static_cast<float>(b) / static_cast<float>(c);
  // Out of range results saturate instead of overflowing the conversion.
  if (!(r < 2147483648.0f)) return INT32_MAX;
  if (r < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(std::trunc(r));
}

// Removes the top n bits and moves the rest up, so repeated calls read the word from left to
// right. From 0xA5C0, n = 4 returns 0xA and leaves 0x5C00.
uint16_t TakeHighBits(int16_t* word, int16_t n) {
  if (word == nullptr || n <= 0) return 0;
  if (n > 16) n = 16;
  // Going through uint16_t avoids sign extension, and the 32-bit width keeps a shift by 16
  // defined.
  uint32_t w = static_cast<uint16_t>(*word);
  uint16_t value = static_cast<uint16_t>(w >> (16 - n));
  *word = static_cast<int16_t>(static_cast<uint16_t>(w << n));
  return value;
}

void SwapU16(uint16_t* a, uint16_t* b) {
  uint16_t t = *a;
  *a = *b;
  *b = t;
}

// Eight keys to a byte, lowest bit first: key 56 is bit 0 of byte 7. The map must hold 16 bytes.
Boolean KeyMapBitIsSet(const unsigned char* keyMap, int16_t keyCode) {
  if (keyMap == nullptr || keyCode < 0 || keyCode >= 128) return false;
  return (keyMap[keyCode >> 3] >> (keyCode & 7)) & 1;
}

// The left and top edges belong to the rectangle, the right and bottom do not, so adjoining
// rectangles never share a point.
Boolean PtInRectHV(int16_t h, int16_t v, const Rect* r) {
  if (r == nullptr) return false;
  return h >= r->left && h < r->right && v >= r->top && v < r->bottom;
}

// Reads a size word, a bounding Rect and then 4-byte points. Each point is written three times, so
// the control points sit on the corner and the sides stay straight. The caller owns the new
// handle.
Handle PolygonToBezierPath(Handle polygon) {
  if (polygon == nullptr || *polygon == nullptr) return nullptr;
  const int32_t header = 2 + static_cast<int32_t>(sizeof(Rect));
  int32_t available = IxelGetHandleSize(polygon);
  if (available < 2) return nullptr;
  int16_t declared;
  memcpy(&declared, *polygon, sizeof declared);
  // Never read past the handle, whatever the size field claims.
  int32_t bytes = declared < available ? declared : available;
  // With an 8-byte Rect, a size of 22 gives (22 - 10) / 4 = 3 points. An incomplete last point is
  // dropped, and no points give an empty handle.
  int32_t count = bytes > header ? (bytes - header) / 4 : 0;
  Handle out = IxelNewHandle(count * 3 * static_cast<int32_t>(sizeof(BezierPoint)), FourCC("bphp"));
  if (out == nullptr || count == 0) return out;
  const char* src = *polygon + header;
  BezierPoint* dst = HandleData<BezierPoint>(out);
  for (int32_t i = 0; i < count; ++i) {
    int16_t vh[2];
    memcpy(vh, src + 4 * i, sizeof vh);
    // The polygon stores vertical before horizontal, so the pair is swapped here.
    BezierPoint p = {static_cast<float>(vh[1]), static_cast<float>(vh[0])};
    dst[3 * i] = p;
    dst[3 * i + 1] = p;
    dst[3 * i + 2] = p;
  }
  return out;
}

void GetHighlightColor(RGBColor* color) {
  if (color != nullptr) *color = gHighlight;
}

void SetHighlightColor(const RGBColor* color) {
  if (color != nullptr) gHighlight = *color;
}

void ResetStringsState() {
  gHighlight = RGBColor{0x0000, 0xF000, 0x8000};
  gAuxValue = 3;
}

uint16_t GetToolkitAuxValue() { return gAuxValue; }
void SetToolkitAuxValue(uint16_t value) { gAuxValue = value; }

void RedrawThemeBackdrop(void* /*ignored*/) {
  if (GetDisplayWindowRecord() != nullptr) DrawThemeBackdrop();
}
