/*
 * Measures and draws text by passing it to MeasureTextWidth or IxelDrawTextF, both of which work
 * with the current port. Functions that take a port for measuring or drawing switch to it through
 * WithPort and then run the same current-port code. The settings in gMeasure are shared by all
 * ports; here the stretch and ratio are only stored and read back, while measuring UTF-16 text
 * changes the direction flag. Calls that begin and end theme text must be paired, because their
 * running count decides which rendering mode GetEffectiveTextRenderMode reports.
 */
#include "toolkit/text/IxelTextMeasure.h"

#include <cmath>
#include <cstring>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/drawing/IxelFloatText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/platform/IxelFreeTypeText.h"
#include "toolkit/platform/PlatformTextRun.h"

namespace {
// How text is measured and drawn, set by the program and the theme code.
struct TextMeasureSettings {
  float stretch = 0;
  // Order: denomH, denomV, numerH, numerV.
  int16_t ratio[4] = {0, 0, 0, 0};
  Boolean rightToLeft = false;
  // A depth rather than a flag, so sections can nest and the theme's mode holds until the
  // outermost one ends.
  int16_t themeSections = 0;
  int16_t renderMode = 2;
};
TextMeasureSettings gMeasure;

// Sum of the widths of the runs between control characters.
template <typename Unit>
float RunWidths(const Unit* text, int32_t count, Boolean isUTF16) {
  float total = 0;
  int32_t start = 0;
  // Runs one step past the last unit so that the end of the text closes a run just as a control
  // character does. For "ab", tab, "c" (count 4) the runs are 0 to 2, closed at i = 2, and 3 to 4,
  // closed at i = 4. The i < count test must come first, or text[count] would be read.
  for (int32_t i = 0; i <= count; ++i) {
    if (i < count && static_cast<uint32_t>(text[i]) >= 32) continue;
    // Neighbouring control characters leave i equal to start, so no empty run is measured.
    if (i > start) total += MeasureTextWidth(text + start, i - start, isUTF16);
    start = i + 1;
  }
  return total;
}

// Makes port current for the call and restores the previous port.
template <typename Fn>
auto WithPort(PortRecord* port, Fn&& fn) {
  // A null port keeps the current one. The result is held while the old port is put back, so fn
  // must return a value.
  GrafPtr previous = CurrentPort();
  if (port) SetPort(port);
  auto r = fn();
  SetPort(previous);
  return r;
}
}  // namespace

void TextAngle(float angle) { SetPortTextAngle(nullptr, angle); }
float GetTextAngle() { return GetPortTextAngle(nullptr); }

void SetPortTextAngle(PortRecord* port, float angle) {
  PortRecord* p = port ? port : CurrentPort();
  if (p) p->txAngle = angle;
}

float GetPortTextAngle(PortRecord* port) {
  PortRecord* p = port ? port : CurrentPort();
  return p ? p->txAngle : 0;
}

float SetTextStretch(float factor) {
  gMeasure.stretch = factor;
  return GetTextStretch();
}
float GetTextStretch() { return gMeasure.stretch == 0 ? 1.0f : gMeasure.stretch; }

void SetTextScaleRatio(int16_t denomH, int16_t denomV, int16_t numerH, int16_t numerV) {
  gMeasure.ratio[0] = denomH;
  gMeasure.ratio[1] = denomV;
  gMeasure.ratio[2] = numerH;
  gMeasure.ratio[3] = numerV;
}

void GetTextScaleRatio(int16_t* denomH, int16_t* denomV, int16_t* numerH, int16_t* numerV) {
  if (denomH) *denomH = gMeasure.ratio[0];
  if (denomV) *denomV = gMeasure.ratio[1];
  if (numerH) *numerH = gMeasure.ratio[2];
  if (numerV) *numerV = gMeasure.ratio[3];
}

void SetRightToLeftText(Boolean flag) { gMeasure.rightToLeft = flag; }
Boolean IsRightToLeftText() { return gMeasure.rightToLeft; }

void MarkRightToLeftText(const uint16_t* text, int32_t count) {
  if (!text) return;
  // Only ever raises the flag: text without such a unit leaves an earlier true in place.
  for (int32_t i = 0; i < count; ++i) {
    int bidi = UnicharBidiClass(text[i]);
    if (bidi == 1 || bidi == 2) {
      gMeasure.rightToLeft = true;
      return;
    }
  }
}

void BeginThemeTextRendering() { ++gMeasure.themeSections; }
void EndThemeTextRendering() { --gMeasure.themeSections; }
void ResetTextMeasureSettings() { gMeasure = TextMeasureSettings{}; }
void SetTextRenderMode(int16_t mode) { gMeasure.renderMode = mode; }
int16_t GetTextRenderMode() { return gMeasure.renderMode; }

int16_t GetEffectiveTextRenderMode() {
  if (gMeasure.themeSections <= 0) return gMeasure.renderMode;
  int16_t mode = 2;
  // Passed in as the room available and read back as the item's size; a failed lookup or an item
  // too short to fill mode gives 2.
  int32_t size = sizeof mode;
  if (GetCollectionItem(GetThemeCollection(), FourCC("tval"), 4, &size, &mode) != noErr || size < 2) return 2;
  return mode;
}

Boolean GetPreciseWidthsDefault() { return GetPreciseWidthsDefaultFlag(); }

Boolean SetPreciseWidthsDefault(Boolean flag) {
  Boolean old = GetPreciseWidthsDefaultFlag();
  SetPreciseWidthsDefaultFlag(flag);
  return old;
}

Boolean SetPortPreciseWidths(Boolean flag) {
  PortRecord* p = CurrentPort();
  Boolean old = GetPortPreciseWidths(p);
  SetPortPreciseWidthsFlag(p, flag);
  return old;
}

float CharWidthF(uint8_t c) {
  if (c < 32) return 0;
  return MeasureTextWidth(&c, 1, false);
}

float TextWidthF(const char* text, int32_t offset, int32_t length) {
  return MeasureTextRuns(text, offset, length, false);
}

float CStringWidthF(const char* text) {
  return text ? MeasureTextRuns(text, 0, static_cast<int32_t>(std::strlen(text)), false) : 0;
}

float MeasureTextRuns(const void* text, int32_t offset, int32_t count, Boolean isUTF16) {
  if (!text || count <= 0 || offset < 0) return 0;
  if (!isUTF16) return RunWidths(static_cast<const uint8_t*>(text) + offset, count, false);
  // The offset counts units, not bytes: 3 starts 6 bytes in for UTF-16.
  const UniChar* units = static_cast<const UniChar*>(text) + offset;
  // Scans the whole range first, so a right-to-left unit in a later run has already set the flag
  // when the first run is measured.
  MarkRightToLeftText(units, count);
  float w = RunWidths(units, count, true);
  // Cleared, not restored: a flag set before the call is lost after UTF-16 text, while 8-bit text
  // leaves it alone.
  gMeasure.rightToLeft = false;
  return w;
}

int16_t TextWidthRounded(const void* text, int32_t offset, int32_t length, Boolean isUTF16) {
  float w = std::floor(MeasureTextRuns(text, offset, length, isUTF16) + 0.5f);
  // Clamped before the cast, since converting an out-of-range float is undefined. 12.5 gives 13;
  // 32767.6 rounds to 32768 and gives 0x7FFF.
  return w >= 32768.0f ? 0x7FFF : static_cast<int16_t>(w);
}

float PortTextWidthF(PortRecord* port, const void* text, int32_t offset, int32_t count, Boolean isUTF16) {
  return WithPort(port, [&] { return MeasureTextRuns(text, offset, count, isUTF16); });
}

float PortTextMeasureHook(PortRecord* port, const void* text, int32_t offset, int32_t length, Boolean isUTF16,
                          float rect[4]) {
  return WithPort(port, [&] {
    // Measures the text in one piece, control characters included, unlike MeasureTextRuns. Null
    // text has width 0, but rect is still filled in.
    const char* start = static_cast<const char*>(text);
    if (start) start += isUTF16 ? offset * 2 : offset;
    float w = start && length > 0 ? MeasureTextWidth(start, length, isUTF16) : 0;
    if (rect) {
      FontInfo info{};
      GetFontInfo(&info);
      rect[0] = 0;
      rect[1] = -static_cast<float>(info.ascent);
      rect[2] = w;
      rect[3] = info.descent;
    }
    return w;
  });
}

void DrawTextUnlessRecording(const void* text, int32_t offset, int32_t length, Boolean isUTF16) {
  PortRecord* p = CurrentPort();
  if (!p || !text || length <= 0) return;
  // Both must hold to skip drawing: the port has picSave set and the recording is of the classic
  // kind.
  if (p->picSave && IsRecordingClassicPicture()) return;
  IxelDrawTextF(text, offset, length, isUTF16);
}

void DrawTextInPortF(PortRecord* port, const void* text, int32_t offset, int32_t length, Boolean isUTF16) {
  WithPort(port, [&] {
    DrawTextUnlessRecording(text, offset, length, isUTF16);
    // A dummy result, because WithPort stores what the function returns.
    return 0;
  });
}

// Least form: draws at the angle inside the platform's text-drawing hooks; the update flush is
//   missing.
void DrawTextRotated(PortRecord* port, const void* text, int32_t offset, int32_t length, Boolean isUTF16,
                     float angle) {
  // Resolved once, so the angle is changed, used and restored on the same port.
  PortRecord* p = port ? port : CurrentPort();
  if (!p) return;
  ClearPortDrawingText();
  const int32_t state = TextDrawBeginHook();
  MarkPortDrawingText();
  float saved = p->txAngle;
  p->txAngle = angle;
  DrawTextInPortF(p, text, offset, length, isUTF16);
  p->txAngle = saved;
  MarkPortDrawingText();
  TextDrawEndHook();
  TextDrawStepHook(state);
}
