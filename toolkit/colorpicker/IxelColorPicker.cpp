/*
 * Runs a modal colour picker and hands the chosen colour back through the caller's pointer. One
 * global state holds the colour both as RGB and as HSL, so only one picker can be open at a time,
 * and whoever changes one form must convert to the other before redrawing. IxelColorPicker loads
 * the settings, builds palettes and items, opens the window and loops on ModalRound, which sends
 * events through Filter and DialogHandle and answers an item number; the tracking and click
 * routines then change the colour. Typed text is parsed one round after the key, because the
 * filter runs before the text is edited. OK and None save the settings and the recent colours,
 * while cancel discards them.
 */
#include "toolkit/colorpicker/IxelColorPicker.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "toolkit/colorpicker/ColorPickerInternal.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {
constexpr float kSixth = 0.16666667f;
constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;
constexpr float kPer255 = 0.003921569f;
constexpr int16_t kWidth = 306;
constexpr int16_t kHeight = 497;
// Polls without movement that a drag allows before it starts to sleep between polls.
constexpr int32_t kIdlePolls = 300;

// kUser items have drawing routines of their own. kAbsent marks a None button that was not asked
// for: it keeps its number but is neither drawn nor hit.
enum ItemKind : uint8_t { kUser, kStatic, kEdit, kButton, kAbsent };

// The rectangle is in the picker port's local coordinates. Text is cut to 63 bytes and a
// terminator.
struct PickerItem {
  Rect rect;
  ItemKind kind;
  char text[64];
};

// rgb and hsl are two views of the same colour, each component in 0..1. start is the colour on
// opening and does not follow later changes.
struct PickerState {
  float rgb[3];
  float hsl[3];
  RGBColor start;
  ColorPickerSettings settings;
  // Borrowed, not copied: the caller's array must outlive the picker session.
  const RGBColor* caller;
  int16_t callerCount;
  RGBColor table2[256];
  RGBColor table3[256];
  // Edit item whose text a key may have changed and which is still to be parsed; 0 when none.
  int16_t pendingItem;
  // The dialog's window (its port is the picker's port; an offscreen port of the dialog's
  // size at its global place when no window can be made), and the picker's own items.
  DialogPtr dialog;
  // Belongs to the dialog when there is one, otherwise to the picker. ClosePickerWindow tells the
  // two apart by dialog being null.
  PortRecord* port;
  // Indexed by item number, which starts at 1, so entry 0 is not an item.
  PickerItem items[kPickerItemCount + 1];
  // Number of the edit item that receives keys.
  int16_t focus;
};

PickerState gPicker;
// Hook called before each event or button poll to supply input. While one is set, the modal round
// does not sleep when idle.
ColorPickerInputSource gSource = nullptr;
void* gSourceUser = nullptr;

void FeedInput() {
  if (gSource != nullptr) gSource(gSourceUser);
}

// Settings are stored low byte first whatever the machine's own order: 0x1234 is written as 34 12.
// Get16 must mirror this.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Gives one RGB channel for a hue position. The value climbs from p to q over the first sixth,
// holds q to one half, falls back to p by two thirds and stays there; at h = 1/12 it is halfway
// between p and q. A single wrap is enough because callers pass a hue in 0..1 shifted by at most a
// third.
float Channel(float p, float q, float h) {
  if (h < 0.0f) h += 1.0f;
  if (h > 1.0f) h -= 1.0f;
  if (6.0f * h < 1.0f) return p + (q - p) * 6.0f * h;
  if (2.0f * h < 1.0f) return q;
  if (3.0f * h < 2.0f) return p + (q - p) * (kTwoThirds - h) * 6.0f;
  return p;
}

// Adding 0.5 rounds to nearest: 0.5 gives 32768 and 1.0 gives 65535. The input must be in 0..1, as
// a larger value would not fit in 16 bits.
uint16_t To16(float v) { return static_cast<uint16_t>(static_cast<int32_t>(v * 65535.0f + 0.5f)); }

// A 16-bit colour that was divided by 65535 comes back here unchanged. The exact match that marks
// a cell in DrawGrid relies on this.
RGBColor CurrentColor() {
  return RGBColor{To16(gPicker.rgb[0]), To16(gPicker.rgb[1]), To16(gPicker.rgb[2])};
}

// Call after writing rgb. A grey colour sets hue and saturation to 0, so the former hue is lost.
void SetFromRGB() { RGBToHSL(gPicker.rgb, gPicker.hsl); }
// Call after writing hsl, which stays as it is; a hue therefore survives while the colour passes
// through grey or black.
void SetFromHSL() { HSLToRGB(gPicker.hsl, gPicker.rgb); }

// The palette of a choice.
const RGBColor* Palette(int16_t choice, int32_t* count) {
  // The result points at live state or at the caller's array, and a count of 0 means there is
  // nothing to draw or pick. Choice 1 changes when a recent colour is pushed.
  switch (choice) {
    case 0: *count = gPicker.caller ? gPicker.callerCount : 0; return gPicker.caller;
    case 1: *count = gPicker.settings.recentCount; return gPicker.settings.recent;
    case 2: *count = 256; return gPicker.table2;
    default: *count = 256; return gPicker.table3;
  }
}

// HSL of a field point: across and up in 0..1 set two components by the slider mode.
void FieldHSL(float across, float up, float hsl[3]) {
  // The component that the slider owns keeps its current value. hsl may be gPicker.hsl itself, as
  // in TrackColour, and the copy then changes nothing.
  hsl[0] = gPicker.hsl[0];
  hsl[1] = gPicker.hsl[1];
  hsl[2] = gPicker.hsl[2];
  switch (gPicker.settings.sliderMode) {
    case 0: hsl[0] = across; hsl[1] = up; break;
    case 1: hsl[0] = across; hsl[2] = up; break;
    default: hsl[1] = across; hsl[2] = up; break;
  }
}

// Index of the HSL component the slider sets.
int SliderComponent() {
  // Must name the component FieldHSL leaves alone in the same mode. In mode 0 the field sets hue
  // and saturation, so the slider has lightness, index 2.
  switch (gPicker.settings.sliderMode) {
    case 0: return 2;
    case 1: return 1;
    default: return 0;
  }
}

void ForeRGB(float r, float g, float b) {
  RGBColor c{To16(r), To16(g), To16(b)};
  RGBForeColor(&c);
}

void ForeBlack() {
  RGBColor c{0, 0, 0};
  RGBForeColor(&c);
}

void ForeWhite() {
  RGBColor c{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&c);
}

void Stroke(int16_t h0, int16_t v0, int16_t h1, int16_t v1) {
  MoveTo(h0, v0);
  LineTo(h1, v1);
}

// A negative inset enlarges the rectangle, so the frame falls outside r.
void FrameGrown(const Rect& r, int16_t by) {
  Rect g = r;
  InsetRect(&g, static_cast<int16_t>(-by), static_cast<int16_t>(-by));
  FrameRect(&g);
}

void DrawGrid(const RGBColor* colors, int32_t n, const Rect& r, bool markCurrent) {
  int32_t rows = 0, columns = 0;
  PaletteGridLayout(n, &rows, &columns);
  if (rows <= 0 || columns <= 0) return;
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  // Small cells would be all frame. 256 colours lie in 8 rows of 32: in the 256 by 64 grid a cell
  // is 8 by 8 and framed, while in a 14-pixel thumbnail the width works out as 0 and no frame is
  // drawn.
  bool framed = w / columns > 4 && h / rows > 4;
  RGBColor current = CurrentColor();
  for (int32_t i = 0; i < n; i++) {
    int32_t row = i / columns, col = i % columns;
    if (row >= rows) break;
    Rect cell;
    // Each edge is computed from the whole width instead of adding up a rounded cell width, so
    // cells meet without gaps and the last ends at the border. 14 pixels over 4 columns give edges
    // 0, 3, 7, 10 and 14.
    SetRect(&cell, static_cast<int16_t>(r.left + w * col / columns),
            static_cast<int16_t>(r.top + h * row / rows),
            static_cast<int16_t>(r.left + w * (col + 1) / columns),
            static_cast<int16_t>(r.top + h * (row + 1) / rows));
    if (framed) {
      // The frame reaches one pixel further right and down, so neighbouring cells share one black
      // line. The fill then takes the inside of that frame.
      Rect outer = cell;
      outer.right++;
      outer.bottom++;
      ForeBlack();
      FrameRect(&outer);
      InsetRect(&outer, 1, 1);
      cell = outer;
    }
    RGBForeColor(&colors[i]);
    PaintRect(&cell);
    // Compares all 16 bits of each channel, so near matches are not marked, and a colour listed
    // twice is marked twice.
    if (markCurrent && colors[i].red == current.red && colors[i].green == current.green &&
        colors[i].blue == current.blue) {
      ForeWhite();
      FrameGrown(cell, 1);
    }
  }
}

// Colour byte of a component as the field's pixels take it (components x 65535 + 0.5).
uint8_t FieldByte(float v) { return static_cast<uint8_t>(To16(v) >> 8); }

void DrawField(const Rect& r) {
  int16_t w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(r.bottom - r.top);
  // The pixels are written into an offscreen of the field's size and copied at once: one
  // pen stroke per pixel takes too long for the field to follow the mouse.
  PortRecord* off = NewOffscreenPort(w, h, 32, 1);
  // Without an offscreen port the gradient is left out, but the marker and the frame are still
  // drawn.
  if (off != nullptr) {
    for (int16_t y = 0; y < h; y++) {
      uint8_t* row = reinterpret_cast<uint8_t*>(off->drawBase) + static_cast<int64_t>(y) * off->rowBytes;
      for (int16_t x = 0; x < w; x++) {
        float hsl[3], rgb[3];
        // Dividing by w - 1 and h - 1 makes the first and last pixels exactly 0 and 1. Rows count
        // downwards, so the top row is the highest value. TrackColour uses the same scale, which
        // keeps a click and the pixel under it in agreement.
        FieldHSL(static_cast<float>(x) / static_cast<float>(w - 1),
                 1.0f - static_cast<float>(y) / static_cast<float>(h - 1), hsl);
        HSLToRGB(hsl, rgb);
        // The 32-bit pixels are stored blue, green, red and then a fourth byte of 255.
        row[4 * x] = FieldByte(rgb[2]);
        row[4 * x + 1] = FieldByte(rgb[1]);
        row[4 * x + 2] = FieldByte(rgb[0]);
        row[4 * x + 3] = 255;
      }
    }
    const Rect src{0, 0, h, w};
    PenNormal();
    CopyBits(GetPortBitMapForCopyBits(off), GetPortBitMapForCopyBits(CurrentPort()), &src, &r, kCopyMode, nullptr);
    DisposePort(off);
  }
  int mode = gPicker.settings.sliderMode;
  // The reverse of FieldHSL, turning the colour back into a point. The two must pair components
  // with axes alike in each mode, or the marker would not sit where the user clicked. In a field
  // 256 wide, 0.5 across lands 127 pixels from the left.
  float across = mode == 2 ? gPicker.hsl[1] : gPicker.hsl[0];
  float up = mode == 0 ? gPicker.hsl[1] : gPicker.hsl[2];
  int16_t cx = static_cast<int16_t>(r.left + (w - 1) * across);
  int16_t cy = static_cast<int16_t>(r.top + (h - 1) * (1.0f - up));
  ForeBlack();
  // The black diagonal arms and the white straight ones show on light and dark colours alike. They
  // start 2 pixels out, leaving the chosen pixel visible.
  for (int sh : {-1, 1})
    for (int sv : {-1, 1})
      Stroke(static_cast<int16_t>(cx + 2 * sh), static_cast<int16_t>(cy + 2 * sv),
             static_cast<int16_t>(cx + 3 * sh), static_cast<int16_t>(cy + 3 * sv));
  ForeWhite();
  Stroke(static_cast<int16_t>(cx - 2), cy, static_cast<int16_t>(cx - 3), cy);
  Stroke(cx, static_cast<int16_t>(cy - 2), cx, static_cast<int16_t>(cy - 3));
  Stroke(static_cast<int16_t>(cx + 2), cy, static_cast<int16_t>(cx + 3), cy);
  Stroke(cx, static_cast<int16_t>(cy + 2), cx, static_cast<int16_t>(cy + 3));
  ForeBlack();
  // The frame comes last so that marker arms at the edge do not break it.
  FrameRect(&r);
}

void DrawSlider(const Rect& r) {
  PenNormal();
  int16_t h = static_cast<int16_t>(r.bottom - r.top);
  int comp = SliderComponent();
  for (int16_t y = 0; y < h; y++) {
    float hsl[3] = {gPicker.hsl[0], gPicker.hsl[1], gPicker.hsl[2]}, rgb[3];
    // Each row shows the current colour with only the slider's component changed, from 1 at the
    // top to 0 at the bottom.
    hsl[comp] = 1.0f - static_cast<float>(y) / static_cast<float>(h - 1);
    HSLToRGB(hsl, rgb);
    ForeRGB(rgb[0], rgb[1], rgb[2]);
    Stroke(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + y),
           static_cast<int16_t>(r.right - 2), static_cast<int16_t>(r.top + y));
  }
  // Inverse of the row formula above, so the pointers stand beside the row that shows the current
  // value.
  int16_t yc = static_cast<int16_t>(r.top + (h - 1) * (1.0f - gPicker.hsl[comp]));
  // Pointers on both sides: a white triangle of five strokes round a black one of three.
  for (int side = 0; side < 2; side++) {
    int16_t edge = side == 0 ? r.left : static_cast<int16_t>(r.right - 1);
    int16_t step = side == 0 ? 1 : -1;
    ForeWhite();
    // Stroke i reaches 4 - i pixels up and down: 9 pixels tall at the edge and a single pixel at
    // the tip, which points inwards. step mirrors the shape for the right side.
    for (int16_t i = 0; i < 5; i++)
      Stroke(static_cast<int16_t>(edge + step * i), static_cast<int16_t>(yc - (4 - i)),
             static_cast<int16_t>(edge + step * i), static_cast<int16_t>(yc + (4 - i)));
    ForeBlack();
    for (int16_t i = 0; i < 3; i++)
      Stroke(static_cast<int16_t>(edge + step * i), static_cast<int16_t>(yc - (2 - i)),
             static_cast<int16_t>(edge + step * i), static_cast<int16_t>(yc + (2 - i)));
  }
  ForeBlack();
  FrameRect(&r);
}

// Draws two opposed arrows, the upper pointing left and the lower right. Each head widens by a
// pixel per stroke over q strokes; the 16-pixel button gives q = 4.
void DrawModeButton(const Rect& r) {
  PenNormal();
  ForeBlack();
  int16_t q = static_cast<int16_t>((r.bottom - r.top) / 4);
  int16_t upper = static_cast<int16_t>(r.top + q);
  int16_t lower = static_cast<int16_t>(r.bottom - q - 1);
  Stroke(r.left, upper, static_cast<int16_t>(r.right - 4), upper);
  Stroke(static_cast<int16_t>(r.left + 4), lower, r.right, lower);
  for (int16_t i = 1; i <= q; i++) {
    Stroke(static_cast<int16_t>(r.left + i), static_cast<int16_t>(upper - i),
           static_cast<int16_t>(r.left + i), static_cast<int16_t>(upper + i));
    Stroke(static_cast<int16_t>(r.right - i), static_cast<int16_t>(lower - i),
           static_cast<int16_t>(r.right - i), static_cast<int16_t>(lower + i));
  }
}

// The left half shows the colour the picker opened with and the right half the current one, for
// comparison.
void DrawSwatch(const Rect& r) {
  Rect left = r, right = r;
  left.right = static_cast<int16_t>((r.left + r.right) / 2);
  right.left = left.right;
  RGBForeColor(&gPicker.start);
  PaintRect(&left);
  RGBColor current = CurrentColor();
  RGBForeColor(&current);
  PaintRect(&right);
  ForeBlack();
  FrameRect(&r);
}

// DrawSelector and ClickSelector both use this, so a click always matches what is drawn.
// Thumbnails are 14 pixels wide and 21 apart; the fourth spans 65 to 79 of the 81-pixel item.
Rect ThumbnailRect(const Rect& item, int16_t i) {
  Rect t;
  int16_t left = static_cast<int16_t>(item.left + 2 + 21 * i);
  SetRect(&t, left, static_cast<int16_t>(item.top + 2), static_cast<int16_t>(left + 14),
          static_cast<int16_t>(item.top + 16));
  return t;
}

void DrawSelector(const Rect& r) {
  for (int16_t i = 0; i < 4; i++) {
    int32_t n = 0;
    const RGBColor* colors = Palette(i, &n);
    Rect t = ThumbnailRect(r, i);
    // An empty palette leaves its place blank; ClickSelector refuses it as well.
    if (n > 0) DrawGrid(colors, n, t, false);
    if (i == gPicker.settings.paletteChoice) {
      ForeWhite();
      FrameRect(&t);
      ForeBlack();
      FrameGrown(t, 1);
    }
  }
}

// Draws into the current port, which must be the picker's. The old contents are erased first, and
// clipping to the item keeps markers and frames off the neighbouring items. Clip and drawing state
// are put back at the end.
void DrawItem(int16_t item) {
  const Rect& r = gPicker.items[item].rect;
  DrawingState saved;
  SaveDrawingState(&saved);
  RgnHandle clip = NewRgn();
  if (clip != nullptr) GetClip(clip);
  // The dialog's theme background is white until themes are loaded.
  RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&white);
  EraseRect(&r);
  ClipRect(&r);
  switch (item) {
    case kPickerField: DrawField(r); break;
    case kPickerSlider: DrawSlider(r); break;
    case kPickerModeButton: DrawModeButton(r); break;
    case kPickerSwatch: DrawSwatch(r); break;
    case kPickerGrid: {
      int32_t n = 0;
      const RGBColor* colors = Palette(gPicker.settings.paletteChoice, &n);
      if (n > 0) DrawGrid(colors, n, r, true);
      ForeBlack();
      FrameRect(&r);
      break;
    }
    case kPickerSelector: DrawSelector(r); break;
    default: {
      // Labels, edit texts and buttons: the text in black, edit texts and buttons framed.
      const PickerItem& it = gPicker.items[item];
      // An absent item has been erased above and stays blank.
      if (it.kind == kAbsent) break;
      ForeBlack();
      if (it.kind == kEdit) FrameRect(&r);
      int16_t h = static_cast<int16_t>(r.left + 3);
      if (it.kind == kButton) {
        FrameRoundRect(&r, 8, 8);
        if (item == kPickerOKItem) FrameGrown(r, 1);
        h = static_cast<int16_t>((r.left + r.right - CStringWidth(it.text)) / 2);
      }
      MoveToDrawCString(h, static_cast<int16_t>(r.bottom - 5), it.text);
      break;
    }
  }
  if (clip != nullptr) {
    SetClip(clip);
    DisposeRgn(clip);
  }
  RestoreDrawingState(&saved);
}

void SetItemText(int16_t item, const char* text) {
  // The text goes through "%s" so that a percent sign in it is printed and not read as a format.
  // Longer text is cut to fit.
  std::snprintf(gPicker.items[item].text, sizeof gPicker.items[item].text, "%s", text);
}

// Shown values are rounded, not truncated: the text is rewritten after every key, so a
// truncated 0.05 would turn a typed "5" into "4".
int ShownValue(float v, float scale) { return static_cast<int>(std::lround(v * scale)); }

// Rewrites every edit text from the colour, the focused one included. RGB is shown as 0 to 255 and
// HSL as 0 to 100: rgb of 1, 0.5 and 0 reads 255, 128, 0 and #FF8000.
void ShowTexts() {
  char buf[16];
  const int16_t rgbItems[3] = {kPickerRed, kPickerGreen, kPickerBlue};
  const int16_t hslItems[3] = {kPickerHue, kPickerSaturation, kPickerLightness};
  for (int i = 0; i < 3; i++) {
    std::snprintf(buf, sizeof buf, "%d", ShownValue(gPicker.rgb[i], 255.0f));
    SetItemText(rgbItems[i], buf);
    std::snprintf(buf, sizeof buf, "%d", ShownValue(gPicker.hsl[i], 100.0f));
    SetItemText(hslItems[i], buf);
  }
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", ShownValue(gPicker.rgb[0], 255.0f),
                ShownValue(gPicker.rgb[1], 255.0f), ShownValue(gPicker.rgb[2], 255.0f));
  SetItemText(kPickerHtml, buf);
  // Edit items have the even numbers from 8 to 20 with their labels between them, hence the step
  // of 2.
  for (int16_t i = kPickerRed; i <= kPickerHtml; i += 2) DrawItem(i);
}

// Every item, as after the window showed or was uncovered.
void DrawAllItems() {
  for (int16_t item = 1; item <= kPickerItemCount; item++) DrawItem(item);
}

// After a change of the colour: the field, slider, swatch and grid, then the texts.
void ShowColour() {
  // The selector is left out because it shows palettes and not the current colour.
  for (int16_t item : {kPickerField, kPickerSlider, kPickerSwatch, kPickerGrid}) DrawItem(item);
  ShowTexts();
}

// The first decimal number of the text, 0 when none, held in the int range.
int32_t LeadingNumber(const char* text) {
  // Reading stops at the first character that is not part of the number, so "12ab" gives 12. long
  // can be wider than 32 bits, hence the limits before the cast.
  long v = std::strtol(text, nullptr, 10);
  if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  if (v < -0x7FFFFFFF) v = -0x7FFFFFFF;
  return static_cast<int32_t>(v);
}

void ParseEditedItem(int16_t item) {
  const char* text = gPicker.items[item].text;
  // An emptied field changes nothing and is not rewritten, so the user can clear it and type a new
  // value.
  if (text[0] == 0) return;
  switch (item) {
    case kPickerRed:
    case kPickerGreen:
    case kPickerBlue: {
      int32_t v = LeadingNumber(text);
      if (v < 0) return;
      // Items 8, 10 and 12 map to components 0, 1 and 2. Typing 300 is held at 1.0, and the redraw
      // then shows 255.
      gPicker.rgb[(item - kPickerRed) / 2] = std::fmin(static_cast<float>(v) * kPer255, 1.0f);
      SetFromRGB();
      break;
    }
    case kPickerHue:
    case kPickerSaturation:
    case kPickerLightness: {
      int32_t v = LeadingNumber(text);
      if (v < 0) return;
      // Percentages, held at 100. Items 14, 16 and 18 map to components 0, 1 and 2.
      gPicker.hsl[(item - kPickerHue) / 2] = std::fmin(static_cast<float>(v) * 0.01f, 1.0f);
      SetFromHSL();
      break;
    }
    case kPickerHtml: {
      if (text[0] == '#') text++;
      // A code still being typed returns here, before the redraw that would overwrite it.
      if (std::strlen(text) != 6) return;
      unsigned r = 0, g = 0, b = 0;
      // Text that is not hexadecimal throughout changes nothing.
      if (std::sscanf(text, "%02X%02X%02X", &r, &g, &b) != 3) return;
      gPicker.rgb[0] = Clamp01(static_cast<float>(r) * kPer255);
      gPicker.rgb[1] = Clamp01(static_cast<float>(g) * kPer255);
      gPicker.rgb[2] = Clamp01(static_cast<float>(b) * kPer255);
      SetFromRGB();
      break;
    }
    default: return;
  }
  // Reached only when a value was accepted. It also replaces the typed text with the normalised
  // value.
  ShowColour();
}

bool IsHexLetter(uint8_t ch) { return (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f'); }

// The picker's filter: true when the event is handled (item set, 0 for a swallowed key).
bool Filter(const EventRecord& event, int16_t* item) {
  // The key that set pendingItem was let through and edited the text after the filter had
  // returned, so only now does the text hold the new character.
  if (gPicker.pendingItem != 0) {
    ParseEditedItem(gPicker.pendingItem);
    gPicker.pendingItem = 0;
  }
  if (event.what == keyDown || event.what == autoKey) {
    uint8_t ch = static_cast<uint8_t>(event.message & 0xFF);
    uint8_t code = static_cast<uint8_t>((event.message >> 8) & 0xFF);
    if (code == 76) {
      *item = kPickerOKItem;
      return true;
    }
    if (ch == 27) {
      *item = kPickerCancelItem;
      return true;
    }
    bool html = gPicker.focus == kPickerHtml;
    // Characters below 32 pass because DialogHandle acts on backspace and tab. Digits suit every
    // field, while # and the hex letters pass only for the HTML field. Other keys are swallowed
    // with item 0.
    if (code == 36 || ch < 32 || (ch >= '0' && ch <= '9') || (html && (ch == '#' || IsHexLetter(ch)))) {
      // Records the focus before the dialog acts on the key, so after a tab it is the field just
      // left that is parsed.
      gPicker.pendingItem = gPicker.focus;
      return false;
    }
    *item = 0;
    return true;
  }
  if (event.what == mouseDown && gPicker.dialog != nullptr) {
    // The title bar drags the window and its close box cancels.
    Boolean closed = false;
    if (TrackFrameClick(&gPicker.dialog->window, event.where, &closed)) {
      *item = closed ? static_cast<int16_t>(kPickerCancelItem) : int16_t{0};
      return true;
    }
  }
  return false;
}

// The dialog's own handling of what the filter lets through: clicks hit items and focus
// edit texts; keys edit the focused text (backspace deletes, tab moves on).
int16_t DialogHandle(const EventRecord& event) {
  if (event.what == mouseDown) {
    Point p = event.where;
    // Event points are global and item rectangles local. The conversion relies on the picker's
    // port being current.
    GlobalToLocal(&p);
    for (int16_t i = 1; i <= kPickerItemCount; i++) {
      const PickerItem& it = gPicker.items[i];
      // Labels and an absent None button let the click fall through to 0, meaning nothing was hit.
      if (it.kind == kAbsent || it.kind == kStatic || !PtInRect(p, &it.rect)) continue;
      if (it.kind == kEdit) gPicker.focus = i;
      return i;
    }
    return 0;
  }
  if ((event.what == keyDown || event.what == autoKey) && gPicker.focus != 0) {
    uint8_t ch = static_cast<uint8_t>(event.message & 0xFF);
    char* text = gPicker.items[gPicker.focus].text;
    size_t len = std::strlen(text);
    if (ch == 8) {
      if (len > 0) text[len - 1] = 0;
    } else if (ch == 9) {
      // The next edit item is two numbers on. From HTML, 20 + 2 is past the end and focus returns
      // to red.
      int16_t next = static_cast<int16_t>(gPicker.focus + 2);
      gPicker.focus = next > kPickerHtml ? static_cast<int16_t>(kPickerRed) : next;
    } else if (ch >= 32 && len + 1 < sizeof gPicker.items[0].text) {
      text[len] = static_cast<char>(ch);
      text[len + 1] = 0;
    }
    DrawItem(gPicker.focus);
    return gPicker.focus;
  }
  return 0;
}

// One modal round: the next event through the filter and the dialog; the item hit or 0.
int16_t ModalRound(EventRecord& event) {
  // Runs before the queue is read, so that input the source supplies can be picked up in this same
  // round.
  FeedInput();
  if (!GetNextEvent(everyEvent, &event, 0)) {
    // Without an event the filter still runs, so an edited text is read.
    int16_t item = 0;
    if (Filter(event, &item)) return item;
    if (gSource == nullptr) SleepMicroseconds(1000);
    return 0;
  }
  // Handled before the filter. BeginUpdate and EndUpdate must enclose the drawing: they clear the
  // update region, and without them the same update event would keep coming back. A pending text
  // simply waits for a later round.
  if (event.what == updateEvt && gPicker.dialog != nullptr &&
      reinterpret_cast<WindowPtr>(event.message) == &gPicker.dialog->window) {
    BeginUpdate(&gPicker.dialog->window);
    DrawAllItems();
    EndUpdate(&gPicker.dialog->window);
    return 0;
  }
  int16_t item = 0;
  if (Filter(event, &item)) return item;
  return DialogHandle(event);
}

// A drag does not go through ModalRound, so input has to be fed and platform events pumped here
// before the buttons are read; otherwise the release might go unseen.
bool ButtonDown() {
  FeedInput();
  PlatformPumpEvents();
  return QueryMouseButtons() != 0;
}

// Holds the point within the item, so a drag that leaves it continues along the nearest edge. In
// the field, which starts at 6 and is 256 wide, a local h of 300 gives 255 and one of 2 gives 0.
void ItemPoint(const Rect& r, Point p, int16_t* x, int16_t* y) {
  GlobalToLocal(&p);
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  int32_t px = p.h - r.left, py = p.v - r.top;
  *x = static_cast<int16_t>(px < 0 ? 0 : (px > w - 1 ? w - 1 : px));
  *y = static_cast<int16_t>(py < 0 ? 0 : (py > h - 1 ? h - 1 : py));
}

// Follows the mouse over the field (field true) or the slider while the button is down; the
// point of the mouse-down counts first, so a click released before the first poll picks too.
void TrackColour(int16_t itemNumber, bool field, Point down) {
  const Rect& r = gPicker.items[itemNumber].rect;
  // One less than the size, so the last pixel gives exactly 1.0, as in DrawField and DrawSlider.
  float w = static_cast<float>(r.right - r.left - 1), h = static_cast<float>(r.bottom - r.top - 1);
  // ItemPoint never answers a negative value, so the first point always counts as a move.
  int16_t lastX = -1, lastY = -1;
  int32_t still = 0;
  for (bool first = true; first || ButtonDown(); first = false) {
    int16_t x, y;
    Point p = down;
    if (!first) GetMousePosition(&p);
    ItemPoint(r, p, &x, &y);
    if (x == lastX && y == lastY) {
      // Redrawing is skipped while the mouse rests, and after kIdlePolls such polls the loop
      // sleeps briefly each time so as not to spin.
      if (++still > kIdlePolls) SleepMicroseconds(100);
      continue;
    }
    still = 0;
    lastX = x;
    lastY = y;
    float up = 1.0f - static_cast<float>(y) / h;
    if (field)
      FieldHSL(static_cast<float>(x) / w, up, gPicker.hsl);
    else
      gPicker.hsl[SliderComponent()] = up;
    // HSL leads during a drag. Going back through RGB would reset the hue whenever the drag
    // touched grey.
    SetFromHSL();
    ShowColour();
  }
}

void ClickGrid(const EventRecord& event) {
  const Rect& r = gPicker.items[kPickerGrid].rect;
  int32_t n = 0;
  const RGBColor* colors = Palette(gPicker.settings.paletteChoice, &n);
  int32_t rows = 0, columns = 0;
  PaletteGridLayout(n, &rows, &columns);
  if (rows <= 0 || columns <= 0) return;
  Point p = event.where;
  GlobalToLocal(&p);
  int32_t x = p.h - r.left, y = p.v - r.top;
  // Column plus columns times row; the row division must happen before the multiplication. With 8
  // rows of 32 in the 256 by 64 grid, a click at x 20, y 17 gives column 2 and row 2, so index 66.
  int32_t index = columns * x / (r.right - r.left) + columns * (rows * y / (r.bottom - r.top));
  // A grid can have more cells than colours, and its spare cells pick nothing.
  if (index < 0 || index >= n) return;
  gPicker.rgb[0] = static_cast<float>(colors[index].red) / 65535.0f;
  gPicker.rgb[1] = static_cast<float>(colors[index].green) / 65535.0f;
  gPicker.rgb[2] = static_cast<float>(colors[index].blue) / 65535.0f;
  SetFromRGB();
  ShowColour();
}

void ClickSelector(const EventRecord& event) {
  Point p = event.where;
  GlobalToLocal(&p);
  for (int16_t i = 0; i < 4; i++) {
    Rect t = ThumbnailRect(gPicker.items[kPickerSelector].rect, i);
    if (!PtInRect(p, &t)) continue;
    int32_t n = 0;
    Palette(i, &n);
    // An empty palette cannot be chosen, so the grid never switches to one without colours.
    if (n > 0) gPicker.settings.paletteChoice = i;
    DrawItem(kPickerSelector);
    DrawItem(kPickerGrid);
    return;
  }
}

void FillTables() {
  // Read while the caller's port is still current; the second table is read under a small
  // offscreen port instead. This must therefore run before the picker makes its own port current.
  for (int32_t i = 0; i < 256; i++) Index2Color(i, &gPicker.table2[i]);
  PortRecord* saved = CurrentPort();
  PortRecord* ink = NewOffscreenPort(1, 1, 1, 1);
  if (ink == nullptr) {
    // Without that port, choice 3 shows the same colours as choice 2 instead of stale entries.
    std::memcpy(gPicker.table3, gPicker.table2, sizeof gPicker.table3);
    return;
  }
  SetPort(ink);
  for (int32_t i = 0; i < 256; i++) Index2Color(i, &gPicker.table3[i]);
  SetPort(saved);
  DisposePort(ink);
}

struct Labels {
  const char* cancel;
  const char* ok;
  const char* none;
};

// A language number not listed here gets the English labels.
Labels DefaultLabels() {
  switch (IxelGetLanguage()) {
    case 0: return {"Annuler", "OK", "Aucune"};
    case 2: return {"Annulla", "OK", "Nessuno"};
    case 3: return {"Abbrechen", "OK", "Keine"};
    case 4: return {"Cancelar", "Aceptar", "Ninguno"};
    case 6: return {"Cancelar", "OK", "Nenhuma"};
    case 7: return {"Annuleren", "OK", "Geen"};
    default: return {"Cancel", "OK", "None"};
  }
}

const char* OrDefault(const char* text, const char* fallback) {
  return text != nullptr && text[0] != 0 ? text : fallback;
}

// The text is copied, so a label passed by the caller need not outlive this call.
void AddItem(int16_t n, ItemKind kind, int16_t left, int16_t top, int16_t right, int16_t bottom,
             const char* text) {
  PickerItem& it = gPicker.items[n];
  SetRect(&it.rect, left, top, right, bottom);
  it.kind = kind;
  std::snprintf(it.text, sizeof it.text, "%s", text ? text : "");
}

// The item numbers written here must match the kPicker constants, since drawing, hit testing and
// parsing all go by number.
void BuildItems(const char* ok, const char* cancel, const char* none) {
  std::memset(gPicker.items, 0, sizeof gPicker.items);
  AddItem(1, kUser, 257, 2, 273, 18, nullptr);
  AddItem(2, kUser, 6, 21, 262, 277, nullptr);
  AddItem(3, kUser, 268, 21, 300, 277, nullptr);
  AddItem(4, kUser, 25, 283, 281, 347, nullptr);
  AddItem(5, kUser, 200, 347, 281, 365, nullptr);
  AddItem(6, kUser, 218, 371, 281, 434, nullptr);
  const char* labels[7] = {"R", "G", "B", "H", "S", "L", "HTML"};
  // Two columns of three rows, each a label and its edit text. For i = 4, "S", the label is item
  // 15 and the edit text item 16, at left 129 and top 394.
  for (int16_t i = 0; i < 6; i++) {
    int16_t left = i < 3 ? 25 : 129;
    int16_t top = static_cast<int16_t>(371 + 23 * (i % 3));
    AddItem(static_cast<int16_t>(7 + 2 * i), kStatic, left, top, static_cast<int16_t>(left + 15),
            static_cast<int16_t>(top + 17), labels[i]);
    AddItem(static_cast<int16_t>(8 + 2 * i), kEdit, static_cast<int16_t>(left + 21), top,
            static_cast<int16_t>(left + 71), static_cast<int16_t>(top + 17), nullptr);
  }
  AddItem(19, kStatic, 17, 440, 55, 457, labels[6]);
  AddItem(20, kEdit, 61, 440, 121, 457, nullptr);
  AddItem(21, kButton, 140, 463, 217, 485, cancel);
  AddItem(22, kButton, 223, 463, 300, 485, ok);
  // A null label keeps the number but marks the item absent, so no None button appears.
  AddItem(23, none != nullptr ? kButton : kAbsent, 57, 463, 134, 485, none);
  gPicker.focus = kPickerRed;
}

void ClosePickerWindow() {
  // The dialog's port goes with the dialog, so only a separate offscreen port is disposed of by
  // itself. Clearing both pointers makes a second call harmless.
  if (gPicker.dialog != nullptr)
    DisposeDialog(gPicker.dialog);
  else if (gPicker.port != nullptr)
    DisposePort(gPicker.port);
  gPicker.dialog = nullptr;
  gPicker.port = nullptr;
}

void WriteSettings() {
  char path[kIxelPathBufferSize];
  // A failed write is ignored: the chosen colour still counts, only the remembered settings are
  // not updated.
  if (ColorPickerSettingsPath(path, sizeof path)) WriteColorPickerSettings(path, &gPicker.settings);
}
}  // namespace

void RGBToHSL(const float rgb[3], float hsl[3]) {
  float r = rgb[0], g = rgb[1], b = rgb[2];
  float mx = std::fmax(r, std::fmax(g, b)), mn = std::fmin(r, std::fmin(g, b));
  float l = (mx + mn) / 2.0f;
  // Grey has no hue, and the divisions below would be by zero.
  if (mx == mn) {
    hsl[0] = 0.0f;
    hsl[1] = 0.0f;
    hsl[2] = l;
    return;
  }
  float d = mx - mn;
  float s = l < 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
  // Each term is a channel's distance from the maximum, scaled to a sixth of the hue circle, plus
  // one half; only differences between terms are used, so the halves cancel. For rgb 1, 0.5, 0, d
  // is 1, dg about 0.583 and db about 0.667, giving a hue of about 0.083, or 30 degrees.
  float dr = ((mx - r) * kSixth + d / 2.0f) / d;
  float dg = ((mx - g) * kSixth + d / 2.0f) / d;
  float db = ((mx - b) * kSixth + d / 2.0f) / d;
  float h;
  if (r == mx)
    h = db - dg;
  else if (g == mx)
    h = kThird + dr - db;
  else
    h = kTwoThirds + dg - dr;
  // Reds that lean towards blue come out negative: rgb 1, 0, 0.5 gives about -0.083, which wraps
  // to 0.917.
  if (h < 0.0f) h += 1.0f;
  if (h > 1.0f) h -= 1.0f;
  hsl[0] = h;
  hsl[1] = s;
  hsl[2] = l;
}

void HSLToRGB(const float hsl[3], float rgb[3]) {
  float h = hsl[0], s = hsl[1], l = hsl[2];
  if (s == 0.0f) {
    rgb[0] = rgb[1] = rgb[2] = l;
    return;
  }
  // q is the highest channel value and p the lowest. HSL of 1/12, 1, 0.5 gives q = 1 and p = 0,
  // and the three hue positions, a third apart, yield rgb 1, 0.5, 0.
  float q = l < 0.5f ? l * (1.0f + s) : l + s - s * l;
  float p = 2.0f * l - q;
  rgb[0] = Channel(p, q, h + kThird);
  rgb[1] = Channel(p, q, h);
  rgb[2] = Channel(p, q, h - kThird);
}

void PaletteGridLayout(int32_t n, int32_t* rows, int32_t* columns) {
  *rows = 0;
  *columns = 0;
  if (n <= 0) return;
  // When n is four times a square, the grid is exactly four times as wide as it is high: 256 gives
  // s = 8, so 8 rows of 32.
  int32_t s = static_cast<int32_t>(std::sqrt(static_cast<double>(n)) * 0.5);
  if (n == 4 * s * s) {
    *rows = s;
    *columns = 4 * s;
    return;
  }
  int32_t g = n, c = 1;
  // Moves factors from g to c until c reaches a quarter of n. For 12, g and c go 12 and 1, 6 and
  // 2, 3 and 4, which makes 3 rows of 4.
  while (c < n / 4) {
    if (g % 2 == 0) {
      g /= 2;
      c *= 2;
    } else if (g % 3 == 0) {
      g /= 3;
      c *= 3;
    } else if (g % 5 == 0) {
      break;
    } else {
      g /= 5;
      c *= 5;
    }
  }
  int32_t r = g;
  // Dividing by 5 truncates when g is not a multiple of it, and the product then falls short of n.
  // 14 ends with c = 10 and g = 1, so this branch makes 2 rows of 8 instead. Rounding the columns
  // up past n / r ensures that every colour has a cell.
  if (c * r < n) {
    r = static_cast<int32_t>(std::sqrt(static_cast<double>(n)) * 0.5 + 1.0);
    *rows = r;
    *columns = n / r + 1;
    return;
  }
  // The smaller factor becomes the rows, so the grid is never higher than wide.
  if (c <= r) {
    *rows = c;
    *columns = r;
  } else {
    *rows = r;
    *columns = c;
  }
}

bool ColorPickerSettingsPath(char* buffer, int32_t size) {
  int16_t volume = 0;
  int32_t folder = 0;
  if (FindFolder(kOnSystemDisk, FourCC("pref"), true, &volume, &folder) != noErr) return false;
  char dir[kIxelPathBufferSize];
  if (!LookupFolderPath(folder, dir) || dir[0] == 0) return false;
  // No separator is added, so the folder path has to end with one.
  int n = std::snprintf(buffer, static_cast<size_t>(size), "%sWixelColorPicker.pref", dir);
  // snprintf answers the length it needed, so a path that was cut short is refused.
  return n > 0 && n < size;
}

bool ReadColorPickerSettings(const char* path, ColorPickerSettings* settings) {
  FILE* f = OpenFileByPath(path, "rb");
  if (f == nullptr) return false;
  uint8_t head[8];
  // The header is four 16-bit values: version, slider mode, palette choice and number of recent
  // colours.
  bool ok = std::fread(head, 1, sizeof head, f) == sizeof head && Get16(head) == kPickerSettingsVersion;
  if (ok) {
    // Values the picker cannot show fall back to the defaults.
    int16_t mode = static_cast<int16_t>(Get16(head + 2));
    int16_t choice = static_cast<int16_t>(Get16(head + 4));
    int16_t count = static_cast<int16_t>(Get16(head + 6));
    settings->sliderMode = mode >= 0 && mode <= 2 ? mode : 0;
    settings->paletteChoice = choice >= 0 && choice <= 3 ? choice : 0;
    // Keeps the loop below within recent, whatever number the file holds.
    if (count > kPickerMaxRecent) count = kPickerMaxRecent;
    if (count < 0) count = 0;
    int16_t got = 0;
    uint8_t entry[6];
    // A file that ends early gives the complete entries it has, and recentCount becomes the number
    // actually read.
    while (got < count && std::fread(entry, 1, sizeof entry, f) == sizeof entry) {
      settings->recent[got++] = RGBColor{Get16(entry), Get16(entry + 2), Get16(entry + 4)};
    }
    settings->recentCount = got;
  }
  std::fclose(f);
  return ok;
}

bool WriteColorPickerSettings(const char* path, const ColorPickerSettings* settings) {
  FILE* f = OpenFileByPath(path, "wb");
  if (f == nullptr) return false;
  uint8_t data[8 + 6 * kPickerMaxRecent];
  int16_t count = settings->recentCount;
  // The limits keep the entries within data, which has room for exactly kPickerMaxRecent of them.
  if (count < 0) count = 0;
  if (count > kPickerMaxRecent) count = kPickerMaxRecent;
  Put16(data, kPickerSettingsVersion);
  Put16(data + 2, static_cast<uint16_t>(settings->sliderMode));
  Put16(data + 4, static_cast<uint16_t>(settings->paletteChoice));
  Put16(data + 6, static_cast<uint16_t>(count));
  for (int16_t i = 0; i < count; i++) {
    Put16(data + 8 + 6 * i, settings->recent[i].red);
    Put16(data + 10 + 6 * i, settings->recent[i].green);
    Put16(data + 12 + 6 * i, settings->recent[i].blue);
  }
  // Only the used part is written: three colours make 8 + 18 = 26 bytes.
  size_t size = 8 + 6 * static_cast<size_t>(count);
  bool ok = std::fwrite(data, 1, size, f) == size;
  // fclose stands first so that it runs even after a short write. It also flushes, so an error
  // there counts as a failure.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

void PushRecentColor(ColorPickerSettings* settings, const RGBColor* color) {
  int16_t kept = 0;
  // The survivors are gathered aside first, because entry 0 is overwritten before they are put
  // back.
  RGBColor list[kPickerMaxRecent];
  for (int16_t i = 0; i < settings->recentCount && i < kPickerMaxRecent; i++) {
    const RGBColor& c = settings->recent[i];
    // Two colours that agree to 8 bits a channel count as one, and the new one replaces the old:
    // 0x80FF and 0x8000 match.
    if ((c.red >> 8) == (color->red >> 8) && (c.green >> 8) == (color->green >> 8) &&
        (c.blue >> 8) == (color->blue >> 8))
      continue;
    list[kept++] = c;
  }
  settings->recent[0] = *color;
  int16_t count = 1;
  // With 16 survivors and the new colour, the loop stops at the limit and the oldest drops out.
  for (int16_t i = 0; i < kept && count < kPickerMaxRecent; i++) settings->recent[count++] = list[i];
  settings->recentCount = count;
}

PortRecord* GetColorPickerPort() { return gPicker.port; }

const char* GetColorPickerItemText(int16_t item) {
  if (gPicker.port == nullptr || item < 1 || item > kPickerItemCount) return "";
  // Points into the live item, so its contents change as the picker edits or rewrites the text.
  return gPicker.items[item].text;
}

void GetColorPickerItemRect(int16_t item, Rect* out) {
  if (item < 1 || item > kPickerItemCount) {
    SetRect(out, 0, 0, 0, 0);
    return;
  }
  *out = gPicker.items[item].rect;
}

void ResetColorPickerState() {
  // Must come before the state is cleared, which would lose the pointers to the window and port.
  ClosePickerWindow();
  gPicker = PickerState{};
  SetColorPickerInputSource(nullptr, nullptr);
}

void SetColorPickerInputSource(ColorPickerInputSource source, void* user) {
  gSource = source;
  gSourceUser = user;
}

// Least form: the dialog's window holds no dialog items: the picker keeps its own items and modal
//   round over the event queue (clicks hit items, keys edit the focused text) and draws its labels,
//   edit texts and buttons as plain framed text; `ModalDialog` and the controls are not used, so the
//   menus are not disabled, the cursor is not set and the items are erased in white, not in the
//   theme background.
int16_t IxelColorPicker(const Point* where, const char* title, const char* okLabel,
                        const char* cancelLabel, const char* noneLabel, const RGBColor* colors,
                        int16_t count, RGBColor* color) {
  if (color == nullptr) return kColorPickerCancel;
  int16_t mbar = GetMBarHeight();
  int16_t left = 20, top = -208;
  if (where != nullptr) {
    // Centres the picker on the point by half its width and height, but keeps the left edge at 20
    // or more.
    left = static_cast<int16_t>(where->h - 153 < 20 ? 20 : where->h - 153);
    top = static_cast<int16_t>(where->v - 248);
  }
  // Keeps the window below the menu bar. With a bar of 20, a point at v 300 gives top 52, which
  // stands, while v 200 gives -48 and becomes 50. The default top is far above the limit, so
  // without a point the window opens just under the bar.
  if (top <= mbar + 29) top = static_cast<int16_t>(mbar + 30);

  gPicker.start = *color;
  gPicker.rgb[0] = static_cast<float>(color->red) / 65535.0f;
  gPicker.rgb[1] = static_cast<float>(color->green) / 65535.0f;
  gPicker.rgb[2] = static_cast<float>(color->blue) / 65535.0f;
  SetFromRGB();
  gPicker.caller = count > 0 ? colors : nullptr;
  gPicker.callerCount = gPicker.caller ? count : 0;
  gPicker.pendingItem = 0;
  // Cleared first because ReadColorPickerSettings leaves the settings alone when it fails, and an
  // earlier session's values would otherwise remain.
  gPicker.settings = ColorPickerSettings{};
  char path[kIxelPathBufferSize];
  if (ColorPickerSettingsPath(path, sizeof path)) ReadColorPickerSettings(path, &gPicker.settings);
  FillTables();
  ColorPickerSettings& s = gPicker.settings;
  // These two lines keep the picker from opening on an empty grid: recent colours give way to
  // table 2 when there are none, and a missing caller palette gives way to the recent colours or
  // table 2.
  if (s.paletteChoice == 1 && s.recentCount == 0) s.paletteChoice = 2;
  if (s.paletteChoice == 0 && gPicker.caller == nullptr) s.paletteChoice = s.recentCount > 0 ? 1 : 2;

  Labels defaults = DefaultLabels();
  char fullTitle[300];
  std::snprintf(fullTitle, sizeof fullTitle, "ICON:color, %s", OrDefault(title, "Color Picker"));
  // For the None button a null label means no button, an empty one the default text. The other two
  // buttons are always present.
  BuildItems(OrDefault(okLabel, defaults.ok), OrDefault(cancelLabel, defaults.cancel),
             noneLabel == nullptr ? nullptr : OrDefault(noneLabel, defaults.none));

  PortRecord* saved = CurrentPort();
  const Rect bounds{top, left, static_cast<int16_t>(top + kHeight), static_cast<int16_t>(left + kWidth)};
  // Created hidden, so that the window class is set before the window first appears.
  gPicker.dialog = NewDialog(nullptr, &bounds, fullTitle, false, 4, kInFront, true, nullptr, nullptr);
  if (gPicker.dialog != nullptr) {
    WindowPtr w = &gPicker.dialog->window;
    IxelSetWindowClass(w, 103);
    IxelShowWindow(w);
    IxelSelectWindow(w);
    gPicker.port = &w->port;
  } else {
    gPicker.port = NewOffscreenPort(kWidth, kHeight, 32, 1);
    if (gPicker.port == nullptr) {
      SetPort(saved);
      return kColorPickerCancel;
    }
    // Gives the offscreen port the place the dialog would have had, so converting global mouse
    // points works the same way in both cases.
    gPicker.port->globalOrigin = Point{top, left};
  }
  SetPort(gPicker.port);
  // The texts are filled in before the full draw, which shows them as they stand.
  ShowTexts();
  DrawAllItems();

  int16_t hit = 0;
  for (;;) {
    EventRecord event{};
    hit = ModalRound(event);
    // 0 stands for an idle round, a swallowed key or a click on nothing.
    if (hit < 1) continue;
    if (hit == kPickerOKItem || hit == kPickerCancelItem || hit == kPickerNoneItem) break;
    switch (hit) {
      case kPickerField: TrackColour(kPickerField, true, event.where); break;
      case kPickerSlider: TrackColour(kPickerSlider, false, event.where); break;
      case kPickerModeButton:
        // Cycles through lightness, saturation and hue. The colour stays the same, but field and
        // slider now show other components and must be redrawn.
        s.sliderMode = static_cast<int16_t>(s.sliderMode >= 2 ? 0 : s.sliderMode + 1);
        DrawItem(kPickerModeButton);
        ShowColour();
        break;
      case kPickerGrid: ClickGrid(event); break;
      case kPickerSelector: ClickSelector(event); break;
      default: break;
    }
  }

  // The caller's port is made current again before the picker's is disposed of, so the current
  // port is never one that has been freed.
  SetPort(saved);
  ClosePickerWindow();
  // The caller's colour is untouched and nothing is saved, so a changed slider mode or palette
  // choice is dropped too.
  if (hit == kPickerCancelItem) return kColorPickerCancel;
  *color = CurrentColor();
  // Reached for None as well as OK: in both cases the caller receives the current colour and it
  // joins the recent ones.
  PushRecentColor(&s, color);
  WriteSettings();
  return hit == kPickerOKItem ? kColorPickerOK : kColorPickerNone;
}

// Least form: the dialog's window holds no dialog items: the picker keeps its own items and modal
//   round over the event queue (clicks hit items, keys edit the focused text) and draws its labels,
//   edit texts and buttons as plain framed text; `ModalDialog` and the controls are not used, so the
//   menus are not disabled, the cursor is not set and the items are erased in white, not in the
//   theme background.
Boolean ColorPickerDialog(int16_t v, int16_t h, const char* title, const RGBColor* colors,
                          int16_t count, RGBColor* color) {
  // Point takes the vertical coordinate first. The null labels ask for the default texts and no
  // None button, so the result is either OK or cancel.
  Point centre{v, h};
  return IxelColorPicker(&centre, title, nullptr, nullptr, nullptr, colors, count, color) ==
         kColorPickerOK;
}
