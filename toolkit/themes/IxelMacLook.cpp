/*
 * Draws windows, title bar widgets, buttons, tracks and grow boxes in a Mac look, and answers the
 * matching geometry. Colours are picked at each call from the dark mode setting and from whether
 * the theme's macOS version is 11, so nothing is cached between calls. Drawing and region queries
 * share IxelMacGetThemeFrameOutset and WidgetAt, so a size changed there moves both. Buttons, push
 * button frames and tabs all end in DrawFace, which chooses its fill from a Face record. The
 * public drawing calls hold a SavedState while they change the port.
 */
#include "toolkit/themes/IxelMacLook.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatGeometry.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/render/IxelStyledFills.h"
#include "toolkit/themes/IxelThemeDraw.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeTabs.h"
#include "toolkit/themes/IxelThemeWindows.h"
#include "toolkit/windows/IxelWindowDef.h"

using namespace themedraw;

namespace {

// True for exactly 11; any other version number takes the branches with gradients and thin frames.
bool V11() { return GetThemeMacOSVersion() == 11; }
bool Dark() { return IsDarkMode() != 0; }

// Multiplying by 257 spreads a byte over the full 16 bits: 0xFF becomes 65535 and 0x80 becomes
// 32896.
FillStyleStop Hex(uint32_t rgb) {
  return {static_cast<uint16_t>(((rgb >> 16) & 0xFF) * 257), static_cast<uint16_t>(((rgb >> 8) & 0xFF) * 257),
          static_cast<uint16_t>((rgb & 0xFF) * 257), 255};
}
// The clamp keeps the conversion inside 16 bits, and the added half rounds: 0.6 gives 39321 and 1
// gives 65535.
FillStyleStop Grey(float g) {
  const auto v = static_cast<uint16_t>(std::clamp(g, 0.0f, 1.0f) * 65535.0f + 0.5f);
  return {v, v, v, 255};
}
// The light or the dark form.
FillStyleStop LD(FillStyleStop light, FillStyleStop dark) { return Dark() ? dark : light; }

RectF F(const Rect& r) {
  RectF f;
  RectToRectF(&r, &f);
  return f;
}

// radius < 0: a full oval; 0: a plain rectangle. lineWidth 0 paints.
void Shape(const RectF& r, float radius, float lineWidth, std::initializer_list<FillStyleStop> stops,
           int direction = 0) {
  FillStyle s{};
  s.lineWidth = lineWidth;
  s.direction = static_cast<uint8_t>(direction);
  // At most four stops are kept and further ones are dropped silently. A single stop gives a flat
  // colour.
  for (FillStyleStop stop : stops)
    if (s.stopCount < 4) s.stops[s.stopCount++] = stop;
  const FloatShapeRecord rec{r, radius < 0 ? 0.0f : radius};
  // The shape code is 3 for an oval, 0 for a rectangle and 1 for rounded corners. The next
  // argument is 0 to frame and 1 to paint, following lineWidth.
  IxelFillShapeStyled(radius < 0 ? 3 : radius == 0 ? 0 : 1, &rec, lineWidth > 0 ? 0 : 1, &s);
}
void Paint(const RectF& r, float radius, std::initializer_list<FillStyleStop> stops, int direction = 0) {
  Shape(r, radius, 0, stops, direction);
}
void Frame(const RectF& r, float radius, float width, FillStyleStop c) { Shape(r, radius, width, {c}); }
void DrawLine(float h0, float v0, float h1, float v1, float width, FillStyleStop c) {
  IxelDrawLineRGB(h0, v0, h1, v1, width, c.red / 65535.0f, c.green / 65535.0f, c.blue / 65535.0f);
}

float ButtonRadius() { return V11() ? 5.0f : 3.0f; }

// The default button's colour of a pair at the pulse level.
uint32_t PulseMix(uint32_t a, uint32_t b, float level) {
  // Each channel starts from the smaller of its two values and rises to the larger, so the order
  // of a and b does not matter and level 0 is not simply a. For 0xE1 and 0xCB at level 0.5 the
  // result is 203 + 22 * 0.5 = 214.
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    const int c = static_cast<int>(std::min(ca, cb) + std::abs(ca - cb) * level);
    out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
  }
  return out;
}

struct Face {
  // DrawFace tells apart 0 push, 1 check, 2 radio, 5 popup and 35 tab. These are not always the
  // caller's button kinds: IxelMacDrawThemeButton folds its small and bevel kinds into them.
  int32_t kind;
  // 0 is inactive, 1 active and 4 under the mouse; DrawFace takes any other number as pressed.
  int16_t state;
  // 1 means on: it selects the blue fill for kinds other than popups and draws the mark in checks
  // and radios.
  int16_t value;
  Rect rect;
  int32_t phase;  // -1: no pulse
  int16_t adornment;
  // Corner radius as Shape takes it, so -1 turns the face into an oval.
  float radius;
};

// The .6 frame half a pixel outside, then the rounded frame in .8 / .1.
void FlatOutline(const RectF& r, float radius) {
  RectF outer = r;
  InsetRectF(&outer, -0.5f, -0.5f);
  Frame(outer, radius, 0.5f, Grey(0.6f));
  Frame(r, radius, 0.5f, LD(Grey(0.8f), Grey(0.1f)));
}

void DrawMarks(const Face& f, const RectF& r, bool v11) {
  // Only the value 1 draws a mark; any other value leaves the box bare.
  if (f.value != 1) return;
  const float cx = (r.left + r.right) / 2, cyc = (r.top + r.bottom) / 2;
  if (f.kind == 2) {
    const RectF dot{cx - 2, cyc - 2, cx + 2, cyc + 2};
    Paint(dot, -1, {v11 ? Grey(1) : LD(Grey(0), Hex(0xBDF2FF))});
  } else if (f.kind == 1) {
    // The tick scales with the box. A 12 wide box gives q = 3: the stroke runs from 3 left and 3
    // above the low point down to it, then up to 4.5 right and 6 above it. The low point lies 2.4
    // below the box's centre.
    const float q = (r.right - r.left) / 4, cy = cyc + 0.8f * q;
    const FillStyleStop c = v11 ? Grey(1) : LD(Hex(0x0F0F0F), Hex(0xC0F2FF));
    DrawLine(cx - q, cy - q, cx, cy, 2, c);
    DrawLine(cx, cy, cx + 1.5f * q, cy - 2 * q, 2, c);
  }
}

void DrawPopupArrows(const Face& f) {
  // The arrows need both kind 5 and bit 0x80 of the adornment.
  if (f.kind != 5 || !(f.adornment & 0x80)) return;
  const int32_t cx = f.rect.right - 9, cy = (f.rect.top + f.rect.bottom) / 2;
  const FillStyleStop c = LD(Grey(0), Grey(1));
  // Each arrow is built from three one-pixel rows that are 1, 3 and 5 wide. The upper one widens
  // downwards from cy - 5, the lower one widens upwards from cy + 4, which leaves a gap of four
  // rows between them.
  for (int32_t row = 0; row < 3; ++row) {
    const RectF up{static_cast<float>(cx - row), static_cast<float>(cy - 5 + row), static_cast<float>(cx + row + 1),
                   static_cast<float>(cy - 4 + row)};
    const RectF down{static_cast<float>(cx - row), static_cast<float>(cy + 4 - row),
                     static_cast<float>(cx + row + 1), static_cast<float>(cy + 5 - row)};
    Paint(up, 0, {c});
    Paint(down, 0, {c});
  }
}

// The face shared by buttons, tabs and frames.
void DrawFace(const Face& f) {
  const bool v11 = V11(), dark = Dark();
  const RectF r = F(f.rect);
  const float rad = f.radius;
  const bool push = f.kind == 0, check = f.kind == 1, radio = f.kind == 2, popup = f.kind == 5;
  const bool mark = check || radio;
  const bool hover = f.state == 4;
  const bool active = f.state == 1 || hover;
  // Pressed is whatever is left once 0, 1 and 4 are ruled out, so an unknown state is drawn as
  // pressed.
  const bool pressed = f.state != 0 && !active;
  const FillStyleStop blueLine = LD(Hex(0x4D56AC), Hex(0x999999));

  // The default button comes first because an ordinary active push face would also match a later
  // branch. Returning early skips nothing, since push faces have neither marks nor popup arrows.
  if (push && (f.adornment & kThemeAdornDefault) && f.phase >= 0 && f.state != 0 && !pressed) {
    if (v11) {
      Paint(r, rad, {Hex(0x7CB3F6)});
    } else {
      // A triangle wave over 80 phase steps: phase 20 gives 0.5, 40 gives 1, and 60 gives 1.5,
      // folded back to 0.5. The folding makes the colour return smoothly instead of jumping at the
      // wrap.
      float l = static_cast<float>(f.phase % 80) * 0.025f;
      if (l > 1) l = 2 - l;
      if (dark) {
        const uint32_t c = PulseMix(0x00A4FF, 0x0063FF, l);
        Paint(r, rad, {Hex(c), Hex(c), Hex(c)});
      } else {
        Paint(r, rad, {Hex(PulseMix(0xE1F7FF, 0xCBE1F3, l)), Hex(PulseMix(0x88C6FB, 0x70ADEF, l)),
                       Hex(PulseMix(0xCEF5FE, 0xBCE0F3, l))});
      }
    }
    Frame(r, rad, 0.5f, blueLine);
    return;
  }
  // Push faces and faces that are on share the pressed blue; a pressed face that is off falls to
  // the next branch.
  if (pressed && (push || f.value == 1)) {
    if (v11) {
      if (check && dark) Paint(r, rad, {Hex(0x454347), Hex(0x4F4D51), Hex(0x616063)});
      else Paint(r, rad, {check ? Grey(1) : Hex(0x7CB3F6)});
    } else if (dark) {
      Paint(r, rad, {Hex(0x00D6FF)});
    } else {
      Paint(r, rad, {Hex(0xB2CAE9), Hex(0x8CBAEF), Hex(0xBCE1F3)});
    }
    // In version 11 the outline is left off checks and radios, and in dark mode it is kept for
    // push faces only.
    if (!v11) Frame(r, rad, 0.5f, blueLine);
    else if ((push || !dark) && !mark) FlatOutline(r, rad);
  } else if (pressed) {
    if (v11) Paint(r, rad, {Hex(0x2687FF)});
    else Paint(r, rad, {Grey(0.8f), Grey(0.7f)});
    if (!v11) Frame(r, rad, 0.5f, LD(Grey(0.35f), Grey(0.1f)));
    else if (!(dark && !push)) FlatOutline(r, rad);
  } else if (active && f.value == 1 && !popup) {
    Paint(r, rad, {Hex(0x00A4FF)});
    if (!v11) Frame(r, rad, 0.5f, blueLine);
    else if ((push || !dark) && !mark) FlatOutline(r, rad);
  } else if (active) {
    // Only push faces and tabs change under the mouse. Other kinds in state 4 fall through to the
    // plain active fill.
    const bool tabLike = push || f.kind == 35;
    if (hover && tabLike) {
      if (v11) Paint(r, rad, {LD(Grey(1), Hex(0x675F61))});
      else if (dark) Paint(r, rad, {Hex(0x00B6FF)});
      else Paint(r, rad, {Hex(0xE5E5E5), Hex(0xD8D8D8), Hex(0xC8C8C8)});
    } else if (v11) {
      if (mark && dark) Paint(r, rad, {Hex(0x454347), Hex(0x4F4D51), Hex(0x616063)});
      else if (mark) Paint(r, rad, {Grey(1)});
      else Paint(r, rad, {LD(Grey(1), Hex(0x675F61))});
    } else if (dark) {
      Paint(r, rad, {Grey(0.31f), Grey(0.33f), Grey(0.37f), Grey(0.40f)});
    } else {
      Paint(r, rad, {Grey(1), Grey(0.96f), Grey(0.93f), Grey(0.95f)});
    }
    if (!v11) Frame(r, rad, 0.5f, Grey(0.6f));
    else if (!(dark && !push)) FlatOutline(r, rad);
  } else {
    // The inactive fill ignores both the version and the value, yet the mark is still drawn below,
    // so a checked box stays visibly checked when inactive.
    if (dark) Paint(r, rad, {Grey(0.3f), Grey(0.28f), Grey(0.28f), Grey(0.26f)});
    else Paint(r, rad, {Grey(0.96f), Grey(0.94f), Grey(0.92f), Grey(0.93f)});
    Frame(r, rad, 0.5f, LD(Grey(0.8f), Grey(0.1f)));
  }
  DrawMarks(f, r, v11);
  DrawPopupArrows(f);
}

// The kind groups used to choose a face. A kind added here may also need its own content inset in
// IxelMacGetThemeButtonContentBounds.
bool PushKind(int32_t k) { return k == 0 || k == 26 || k == 27; }
bool CheckKind(int32_t k) { return k == 1 || k == 13 || k == 19; }
bool RadioKind(int32_t k) { return k == 2 || k == 14 || k == 20; }
bool BevelKind(int32_t k) { return k == 3 || k == 8 || k == 9 || k == 15; }
bool PopupKind(int32_t k) { return k == 5 || k == 17 || k == 18; }

// The outsets are four distances held in a Rect, not a position: (24, 1, 1, 1) moves the top up by
// 24 and the other sides out by 1.
Rect Grow(const Rect& r, const Rect& o) { return R(r.top - o.top, r.left - o.left, r.bottom + o.bottom, r.right + o.right); }

// The port switched into structure terms for the scope, as the window frames draw.
struct Structure {
  PortRecord* port = nullptr;
  uint8_t mode = 0;
  explicit Structure(bool on) {
    // When off, port stays null, which turns both Offset and the destructor into no-ops.
    if (!on) return;
    port = CurrentPort();
    if (port) mode = SetPortFrameMode(port, 1);
  }
  ~Structure() {
    if (port) SetPortFrameMode(port, mode);
  }
  // A copy would restore the port's mode a second time, so copying is ruled out.
  Structure(const Structure&) = delete;
  Structure& operator=(const Structure&) = delete;
  void Offset(Rect* r) const {
    // frameInsets[1] is the horizontal shift and frameInsets[0] the vertical one, in the order
    // OffsetRect expects.
    if (port) OffsetRect(r, port->frameInsets[1], port->frameInsets[0]);
  }
};

void WideFrame(const Rect& s, const Rect& outsets, FillStyleStop outline) {
  // The band is one wider than the larger of the bottom and right outsets: 5 for kinds 1, 3 and 6,
  // and 2 for kinds 5 and 7. The outline must come second, because it lies on the band's outer
  // edge and would be painted over.
  const float width = static_cast<float>(std::max(outsets.bottom, outsets.right) + 1);
  Frame(F(s), 0, width, LD(Grey(0.93f), Grey(0.17f)));
  Frame(F(s), 0, 1, outline);
}

// Takes the structure rectangle, with the outsets already added, and measures the bar or band
// inward from its edges. An unknown kind is traced and gives false.
bool DrawWindowKind(const Rect& s, int16_t kind, bool active) {
  const bool v11 = V11();
  Rect o;
  IxelMacGetThemeFrameOutset(kind, &o);
  switch (kind) {
    case 0: case 2: case 4: {
      const Rect bar = R(s.top, s.left, s.top + o.top, s.right);
      const RectF fb = F(bar);
      if (active && v11) {
        Paint(fb, 0, {LD(Hex(0xE8E8E8), Hex(0x2C2A2F))});
      } else if (active) {
        Paint(fb, 0, {LD(Grey(0.9f), Grey(0.24f)), LD(Grey(0.7f), Grey(0.2f))});
        Frame(fb, 0, 0.65f, LD(Grey(0.42f), Grey(0)));
        DrawLine(fb.left, fb.bottom - 0.5f, fb.right, fb.bottom - 0.5f, 0.65f, LD(Grey(0.42f), Grey(0)));
      } else if (v11) {
        Paint(fb, 0, {LD(Hex(0xE6E6E6), Hex(0x000000))});
      } else {
        Paint(fb, 0, {LD(Grey(0.97f), Grey(0.15f)), LD(Grey(0.99f), Grey(0.13f))});
        Frame(fb, 0, 0.65f, LD(Grey(0.5f), Grey(0)));
        DrawLine(fb.left, fb.bottom - 0.5f, fb.right, fb.bottom - 0.5f, 0.65f, LD(Grey(0.42f), Grey(0)));
      }
      // Starting one pixel above the bar's bottom puts the frame's top edge on the bar's last row,
      // where it serves as the dividing line.
      const Rect below = R(bar.bottom - 1, s.left, s.bottom, s.right);
      const FillStyleStop line = v11 ? LD(Hex(0x9D9D9D), Hex(0x646265))
                                     : active ? LD(Grey(0.42f), Grey(0)) : LD(Grey(0.99f), Grey(0.13f));
      Frame(F(below), 0, 1, line);
      return true;
    }
    case 1: case 3: case 5: case 6:
      WideFrame(s, o, LD(Grey(0.48f), Grey(0)));
      return true;
    case 7:
      WideFrame(s, o, Grey(0));
      return true;
    case 8: {
      const RectF band = F(R(s.top, s.left, s.top + o.top, s.right));
      Paint(band, 0, {Grey(0.97f), Grey(0.87f)});
      DrawLine(band.left, band.bottom - 0.5f, band.right, band.bottom - 0.5f, 1, Grey(0.76f));
      return true;
    }
    case 9: {
      const RectF band = F(R(s.top, s.left, s.bottom, s.left + o.left));
      // Direction 1 shades across the vertical band, as IxelMacDrawThemeTrack does for vertical
      // tracks; bars along the top use the default 0.
      Paint(band, 0, {Grey(0.97f), Grey(0.87f)}, 1);
      DrawLine(band.right - 0.5f, band.top, band.right - 0.5f, band.bottom, 1, Grey(0.76f));
      return true;
    }
    default:
      IxelDebugTrace("IxelMacDrawThemeBox type %d not processed\n", kind);
      return false;
  }
}

void DrawFrameKind(const Rect& r, int16_t state, int16_t kind, int16_t attributes) {
  switch (kind) {
    // The rings lie outside the given rectangle: for (10, 10, 30, 110) the outer one is on (8, 8,
    // 32, 112) and the inner one on (9, 9, 31, 111). The field's own content is not touched.
    case kThemeFrameEditText: {
      Rect o = r;
      InsetRect(&o, -2, -2);
      Frame(F(o), 0, 1, LD(Grey(0.96f), Grey(0.2f)));
      InsetRect(&o, 1, 1);
      Frame(F(o), 0, 1, LD(Grey(0.61f), Grey(0.3f)));
      break;
    }
    case kThemeFrameListBox: {
      Rect o = r;
      InsetRect(&o, -1, -1);
      Frame(F(o), 0, 1, Grey(0.67f));
      break;
    }
    case kThemeFrameFocus: {
      Rect o = r;
      InsetRect(&o, -4, -4);
      // Without the focus bit the same 4 wide band is drawn in the grey that buttons use for
      // erasing, which removes an earlier ring. Its square corners also cover the rounded ones.
      if (attributes & kThemeAdornFocus) Frame(F(o), 2, 4, LD(Hex(0x5C9DDA), Hex(0xFF0000)));
      else Frame(F(o), 0, 4, LD(Grey(0.93f), Grey(0.17f)));
      break;
    }
    case kThemeFramePrimaryGroup: {
      Frame(F(r), 3, 1, LD(Grey(0.78f), Grey(0.1f)));
      Rect i = r;
      InsetRect(&i, 1, 1);
      Frame(F(i), 3, 1, LD(Grey(0.87f), Grey(0.2f)));
      break;
    }
    case kThemeFramePushButton:
      // The phase of -1 keeps a framed button from pulsing, whatever its state.
      DrawFace({0, state, 0, r, -1, 0, ButtonRadius()});
      break;
    case 1006: case 1007: case 1008:
      DrawFace({0, state, 0, r, -1, 0, 1});
      break;
    case kThemeFrameFrontTab: case kThemeFrameBackTab:
      // The front tab is passed as on, which gives it the blue fill while active; the back tab
      // stays plain.
      DrawFace({35, state, static_cast<int16_t>(kind == kThemeFrameFrontTab ? 1 : 0), r, -1, 0, ButtonRadius()});
      break;
    default:
      IxelDebugTrace("IxelMacDrawThemeBox type %d not processed\n", kind);
      break;
  }
}

// The structure rect of a content rect, or the given one.
Rect StructureOf(int16_t kind, const Rect& content, const Rect* structure) {
  if (structure) return *structure;
  Rect o;
  IxelMacGetThemeFrameOutset(kind, &o);
  return Grow(content, o);
}

// Widget 0 close, 1 zoom, 2 collapse at its place in the title bar of s.
Rect WidgetAt(int16_t kind, const Rect& s, int16_t widget) {
  Rect o;
  IxelMacGetThemeFrameOutset(kind, &o);
  // Along the bar the order is close, collapse, zoom, which differs from the widget numbers, so
  // zoom is the last one.
  const int32_t slot = widget == 0 ? 0 : widget == 2 ? 1 : 2;
  if (kind == 8) {
    const int32_t left = s.left - o.left + 4 + 12 * slot;
    return R(s.top + 1, left, s.top + 9, left + 8);
  }
  if (kind == 9) {
    const int32_t top = s.top + 2 + 12 * slot;
    return R(top, s.left, top + 8, s.left + 8);
  }
  // For kind 0, whose left outset is 1, a structure left of 100 puts the 13 pixel widgets at 109,
  // 129 and 149.
  const int32_t left = s.left - o.left + 10 + 20 * slot;
  return R(s.top + 4, left, s.top + 17, left + 13);
}

uint32_t WidgetBit(int16_t widget) {
  return widget == 0 ? kThemeWindowCloseBox : widget == 1 ? kThemeWindowZoomBox : kThemeWindowCollapseBox;
}

}  // namespace

// Gives how far the structure reaches beyond the content, as top, left, bottom and right
// distances. Unknown kinds get zeros, so their structure equals their content.
void IxelMacGetThemeFrameOutset(int16_t kind, Rect* out) {
  if (!out) return;
  switch (kind) {
    case 0: case 2: case 4: *out = R(24, 1, 1, 1); break;
    case 1: case 3: case 6: *out = R(4, 4, 4, 4); break;
    case 5: case 7: *out = R(1, 1, 1, 1); break;
    case 8: *out = R(12, 0, 0, 0); break;
    case 9: *out = R(0, 10, 0, 0); break;
    case kThemeFrameEditText: *out = R(3, 3, 3, 3); break;
    case kThemeFrameListBox: *out = R(2, 2, 2, 2); break;
    case kThemeFrameFocus: *out = R(4, 4, 4, 4); break;
    default: *out = R(0, 0, 0, 0); break;
  }
}

Boolean IxelMacDrawThemeBox(Boolean structure, const Rect* rect, int16_t state, int16_t kind, Boolean active,
                            int16_t attributes) {
  if (!rect) return false;
  SavedState saved;
  // Kinds from 1000 up are control frames, drawn around the rectangle as given without the switch
  // to structure terms. They answer false even when drawn; true is kept for window kinds.
  if (kind >= 1000) {
    DrawFrameKind(*rect, state, kind, attributes);
    return false;
  }
  Structure port(structure != 0);
  Rect s = *rect;
  // With structure set, rect is the content: it is shifted by the port's frame insets and then
  // grown to the structure. Otherwise it is taken as the structure already.
  if (structure) {
    port.Offset(&s);
    Rect o;
    IxelMacGetThemeFrameOutset(kind, &o);
    s = Grow(s, o);
  }
  return DrawWindowKind(s, kind, active != 0);
}

// A null structure makes the widget's place follow from the content; callers that have already
// grown the rectangle pass it to avoid growing it twice.
void IxelMacDrawThemeTitleBarWidget(int16_t kind, const Rect* content, int16_t state, const Rect* structure,
                                    uint32_t attributes, int16_t widget) {
  if (!content || widget < 0 || widget > 2) return;
  SavedState saved;
  const Rect at = WidgetAt(kind, StructureOf(kind, *content, structure), widget);
  static const uint32_t kColours[3][3][2] = {
      // active, under the mouse, pressed: ring, fill
      {{0xE0453E, 0xFF544D}, {0xE0453E, 0xFF847D}, {0xE0453E, 0xEE847D}},
      {{0x13AC27, 0x28CA41}, {0x13AC27, 0x28CA41}, {0x13AC27, 0x28CA41}},
      {{0xDFA014, 0xFFBD2E}, {0xDFA014, 0xFFEF2E}, {0xDFA014, 0xEEEF2E}},
  };
  uint32_t ring = 0xDDDDDD, fill = 0xDDDDDD;
  const bool utility = kind == 8 || kind == 9;
  // Grey stays for inactive windows, and for kinds 8 and 9 in state 1, whose widgets take colour
  // only under the mouse or when pressed.
  if (state != 0 && !(state == 1 && utility)) {
    const int row = state == 1 ? 0 : state == 4 ? 1 : 2;
    ring = kColours[widget][row][0];
    fill = kColours[widget][row][1];
  }
  const RectF f = F(at);
  Paint(f, -1, {Hex(fill)});
  Frame(f, -1, 0.5f, Hex(ring));
  if (widget == 0 && (attributes & 0x400)) {
    RectF dot = f;
    // Insetting by 4 on each side leaves a 5 pixel dot in the middle of a 13 pixel widget.
    InsetRectF(&dot, 4, 4);
    Paint(dot, -1, {Grey(0)});
  }
}

Boolean IxelMacGetThemeWindowRegion(int16_t kind, const Rect* content, uint32_t attributes, int16_t code,
                                    Rect* out) {
  if (!content || !out) return false;
  const Rect s = StructureOf(kind, *content, nullptr);
  // Code 8 gives the zoom widget's place whatever the attributes say, and without the shift
  // applied to the codes below.
  if (code == 8) {
    *out = WidgetAt(kind, s, 1);
    return true;
  }
  if (code != 2 && code != 3 && code != 7) return false;
  const int16_t widget = code == 2 ? 0 : code == 3 ? 1 : 2;
  // A widget the window lacks gives an empty rectangle and true, meaning answered. False is for
  // codes not handled here and for null pointers.
  if (!(attributes & WidgetBit(widget))) {
    *out = R(0, 0, 0, 0);
    return true;
  }
  Rect o;
  IxelMacGetThemeFrameOutset(kind, &o);
  *out = WidgetAt(kind, s, widget);
  OffsetRect(out, static_cast<int16_t>(-o.left), static_cast<int16_t>(-o.top));
  return true;
}

void IxelMacDrawThemeWindowFrame(int16_t kind, const Rect* content, int16_t state, uint32_t attributes,
                                 MacTitleProc title, void* titleData) {
  if (!content) return;
  SavedState saved;
  Rect o;
  IxelMacGetThemeFrameOutset(kind, &o);
  const Rect s = Grow(*content, o);
  DrawWindowKind(s, kind, state != 0);
  // The grown rectangle goes along as the structure, so bar and widgets are placed from the same
  // edges. The widgets must follow the bar, whose fill would cover them.
  if (attributes & kThemeWindowCloseBox) IxelMacDrawThemeTitleBarWidget(kind, content, state, &s, attributes, 0);
  if ((attributes & kThemeWindowZoomBox) && !(attributes & kThemeWindowAltZoom))
    IxelMacDrawThemeTitleBarWidget(kind, content, state, &s, attributes, 1);
  if (attributes & kThemeWindowCollapseBox) IxelMacDrawThemeTitleBarWidget(kind, content, state, &s, attributes, 2);
  const bool hasBar = kind == 0 || kind == 2 || kind == 4;
  // Only the kinds with a full title bar show a title. The bar starts 4 pixels after the zoom
  // widget even when that widget is absent, so the title keeps its place whichever widgets are
  // shown.
  if (!(attributes & kThemeWindowTitle) || !title || !hasBar || o.top < 9) return;
  // The title between the widgets, in the title font made smaller for a low bar.
  Rect bar = R(s.top, WidgetAt(kind, s, 1).right + 4, s.top + o.top, s.right - 8);
  IxelApplyThemeFont(104, 0);
  // Set after the theme font so that this size and the plain face are the ones that stand. A bar
  // of 24 gives size 12.
  TextSize(o.top < 16 ? 10 : 12);
  TextFace(0);
  const bool dark = Dark();
  if (state != 0) ForeRGB24(dark ? 0xB8B8B8 : 0x000000);
  else ForeRGB24(dark ? 0x696969 : 0x808080);
  // In a narrow window the left edge can pass the right one; the title is then left out.
  if (!Empty(bar)) title(&bar, 24, 1, titleData);
}

// Gives the area for the label. Checks and radios keep their 12 pixel box plus a gap clear: 16
// leaves 4, 14 leaves 2 and 12 leaves none. Kind 5 keeps 15 at the right for the arrows, which
// take up the pixels from right - 11 to right - 6. Kinds not named get the full bounds.
void IxelMacGetThemeButtonContentBounds(const Rect* bounds, int32_t kind, const ThemeButtonRecord*, Rect* out) {
  if (!bounds || !out) return;
  *out = *bounds;
  if (kind == 1 || kind == 2) out->left = static_cast<int16_t>(out->left + 16);
  else if (kind == 13 || kind == 14) out->left = static_cast<int16_t>(out->left + 14);
  else if (kind == 19 || kind == 20) out->left = static_cast<int16_t>(out->left + 12);
  else if (PushKind(kind)) InsetRect(out, -4, -4);
  else if (kind == 5) *out = R(bounds->top + 2, bounds->left + 2, bounds->bottom - 2, bounds->right - 15);
}

void IxelMacGetThemeButtonBackgroundBounds(const Rect* bounds, int32_t kind, const ThemeButtonRecord* info,
                                           Rect* out) {
  if (!bounds || !out) return;
  *out = *bounds;
  // Only a default push button that is not inactive is shifted; for every other case the
  // background is the bounds.
  if (PushKind(kind) && info && (info->adornment & kThemeAdornDefault) && info->state != 0) OffsetRect(out, 1, 1);
}

void IxelMacDrawThemeButton(const Rect* bounds, int32_t kind, const ThemeButtonRecord* info,
                            const ThemeButtonRecord*, ThemeButtonEraseProc erase, ThemeButtonLabelProc label,
                            void* user) {
  if (!bounds || !info) return;
  SavedState saved;
  int16_t state = static_cast<int16_t>(info->state);
  // Hover applies to an active button alone, so inactive and pressed states win over it.
  if (state == 1 && (info->adornment & kThemeAdornHover)) state = 4;
  Rect content, background;
  IxelMacGetThemeButtonContentBounds(bounds, kind, info, &content);
  IxelMacGetThemeButtonBackgroundBounds(bounds, kind, info, &background);
  // The erase procedure is not called; a non-null pointer only asks for the background to be
  // painted here.
  if (erase) Paint(F(background), 0, {LD(Grey(0.93f), Grey(0.17f))});
  const int16_t adorn = info->adornment;
  const int32_t centre = (bounds->top + bounds->bottom) / 2;
  // A 12 pixel square at the left, centred in height: bounds from 10 to 30 give a box from 14 to
  // 26.
  const Rect box = R(centre - 6, bounds->left, centre + 6, bounds->left + 12);
  if (PushKind(kind)) {
    Rect r = *bounds;
    if (kind != 0) InsetRect(&r, kind == 26 ? 2 : 4, kind == 26 ? 2 : 4);
    // For a default push button, value carries the pulse phase. It is therefore not passed on as
    // the on state, which is 1 only while the state is 2.
    const int32_t phase = (adorn & kThemeAdornDefault) ? info->value : -1;
    DrawFace({0, state, static_cast<int16_t>(state == 2 ? 1 : 0), r, phase, adorn, ButtonRadius()});
  } else if (CheckKind(kind)) {
    DrawFace({1, state, info->value, box, -1, adorn, 2});
  } else if (RadioKind(kind)) {
    DrawFace({2, state, info->value, box, -1, adorn, -1});
  } else if (BevelKind(kind)) {
    // Bevels use the push face with square-looking corners and no pulse. Their real value is
    // passed, so a bevel with value 1 shows the blue fill.
    DrawFace({0, state, info->value, background, -1, adorn, 1});
  } else if (PopupKind(kind)) {
    DrawFace({5, state, info->value, *bounds, -1, adorn, 2});
  } else if (kind == 34) {
    DrawFace({34, state, info->value, *bounds, -1, adorn, -1});
  } else {
    IxelDebugTrace("IxelMacDrawThemeButton() inKind %d not processed\n", static_cast<int>(kind));
    return;
  }
  if (label) {
    Rect r = content;
    if (state == 0) {
      ForeRGB24(0x9D9D9D);
    } else {
      const bool flatDefault = V11() && PushKind(kind) && (adorn & kThemeAdornDefault);
      // White when exactly one of the two holds: a version 11 default button in light mode, or any
      // other button in dark mode. When both or neither hold, the label is black.
      ForeRGB24(flatDefault != Dark() ? 0xFFFFFF : 0x000000);
      if (PushKind(kind) && state == 2) OffsetRect(&r, 1, 1);
    }
    // The label is clipped to the part of the bounds inside the caller's clip, and the old clip is
    // put back even if the label procedure changed it. If a region cannot be made, the label is
    // drawn without the narrower clip.
    RgnHandle clip = NewRgn();
    if (clip) GetClip(clip);
    RgnHandle inside = NewRgn();
    if (clip && inside) {
      RectRgn(inside, bounds);
      SectRgn(inside, clip, inside);
      SetClip(inside);
    }
    label(&r, kind, info, user, 24, 1);
    if (clip) SetClip(clip);
    if (clip) DisposeRgn(clip);
    if (inside) DisposeRgn(inside);
  }
  // Drawn last, after the clip is restored. The ring reaches 4 pixels outside the content, and
  // push contents are inset by 4, so there its outer edge meets the button's bounds.
  if (adorn & kThemeAdornFocus) IxelMacDrawThemeBox(false, &content, 0, kThemeFrameFocus, true, kThemeAdornFocus);
}

void IxelMacDrawThemeTrack(const ThemeTrackDrawInfo* t) {
  if (!t) return;
  if (t->kind != 0 && t->kind != 1 && t->kind != 2 && t->kind != 6) {
    IxelDebugTrace("IxelMacDrawThemeTrack : theme inconnu : %d\n", t->kind);
    return;
  }
  SavedState saved;
  Rect bounds, thumb;
  GetTrackRects(t, &bounds, &thumb, nullptr, nullptr, nullptr, nullptr);
  const bool horizontal = (t->attributes & kThemeTrackHorizontal) != 0;
  Rect g = bounds;
  InsetRect(&g, 1, 1);
  const RectF fg = F(g);
  Paint(fg, 0, {LD(Grey(0.95f), Grey(0.16f)), LD(Grey(0.97f), Grey(0.16f))}, horizontal ? 0 : 1);
  const FillStyleStop first = LD(Grey(0.89f), Grey(0.23f)), second = LD(Grey(0.94f), Grey(0.165f));
  if (horizontal) {
    // Centred half a pixel outside the groove, each one-pixel line fills the row or column that
    // the inset by 1 left free.
    DrawLine(fg.left, fg.top - 0.5f, fg.right, fg.top - 0.5f, 1, first);
    DrawLine(fg.left, fg.bottom + 0.5f, fg.right, fg.bottom + 0.5f, 1, second);
  } else {
    DrawLine(fg.left - 0.5f, fg.top, fg.left - 0.5f, fg.bottom, 1, first);
    DrawLine(fg.right + 0.5f, fg.top, fg.right + 0.5f, fg.bottom, 1, second);
  }
  // A track with no thumb to show ends as a bare groove.
  if (Empty(thumb)) return;
  if (t->kind == 0 || t->kind == 1) {
    Rect th = thumb;
    // For kinds 0 and 1 the thumb becomes a bar 8 thick, centred across the track and shortened by
    // 4 at each end. A vertical thumb from 0 to 16 across has its middle at 8 and is drawn from 4
    // to 12.
    InsetRect(&th, 2, 2);
    if (horizontal) {
      InsetRect(&th, 2, 0);
      const int32_t mid = (th.top + th.bottom) / 2;
      th = R(mid - 4, th.left, mid + 4, th.right);
    } else {
      InsetRect(&th, 0, 2);
      const int32_t mid = (th.left + th.right) / 2;
      th = R(th.top, mid - 4, th.bottom, mid + 4);
    }
    float grey = Dark() ? 0.41f : 0.76f;
    // A press takes precedence over the two attribute bits, which must both be set to change the
    // grey. In dark mode a pressed thumb keeps the resting grey.
    if (t->pressState != 0) grey = Dark() ? 0.41f : 0.8f;
    else if ((t->attributes & 8) && (t->attributes & 0x80)) grey = Dark() ? 0.57f : 0.48f;
    Paint(F(th), 3, {Grey(grey)});
    return;
  }
  Rect th = thumb;
  InsetRect(&th, 2, 2);
  // The knob is as wide as the shorter side allows: a 16 x 16 thumb inset by 2 leaves 12, so d is
  // 11. The lower limit of 0 keeps a tiny thumb from giving an inverted rectangle.
  const int32_t d = std::max<int32_t>(0, std::min(W(th), H(th)) - 1);
  const Rect knob = R(thumb.top + 1, thumb.left + 2, thumb.top + 1 + d, thumb.left + 2 + d);
  const int32_t mid = (knob.top + knob.bottom) / 2;
  // The 5 pixel groove passes through the knob's middle and is painted first, so the knob covers
  // it.
  Paint(F(R(mid - 2, bounds.left, mid + 3, bounds.right)), 3, {Grey(0.45f), Grey(0.6f)});
  Paint(F(knob), -1, {LD(Grey(1), Grey(0.8f)), LD(Grey(0.96f), Grey(0.7f))});
  Frame(F(knob), -1, 0.5f, LD(Grey(0.35f), Grey(0.1f)));
}

void IxelMacDrawThemeGrowBox(int32_t origin, int16_t direction, Boolean small, int16_t state) {
  Rect r;
  IxelGetThemeStandaloneGrowBoxBounds(origin, direction, small, &r);
  SavedState saved;
  // State matters in light mode only, white when active and slightly grey when not; dark mode uses
  // one grey for both.
  Paint(F(r), 0, {Dark() ? Grey(0.15f) : state != 0 ? Grey(1) : Grey(0.95f)});
}

void IxelMacDrawThemeNoGrowBox(int32_t origin, int16_t direction, Boolean small) {
  Rect r;
  IxelGetThemeStandaloneGrowBoxBounds(origin, direction, small, &r);
  SavedState saved;
  // The same colours as an inactive grow box, so the two look alike in an inactive window.
  Paint(F(r), 0, {LD(Grey(0.95f), Grey(0.15f))});
}
