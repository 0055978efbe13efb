/*
 * Draws theme buttons from cells, frames and layers, with fallback pictures where the theme has no
 * cell, and works out the rectangles that go with them. A draw copies the record, erases the
 * background area, paints the box or frame for the kind, then the label, then the focus ring, each
 * over the one before. The label is placed by the same content-bounds code that callers can ask
 * for. The renderer-choosing calls test IsThemeMacLook each time and hand the work to the Mac
 * renderer or to this one. Only a small settings record lasts between calls.
 */
#include "toolkit/themes/IxelThemeButtons.h"

#include <algorithm>

#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelMacLook.h"
#include "toolkit/themes/IxelThemeDraw.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeSlices.h"
#include "toolkit/windows/IxelWindowDef.h"

using namespace themedraw;

namespace {

// Settings that outlive a draw. The initialisers double as the reset values, because the reset
// routine assigns a freshly built record.
struct ButtonSettingsState {
  bool survol = false;
  ReglagesInterface interface = {0, 12, 0, 5};
};
ButtonSettingsState gButtonSettings;
void ResetButtonSettingsState() { gButtonSettings = ButtonSettingsState{}; }
// Initialising this constant registers the reset at start-up. Its value is not read, hence the
// attribute.
[[maybe_unused]] const bool kButtonSettingsStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetButtonSettingsState);

// The kind tests from here to Unsupported share no number, so the order in which
// IxelDrawThemeButton tries them does not matter. A kind in none of them, such as 10 or 25, gets
// no frame or box but still gets its label.
bool PushButton(int32_t kind) { return kind == 0 || kind == 26 || kind == 27; }
bool CheckBox(int32_t kind) { return kind == 1 || kind == 13 || kind == 19; }
bool RadioButton(int32_t kind) { return kind == 2 || kind == 14 || kind == 20; }
bool BevelButton(int32_t kind) { return kind == 3 || kind == 8 || kind == 9; }
bool PopupButton(int32_t kind) { return kind == 5 || kind == 17 || kind == 18; }
bool Unsupported(int32_t kind) {
  return kind == 4 || kind == 6 || kind == 7 || (kind >= 21 && kind <= 24);
}

// 0, 2 or 4 pixels less than the theme's box for the smaller sizes.
int32_t Reduction(int32_t kind) { return kind == 13 || kind == 14 ? 2 : kind == 19 || kind == 20 ? 4 : 0; }

// Check boxes and radio buttons are both measured from the cell 0x2201, so labels line up in a
// mixed column. A 14-pixel cell gives 10 for kind 19; without the cell the size is 12 - 4 = 8. The
// floor of 2 keeps a tiny cell from giving an empty or inverted box.
void BoxSize(int32_t kind, int32_t* w, int32_t* h) {
  int16_t cw, ch;
  if (IconSize(0x2201, &cw, &ch)) {
    *w = std::max<int32_t>(2, cw - Reduction(kind));
    *h = std::max<int32_t>(2, ch - Reduction(kind));
  } else {
    *w = *h = 12 - Reduction(kind);
  }
}

Rect Margin(int32_t id, const Rect& fallback) {
  Rect m;
  return ThemeMargin(id, &m) ? m : fallback;
}

// The box of a check box or radio button, at the left, centred vertically.
Rect ButtonBox(const Rect& bounds, int32_t kind) {
  int32_t w, h;
  BoxSize(kind, &w, &h);
  // A 12-pixel box in bounds from 10 to 30 starts at 10 + (20 - 12) / 2 = 14.
  const int32_t top = bounds.top + (H(bounds) - h) / 2;
  return R(top, bounds.left, top + h, bounds.left + w);
}

void DrawBox(const Rect& bounds, int32_t kind, const ThemeButtonRecord& rec) {
  // Mouse-over has its own cell, state 4, but only for an active button: inactive and pressed ones
  // keep states 0 and 2.
  const int32_t st = rec.state == 1 && (rec.adornment & kThemeAdornHover) ? 4 : rec.state;
  const Rect box = ButtonBox(bounds, kind);
  EraseRect(&box);
  PenNormal();
  ForeColor(33);
  BackColor(30);
  const bool check = CheckBox(kind);
  const bool on = rec.value == 1;
  // The base is the cell id for state 0, so a pressed box that is on uses 0x2202. CutThemeIconRow
  // stores it under the same number, as 34 * 256 + 2.
  const int32_t base = check ? (on ? 0x2200 : 0x2100) : (on ? 0x2500 : 0x2400);
  const int16_t picture = static_cast<int16_t>(check ? (on ? -9016 : -9015) : (on ? -9018 : -9017));
  if (auto cell = Icon(base + st)) {
    DrawLayeredCell(cell.get(), base, box);
    return;
  }
  // Without a cell, an inactive box is left as the erased rectangle.
  if (rec.state == 0) return;
  DrawThemeFallbackPicture(picture, &box);
  // The fallback picture is the same for the remaining states, so a frame marks the pressed one.
  if (rec.state == 2) FrameRect(&box);
}

// Smaller variants share the text effect of their full-size kind, so a theme needs one set of
// effects for 1, 13 and 19.
int32_t EffectBase(int32_t kind) {
  switch (kind) {
    case 13: case 19: return 1;
    case 14: case 20: return 2;
    case 11: case 12: case 26: case 27: return 0;
    default: return kind;
  }
}

void DrawLabel(const Rect& content, int32_t kind, const ThemeButtonRecord& rec, ThemeButtonLabelProc label,
               void* user) {
  BeginThemeTextRendering();
  int32_t es = rec.state;
  // Among active buttons mouse-over (4) wins over default (5). States 0 and 2 pass through
  // unchanged.
  if (es == 1) es = (rec.adornment & kThemeAdornHover) ? 4 : (rec.adornment & kThemeAdornDefault) ? 5 : 1;
  uint8_t effect[kEffectMax];
  Rect r = content;
  // The state is the low part of the effect id and the kind the high part: a pressed kind 13 asks
  // for 2 + 256 * 1 = 258. Without that effect the label is drawn directly in a plain colour.
  if (ThemeEffect(es + 256 * EffectBase(kind), effect)) {
    IxelDrawEffectText(effect, 1001, reinterpret_cast<EffectDrawProc>(label), &r, static_cast<int>(kind), &rec, user);
  } else {
    if (rec.state != 0) {
      ForeColor(33);
      // A pressed push button without an effect shows the press by moving its label one pixel down
      // and right.
      if (kind == 0 && rec.state == 2) OffsetRect(&r, 1, 1);
    } else {
      ForeRGB24(IsDarkMode() ? 0x808080 : 0xB0B0B0);
    }
    label(&r, kind, &rec, user, 24, 1);
  }
  EndThemeTextRendering();
}

// Carries a two-argument label routine through the longer label signature. CallLabel unpacks it
// and drops the arguments the simple routine does not take.
struct LabelCall {
  ThemeLabelProc proc;
  void* user;
};
void CallLabel(const Rect* r, int32_t, const ThemeButtonRecord*, void* user, int16_t, Boolean) {
  auto* call = static_cast<LabelCall*>(user);
  call->proc(r, call->user);
}

}  // namespace

void IxelGetThemeButtonBackgroundBounds(const Rect* bounds, int32_t kind, const ThemeButtonRecord* rec, Rect* out) {
  if (!bounds || !out) return;
  *out = *bounds;
  // Other kinds draw within their bounds, so their background is the bounds themselves.
  if (!PushButton(kind)) return;
  Rect m{0, 0, 0, 0};
  ThemeFrameWidths w;
  // Eight bytes are the first four numbers of the frame record: top, left, bottom and right
  // widths. If the item is missing the widths stay 0.
  if (ThemeItem(FourCC("twsh"), kThemeFramePushButton, &w, 8)) m = w.widths;
  // The default ring adds a margin, but not on an inactive button.
  if (rec && rec->state != 0 && (rec->adornment & kThemeAdornDefault)) {
    const Rect extra = Margin(0, R(1, 1, 1, 1));
    m = R(m.top + extra.top, m.left + extra.left, m.bottom + extra.bottom, m.right + extra.right);
  }
  *out = Outset(*bounds, m);
}

void GetPopupArrowRect(const Rect* bounds, const ThemeButtonRecord* rec, Rect* out) {
  if (!bounds || !out) return;
  int16_t b = 11;
  Rect p = R(-1, -1, -1, -1);
  Rect margin;
  // The width test runs first, so b takes the cell's width even when the margin is missing. With b
  // at 11 and the -1 margins, bounds of 0, 0, 20, 100 give an arrow of top 1, left 90, bottom 19,
  // right 99.
  if (IconSize(0x2600 + (rec ? rec->state : 1), &b, nullptr) && ThemeMargin(1, &margin)) p = margin;
  *out = R(bounds->top - p.top, bounds->right - b - p.left, bounds->bottom + p.bottom, bounds->right + p.right);
}

void IxelGetThemeButtonContentBounds(const Rect* bounds, int32_t kind, const ThemeButtonRecord* rec, Rect* out) {
  if (!bounds || !out) return;
  Rect m{0, 0, 0, 0};
  if (CheckBox(kind) || RadioButton(kind)) {
    int32_t w, h;
    BoxSize(kind, &w, &h);
    // The negative left margin moves the label past the box and a 4-pixel gap: a 12-pixel box
    // gives -16.
    m.left = static_cast<int16_t>(-(w + 4));
  } else if (PushButton(kind)) {
    m = Margin(2, R(4, 4, 4, 4));
  } else if (kind == 5) {
    m = Margin(3, R(0, 0, 0, 0));
    Rect arrow;
    GetPopupArrowRect(bounds, rec, &arrow);
    *out = Outset(*bounds, m);
    // The label must stop before the arrow, so the right edge comes from the arrow rectangle and
    // not from the bounds. An arrow at 90 with a zero margin ends the text at 89.
    out->right = static_cast<int16_t>(arrow.left + m.right - 1);
    return;
  }
  *out = Outset(*bounds, m);
}

void DrawThemeFallbackPicture(int16_t picture, const Rect* r) { FallbackPicture(picture, r); }

void IxelDrawThemePopupArrow(const Rect* r, int16_t, int16_t, int16_t state, ThemeArrowEraseProc erase, void* user) {
  if (!r) return;
  if (erase) erase(r, user, 24, 1);
  if (auto cell = Icon(0x2600 + state)) {
    // The order is the layering: layer 0x2600 lies under the cell and layer 0x2601 over it.
    PaintLayer(0x2600, *r, 0);
    if (!Empty(*r)) BlitThemeCell(cell.get(), r, 0);
    PaintLayer(0x2601, *r, 255);
  } else {
    FallbackPicture(-9009, r);
  }
}

void IxelDrawThemeButton(const Rect* bounds, int32_t kind, const ThemeButtonRecord* record,
                         const ThemeButtonRecord*, ThemeButtonEraseProc erase, ThemeButtonLabelProc label,
                         void* user) {
  if (!bounds || !record) return;
  const ThemeButtonRecord rec = *record;
  SavedState saved(false);
  // The erased area is measured as if the button were the default one, so an enabled push button
  // that has just lost its default ring gets the old ring erased too.
  ThemeButtonRecord widest = rec;
  widest.adornment = kThemeAdornDefault | kThemeAdornFocus;
  Rect background, content;
  IxelGetThemeButtonBackgroundBounds(bounds, kind, &widest, &background);
  if (erase) erase(&background, 0, 24, 1);
  IxelGetThemeButtonContentBounds(bounds, kind, &rec, &content);
  const int16_t state = static_cast<int16_t>(rec.state);
  if (PushButton(kind)) {
    Rect r = *bounds;
    // Kinds 26 and 27 are push buttons drawn 2 and 4 pixels inside their bounds. The erased area
    // above still follows the full bounds.
    if (kind != 0) InsetRect(&r, kind == 26 ? 2 : 4, kind == 26 ? 2 : 4);
    DrawThemeControlFrame(&r, kThemeFramePushButton, state, rec.adornment, 1);
  } else if (CheckBox(kind) || RadioButton(kind)) {
    DrawBox(*bounds, kind, rec);
  } else if (BevelButton(kind)) {
    // The frame is drawn around the rectangle it is given: its widths come off first, so that
    // the button stands inside its bounds and neighbours do not overlap.
    Rect o{0, 0, 0, 0};
    GetThemeFrameOutset(kThemeFrameBevelButton, false, &o);
    Rect r = *bounds;
    r.top = static_cast<int16_t>(r.top + o.top);
    r.left = static_cast<int16_t>(r.left + o.left);
    // Bounds thinner than the frame collapse to an empty rectangle instead of an inverted one.
    r.bottom = static_cast<int16_t>(std::max<int32_t>(r.top, r.bottom - o.bottom));
    r.right = static_cast<int16_t>(std::max<int32_t>(r.left, r.right - o.right));
    DrawThemeControlFrame(&r, kThemeFrameBevelButton, state, rec.adornment, 1);
  } else if (PopupButton(kind)) {
    IxelGetThemeButtonBackgroundBounds(bounds, kind, &rec, &background);
    DrawThemeControlFrame(&background, kThemeFramePopupButton, state, rec.adornment, 1);
    Rect arrow;
    GetPopupArrowRect(bounds, &rec, &arrow);
    IxelDrawThemePopupArrow(&arrow, 0, static_cast<int16_t>(W(arrow)), state, nullptr, nullptr);
  } else if (Unsupported(kind)) {
    IxelErreur("IxelDrawThemeButton : type non supporte");
  }
  // This runs for unsupported kinds as well, so the text stays visible after the error is
  // reported.
  if (label) DrawLabel(content, kind, rec, label, user);
  // The ring goes round the content rectangle and comes last so that nothing covers it.
  if (rec.adornment & kThemeAdornFocus) DrawThemeControlFrame(&content, kThemeFrameFocus, 0, 0, 0);
}

void DrawThemeButton(const Rect* bounds, int32_t kind, const ThemeButtonRecord* record,
                     const ThemeButtonRecord* previous, ThemeButtonEraseProc erase, ThemeButtonLabelProc label,
                     void* user) {
  // The bounds calls below make the same test, so a caller that measures and then draws gets both
  // answers from one renderer.
  if (IsThemeMacLook()) IxelMacDrawThemeButton(bounds, kind, record, previous, erase, label, user);
  else IxelDrawThemeButton(bounds, kind, record, previous, erase, label, user);
}

void GetThemeButtonContentBounds(const Rect* bounds, int32_t kind, const ThemeButtonRecord* record, Rect* out) {
  if (IsThemeMacLook()) IxelMacGetThemeButtonContentBounds(bounds, kind, record, out);
  else IxelGetThemeButtonContentBounds(bounds, kind, record, out);
}

void GetThemeButtonBackgroundBounds(const Rect* bounds, int32_t kind, const ThemeButtonRecord* record, Rect* out) {
  if (IsThemeMacLook()) IxelMacGetThemeButtonBackgroundBounds(bounds, kind, record, out);
  else IxelGetThemeButtonBackgroundBounds(bounds, kind, record, out);
}

// Least form: the `ThemeButtonState` record has no state, so every button draws active (hilite 192
//   draws it under the mouse);
void DrawThemeButtonWithState(const Rect* r, int16_t kind, const ThemeButtonState* state, ThemeLabelProc label,
                              void* user) {
  if (r == nullptr) return;
  IxelDrawLogAppend("DrawThemeButton %d value %d hilite %d at %d %d %d %d", kind, state ? state->value : 0,
                    state ? state->hilite : 0, r->left, r->top, r->right, r->bottom);
  // A null state gives an active button with value 0 and no adornment.
  ThemeButtonRecord rec{1, state ? state->value : static_cast<int16_t>(0), state ? state->adornment : static_cast<int16_t>(0)};
  if (state && state->hilite == 192) rec.adornment = static_cast<int16_t>(rec.adornment | kThemeAdornHover);
  // The call record lives on this stack frame, so the label routine must be run before the draw
  // returns and the pointer must not be kept. A null label passes no adapter, because CallLabel
  // calls its routine without a test.
  LabelCall call{label, user};
  DrawThemeButton(r, static_cast<int32_t>(kind), &rec, nullptr, nullptr, label ? CallLabel : nullptr, &call);
}

void DrawThemeTextBox(const char* text, int16_t font, int16_t state, Boolean wrap, const Rect* r, int16_t just) {
  if (!text || !r) return;
  IxelDrawLogAppend("DrawThemeTextBox \"%s\" at %d %d", text, r->left, r->top);
  CFStringRef s = CFStringCreateWithCString(nullptr, text, kCFStringEncodingMacRoman);
  // Text that cannot be converted draws nothing, although the log line has already been written.
  if (!s) return;
  IxelDrawThemeTextBox(s, font, state, wrap, r, just, nullptr);
  CFRelease(s);
}

void DrawThemeTextBoxUTF8(const char* utf8, int16_t font, int16_t state, Boolean wrap, const Rect* r, int16_t just) {
  if (!utf8 || !r) return;
  IxelDrawLogAppend("DrawThemeTextBoxUTF8 \"%s\" at %d %d", utf8, r->left, r->top);
  IxelDrawThemeCStringBox(utf8, font, state, wrap, r, just, nullptr);
}

void SetRedessinSurvolControle(bool on) { gButtonSettings.survol = on; }
bool IsRedessinSurvolControle() { return gButtonSettings.survol; }
// Least form: the interface settings are fixed (font 0, size 12, theme style 5).
const ReglagesInterface* GetReglagesInterface() { return &gButtonSettings.interface; }

// Callers size their buffer by the public constant, 2 + 10 * 16 = 162 bytes, while ThemeEffect
// works to the private one. The two must change together.
static_assert(static_cast<int32_t>(kThemeTextEffectMax) == static_cast<int32_t>(themedraw::kEffectMax));
bool GetThemeTextEffect(int32_t id, uint8_t* out) { return out != nullptr && themedraw::ThemeEffect(id, out); }
