/*
 * Builds, draws and tracks rotary knobs as user-pane controls, alone in a window or in place of a
 * dialog item. NouveauRotatif installs DessineRotatif and SuitRotatif as the pane's procedures;
 * the control keeps value and range, its title string the switch state, and tagged properties the
 * texts. Drawing and tracking both take their rectangles from CalculeZonesRotatif and share one
 * dial: 270 degrees clockwise from lower left to lower right. The shared image must be prepared
 * before a knob can be drawn.
 */
#include "engine/drawing/Rotatifs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/drawing/LecteurRessourceInternal.h"
#include "engine/drawing/Potards.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/windows/IxelWindowDef.h"

namespace {

constexpr OSType kRota = FourCC("ROTA");

// The shared knob image and its pointer settings.
struct Image {
  PortRecord* port = nullptr;
  bool macLook = false;
  int16_t pointerKind = 0;  // 1 dot, else polygon
  float outer = 98, inner = 40, halfWidth = 30, tip = 10;  // percent of the half width
  RGBColor colour{0xFFFF, 0, 0};
};
// Stays across resets: the knob images, loaded once.
Image gImage;

// The control's title is a flag, not a caption: "1" or "0" marks a knob with a switch, on or off,
// and an empty title a knob without one. The caption is the 'RTIT' property.
bool Interrupteur(ControlHandle c) { return (*c)->title != nullptr && static_cast<int8_t>((*c)->title[0]) > 0; }

template <typename T>
bool Propriete(ControlHandle c, OSType tag, T* out) {
  int32_t size = sizeof *out;
  return GetCollectionItem((*c)->properties, tag, 0, &size, out) == noErr;
}

std::string Texte(ControlHandle c, OSType tag) {
  int32_t size = 0;
  if (GetCollectionItem((*c)->properties, tag, 0, &size, nullptr) != noErr || size <= 0) return {};
  std::string s(static_cast<size_t>(size), '\0');
  GetCollectionItem((*c)->properties, tag, 0, &size, s.data());
  return s;
}

// The value of the position with the dead-zone hysteresis; last is the last quadrant
// (-1 for none). Crossing the bottom keeps the end the pointer came from.
int32_t ValeurSuivie(int32_t minimum, int32_t maximum, int32_t position, int16_t quadrant, int16_t* last) {
  const double range = static_cast<double>(maximum) - minimum;
  double f = range * position / 10000.0;
  // Quadrants run clockwise from the bottom: 0 lower left, 1 upper left, 2 upper right, 3 lower
  // right. While last is 0, a jump to 2 or 3 holds the minimum; while it is 3, a jump to 0 or 1
  // holds the maximum. last stays as it is meanwhile, so the hold ends when the pointer returns to
  // its own side. On 0..127, dragging from the right end across the bottom keeps 127.
  if (*last == 0) {
    if (quadrant <= 1) *last = quadrant;
    else f = 0;
  } else if (quadrant > 1 || *last != 3) {
    *last = quadrant;
  } else {
    f = range;
  }
  // Rounds down: position 5000 on 0..127 is 63.5 and gives 63, so 127 needs the full 10000 or the
  // hold above.
  return static_cast<int32_t>(minimum + std::floor(f));
}

// Skips the AutoTrackAction value that NouveauRotatif installs, so a knob given no routine of its
// own calls nothing.
void Action(ControlHandle c) {
  const ControlActionProc proc = GetControlActionProc(c);
  if (proc != nullptr && proc != AutoTrackAction()) proc(c, 0);
}

}  // namespace

// Reads the fields in stored order, skipping the word after the title. out is written only once
// all of them are read, so a short resource leaves it untouched.
bool LitRessourceRotatif(const uint8_t* bytes, int64_t size, RotatifRessource* out) {
  if (bytes == nullptr || out == nullptr || size < 0) return false;
  LecteurRessource l{bytes, size};
  RotatifRessource r;
  int16_t ignored = 0;
  if (!l.Chaine(&r.title) || !l.Mot(&ignored) || !l.Mot(&r.minimum) || !l.Mot(&r.maximum) || !l.Octet(&r.flags) ||
      !l.Chaine(&r.minLabel) || !l.Chaine(&r.maxLabel))
    return false;
  *out = r;
  return true;
}

// The knob sits at the top centre, a 12-pixel label row under it, and the title below, overlapping
// that row by 2 pixels. Above a height of 54, 24 pixels are kept for the texts: 60 by 60 gives a
// knob of 36, labels from 36 to 48 and the title from 46 to 58. Any output pointer may be null.
void CalculeZonesRotatif(const Rect* b, bool hasSwitch, Rect* knob, Rect* switchBox, Rect* labels, Rect* title) {
  if (b == nullptr) return;
  const int32_t w = b->right - b->left, h = b->bottom - b->top;
  int32_t d = 30;
  if (h > 54 || w < 30) d = std::min<int32_t>(40, h <= 54 ? w : std::min(w, h - 24));
  const int32_t r = d / 2;
  const Rect k{b->top, static_cast<int16_t>(b->left + w / 2 - r), static_cast<int16_t>(b->top + d),
               static_cast<int16_t>(b->left + w / 2 + r)};
  const Rect l{k.bottom, b->left, static_cast<int16_t>(k.bottom + 12), b->right};
  if (knob) *knob = k;
  if (labels) *labels = l;
  if (title) *title = Rect{static_cast<int16_t>(l.bottom - 2), b->left, static_cast<int16_t>(b->bottom - 2), b->right};
  if (switchBox) {
    *switchBox = hasSwitch ? Rect{static_cast<int16_t>(b->top + 3), static_cast<int16_t>(b->left + 3),
                                  static_cast<int16_t>(b->top + 11), static_cast<int16_t>(b->left + 11)}
                           : Rect{0, 0, 0, 0};
  }
}

// Gives 0..10000 along the dial, with the angle measured clockwise from straight down: left is 90,
// up 180, right 270. Half the dead zone lies on each side of the bottom, so with 90 a pointer
// straight up gives (180 - 45) * 10000 / 270, about 5000, and one within 45 degrees of the bottom
// is held at an end. ValeurSuivie uses quadrant to keep the two ends apart.
int32_t AngleSourisRotatif(const Rect* knob, Point p, float deadZone, int16_t* quadrant) {
  if (knob == nullptr) return 0;
  const int32_t cx = (knob->left + knob->right) / 2, cy = (knob->top + knob->bottom) / 2;
  // Degrees with 180 / 3.14, as the knobs have always turned.
  float a = 270.0f - std::atan2(static_cast<float>(cy - p.v), static_cast<float>(p.h - cx)) * 57.324840764331206f;
  if (a >= 360.0f) a -= 360.0f;
  if (quadrant) *quadrant = static_cast<int16_t>(a * 0.011111111f);
  const double position = (a - deadZone / 2) * 10000.0 / (360.0 - deadZone);
  return static_cast<int32_t>(std::clamp(position, 0.0, 10000.0));
}

ControlHandle NouveauRotatif(WindowPtr window, const Rect* bounds, int32_t value, const char* title,
                             int32_t minimum, int32_t maximum, bool hasSwitch, bool hasLabels, const char* minLabel,
                             const char* maxLabel) {
  if (window == nullptr || bounds == nullptr) return nullptr;
  PrepareImagesRotatifs();
  ControlHandle c = NewControl(window, bounds, hasSwitch ? "1" : "", false, 0, 0, 0, kUserPaneProc, 0);
  if (c == nullptr) return nullptr;
  SetControlFeatures(c, 0x22);
  const ControlUserPaneDrawProc draw = DessineRotatif;
  const ControlUserPaneTrackProc track = SuitRotatif;
  SetControlData(c, 0, FourCC("draw"), sizeof draw, &draw);
  SetControlData(c, 0, FourCC("trak"), sizeof track, &track);
  SetControlActionProc(c, AutoTrackAction());
  // The range is set before the value, so the value is not put into the 0..0 range the control was
  // made with.
  SetControl32BitMinimum(c, minimum);
  SetControl32BitMaximum(c, maximum);
  SetControlValue(c, value);
  // IsRotatif recognises a knob by this reference alone, so it cannot carry data of the caller's.
  SetControlReferenceValue(c, kRota);
  if (hasLabels) {
    const char* lo = minLabel ? minLabel : "";
    const char* hi = maxLabel ? maxLabel : "";
    AddCollectionItem((*c)->properties, FourCC("RMIN"), 0, static_cast<int32_t>(strlen(lo)), lo);
    AddCollectionItem((*c)->properties, FourCC("RMAX"), 0, static_cast<int32_t>(strlen(hi)), hi);
  }
  if (title && title[0]) SetTitreRotatif(c, title);
  return c;
}

namespace {

bool RessourceRotatif(int16_t rotaId, RotatifRessource* r) {
  Handle h = GetRessource(kRota, rotaId);
  return h != nullptr && *h != nullptr &&
         LitRessourceRotatif(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), r);
}

}  // namespace

ControlHandle NouveauRotatifRessource(WindowPtr window, const Rect* bounds, int32_t value, int16_t rotaId) {
  RotatifRessource r;
  if (!RessourceRotatif(rotaId, &r)) return nullptr;
  return NouveauRotatif(window, bounds, value, r.title.c_str(), r.minimum, r.maximum,
                        (r.flags & kRotatifInterrupteur) != 0, (r.flags & kRotatifBornes) != 0, r.minLabel.c_str(),
                        r.maxLabel.c_str());
}

bool IsRotatif(ControlHandle c) { return c != nullptr && GetControlReferenceValue(c) == kRota; }

void SetActionRotatif(ControlHandle c, ControlActionProc proc) {
  if (c != nullptr) SetControlActionProc(c, proc);
}

void DeplaceRotatif(ControlHandle c, int16_t h, int16_t v) { MoveControl(c, h, v); }

bool RotatifAfficheBulle(ControlHandle) { return false; }

bool GetActiviteRotatifControle(ControlHandle c) {
  if (c == nullptr) return true;
  return !Interrupteur(c) || (*c)->title[0] == '1';
}

// A knob without a switch is left alone, since giving it a title would make Interrupteur see one.
void SetActiviteRotatifControle(ControlHandle c, bool on) {
  if (c != nullptr && Interrupteur(c)) SetControlTitle(c, on ? "1" : "0");
}

void SetTitreRotatif(ControlHandle c, const char* text) {
  if (c == nullptr || text == nullptr) return;
  AddCollectionItem((*c)->properties, FourCC("RTIT"), 0, static_cast<int32_t>(strlen(text)), text);
}

void DessineRotatif(ControlHandle c, int16_t) {
  if (c == nullptr) return;
  const Rect b = (*c)->bounds;
  const bool hasSwitch = Interrupteur(c);
  Rect knob, box, labels, title;
  CalculeZonesRotatif(&b, hasSwitch, &knob, &box, &labels, &title);
  EraseRect(&b);
  RgnHandle clip = NewRgn();
  RgnHandle inside = NewRgn();
  if (clip && inside) {
    // The image is limited to the knob rectangle within the clip already in force. That clip comes
    // back before the texts, which lie below the knob and would otherwise be cut off.
    GetClip(clip);
    RectRgn(inside, &knob);
    SectRgn(inside, clip, inside);
    SetClip(inside);
  }
  const bool active = GetActiviteRotatifControle(c);
  DessineImageRotatif(&knob, (*c)->value, (*c)->minimum, (*c)->maximum, active);
  if (clip) SetClip(clip);
  if (clip) DisposeRgn(clip);
  if (inside) DisposeRgn(inside);
  UtilisePoliceTextesControle(false);
  DessineTexteControle(Texte(c, FourCC("RMIN")), labels, 0);
  DessineTexteControle(Texte(c, FourCC("RMAX")), labels, -1);
  const std::string name = Texte(c, FourCC("RTIT"));
  if (!name.empty()) {
    UtilisePoliceTextesControle(true);
    DessineTexteControle(name, title, 1);
  }
  auto frameBox = [&] {
    BackColor(30);
    EraseRect(&box);
    ForeColor(33);
    FrameRect(&box);
  };
  // A knob switched off shows an empty box and no value; DessineImageRotatif has left out its
  // pointer too.
  if (hasSwitch && !active) {
    frameBox();
    return;
  }
  UtilisePoliceTextesControle(false);
  char text[32];
  snprintf(text, sizeof text, "%d", static_cast<int>((*c)->value));
  DessineTexteControle(text, labels, 1);
  if (hasSwitch) {
    frameBox();
    MoveTo(box.left, box.top);
    LineTo(static_cast<int16_t>(box.right - 1), static_cast<int16_t>(box.bottom - 1));
    MoveTo(box.left, static_cast<int16_t>(box.bottom - 1));
    LineTo(static_cast<int16_t>(box.right - 1), box.top);
  }
}

// A press is tested against the switch box, then the label row; anywhere else in the control, even
// on the title below that row, it turns the knob. The switch changes without a call to the action.
int16_t SuitRotatif(ControlHandle c, Point where, ControlActionProc) {
  if (c == nullptr) return 0;
  const Rect b = (*c)->bounds;
  Rect knob, box, labels;
  CalculeZonesRotatif(&b, Interrupteur(c), &knob, &box, &labels, nullptr);
  if (!EmptyRect(&box) && PtInRect(where, &box)) {
    SetActiviteRotatifControle(c, !GetActiviteRotatifControle(c));
    Draw1Control(c);
    TrackUntilRelease();
    return kControlUserPanePart;
  }
  if (PtInRect(where, &labels)) {
    // The in-place value editor is not there yet: the click only reports the change.
    Action(c);
    TrackUntilRelease();
    return kControlUserPanePart;
  }
  // With no quadrant yet, the first press may land anywhere on the dial; after that the bottom gap
  // cannot be crossed. The action runs on each pass, even when the value is unchanged.
  int16_t last = -1;
  Point p;
  while (StillDownWait(&p)) {
    int16_t q = 0;
    const int32_t position = AngleSourisRotatif(&knob, p, 90, &q);
    SetControlValue(c, ValeurSuivie((*c)->minimum, (*c)->maximum, position, q, &last));
    Action(c);
  }
  return kControlUserPanePart;
}

// Tracks a dial in a bare rectangle, with no control behind it. The result compares the value at
// release with the first one under the pointer, not with the value before the press: 40, then 60,
// then back to 40 gives false.
bool SuitSourisRotatif(const Rect* rect, int32_t minimum, int32_t maximum, void* context, RotatifRappel callback) {
  if (rect == nullptr) return false;
  int16_t last = -1;
  bool first = true;
  int32_t start = 0, value = 0;
  Point p, previous{-32768, -32768};
  while (StillDownWait(&p)) {
    if (!first && p.h == previous.h && p.v == previous.v) continue;
    previous = p;
    int16_t q = 0;
    const int32_t position = AngleSourisRotatif(rect, p, 90, &q);
    // The limits are put in order, as std::clamp requires, for a range given from high to low.
    value = std::clamp(ValeurSuivie(minimum, maximum, position, q, &last), std::min(minimum, maximum),
                       std::max(minimum, maximum));
    if (first) start = value;
    first = false;
    if (callback) callback(context, value);
  }
  return !first && value != start;
}

// Returns at once while the image exists, so a change of look or dark mode shows only after
// LibereImagesRotatifs and a new call. On failure the port stays null and the next call tries
// again; those returns come before SetPort, so the caller's port stays current.
void PrepareImagesRotatifs() {
  if (gImage.port != nullptr) return;
  gImage = Image{};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  if (IsThemeMacLook()) {
    gImage.port = NewOffscreenPort(200, 200, 32, 1);
    if (gImage.port == nullptr) return;
    SetPort(gImage.port);
    Rect all{0, 0, 200, 200};
    ForeColor(33);
    PaintRect(&all);
    const RGBColor outer{0xBFFF, 0xBFFF, 0xFFFF}, middle{0x8000, 0x8000, 0x8000};
    Rect disc{50, 50, 150, 150};
    RGBForeColor(&outer);
    PaintOval(&disc);
    InsetRect(&disc, 10, 10);
    RGBForeColor(&middle);
    PaintOval(&disc);
    gImage.macLook = true;
    gImage.colour = IsDarkMode() ? RGBColor{0xC800, 0xC800, 0xC800} : RGBColor{0x4800, 0x4800, 0x4800};
  } else {
    Handle pict = GetPicture(140);
    if (pict == nullptr || *pict == nullptr || IxelGetHandleSize(pict) < 10) return;
    // The frame as the picture's own format holds it (a float picture's text or a classic one).
    Rect frame{0, 0, 0, 0};
    GetPictureFrame(reinterpret_cast<PicHandle>(pict), &frame);
    const int32_t w = frame.right - frame.left, h = frame.bottom - frame.top;
    // Refuses an empty frame and keeps the size within what the 16-bit casts below can hold.
    if (w <= 0 || h <= 0 || w > 2000 || h > 2000) return;
    gImage.port = NewOffscreenPort(static_cast<int16_t>(w), static_cast<int16_t>(h), 32, 1);
    if (gImage.port == nullptr) return;
    SetPort(gImage.port);
    Rect all{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
    ForeColor(33);
    PaintRect(&all);
    DrawPicture(pict, &all);
  }
  SetTransparentColor(gImage.port, "000000");
  SetPort(saved);
}

// Knobs still on screen draw no image after this until PrepareImagesRotatifs runs again, as it
// does in NouveauRotatif.
void LibereImagesRotatifs() {
  if (gImage.port) DisposePort(gImage.port);
  gImage = Image{};
}

// Draws the pointer on a private copy at the image's full size, then scales that copy to rect, so
// the shared image stays without a pointer. Both temporary ports are disposed of here.
void DessineImageRotatif(const Rect* rect, int32_t value, int32_t minimum, int32_t maximum, bool active) {
  if (gImage.port == nullptr || rect == nullptr || EmptyRect(rect)) return;
  PortRecord* work = CloneOffscreenPort(gImage.port);
  if (work == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(work);
  if (active) {
    const Rect& ir = work->portRect;
    const float radius = (ir.right - ir.left) / 2.0f;
    const float cx = (ir.left + ir.right) / 2.0f, cy = (ir.top + ir.bottom) / 2.0f;
    // For an empty range the pointer rests at the lower left, and the division below is avoided.
    double c = 0.70710678, s = 0.70710678;
    if (maximum != minimum) {
      // The angle runs clockwise from straight down, 45 degrees at the minimum to 315 at the
      // maximum: 1 / 0.2122 is 4.712, which is 270 degrees in radians. A value of 50 on 0..100
      // gives 45 + 135 = 180, straight up, matching AngleSourisRotatif with a dead zone of 90.
      const double phi = 0.785398163375 + (static_cast<double>(value) - minimum) /
                                              ((static_cast<double>(maximum) - minimum) * 0.21220659079525908);
      c = std::cos(phi);
      s = std::sin(phi);
    }
    const float dh = static_cast<float>(-s), dv = static_cast<float>(c);
    auto at = [&](float distance, float side) {
      const float d = distance * radius / 100, w = side * radius / 100;
      return PointF{cx + dh * d - dv * w, cy + dv * d + dh * w};
    };
    RGBForeColor(&gImage.colour);
    if (gImage.pointerKind == 1) {
      const PointF m = at((gImage.outer + gImage.inner) / 2, 0);
      const float r = (gImage.outer - gImage.inner) / 2 * radius / 100;
      const RectF dot{m.h - r, m.v - r, m.h + r, m.v + r};
      IxelPaintOvalF(&dot);
    } else {
      // An arrowhead with its tip at 98 percent of the half width, its back corners at 40 and a
      // notch at 50.
      const PointF pts[4] = {at(gImage.outer, 0), at(gImage.inner, gImage.halfWidth),
                             at(gImage.inner + gImage.tip, 0), at(gImage.inner, -gImage.halfWidth)};
      CurvePointF curve[4];
      for (int i = 0; i < 4; ++i) curve[i] = CurvePointF{pts[i], pts[i], pts[i]};
      IxelPaintCurvePolygon(curve, 4);
    }
    ForeColor(33);
    BackColor(30);
  }
  // The caller's port must be current again before CurrentPort is asked for the destination.
  SetPort(saved);
  PortRecord* sized = ResizeOffscreenToRect(work, rect);
  if (sized != nullptr) {
    PortRecord* here = CurrentPort();
    CopyBits(GetPortBitMapForCopyBits(sized), GetPortBitMapForCopyBits(here), &sized->portRect, rect, kCopyMode,
             nullptr);
    DisposePort(sized);
  }
  DisposePort(work);
}

// ---- Knobs in dialog items ----------------------------------------------------------------

namespace {

ControlHandle ControleItem(DialogPtr dialog, int16_t item) {
  ControlHandle c = nullptr;
  GetDialogItemAsControl(dialog, item, &c);
  return c;
}

// The item's knob; null and a report when it holds none.
ControlHandle RotatifItem(DialogPtr dialog, int16_t item, const char* who) {
  ControlHandle c = ControleItem(dialog, item);
  if (IsRotatif(c)) return c;
  IxelCollapse("%s erreur", who);
  return nullptr;
}

}  // namespace

ControlHandle CreeRotatif(DialogPtr dialog, int16_t item, int32_t value, const char* title, int32_t minimum,
                          int32_t maximum, bool hasSwitch, bool hasLabels, const char* minLabel,
                          const char* maxLabel) {
  if (dialog == nullptr) return nullptr;
  Rect r;
  GetItemRect(dialog, item, &r);
  ControlHandle c = NouveauRotatif(&dialog->window, &r, value, title, minimum, maximum, hasSwitch, hasLabels,
                                   minLabel, maxLabel);
  // On failure the item keeps its former control, because the replacement comes only afterwards.
  if (c == nullptr) return nullptr;
  RemplaceControleItem(dialog, item, c);
  ShowControl(c);
  return c;
}

ControlHandle CreeRotatifRessource(DialogPtr dialog, int16_t item, int32_t value, int16_t rotaId) {
  RotatifRessource r;
  if (!RessourceRotatif(rotaId, &r)) return nullptr;
  return CreeRotatif(dialog, item, value, r.title.c_str(), r.minimum, r.maximum,
                     (r.flags & kRotatifInterrupteur) != 0, (r.flags & kRotatifBornes) != 0, r.minLabel.c_str(),
                     r.maxLabel.c_str());
}

ControlHandle CreeRotatifItem(DialogPtr dialog, int16_t item, int32_t value) {
  // The id is read from the item's text before the item is replaced.
  return CreeRotatifRessource(dialog, item, value, GetValTexteItem(dialog, item));
}

// An item that holds another kind of control is reported, yet its value is still returned; without
// a control the result is 0.
int16_t GetShortRotatif(DialogPtr dialog, int16_t item) {
  if (ControlHandle c = RotatifItem(dialog, item, "GetShortRotatif")) return static_cast<int16_t>(GetControlValue(c));
  ControlHandle c = ControleItem(dialog, item);
  return c != nullptr ? static_cast<int16_t>(GetControlValue(c)) : 0;
}

void SetShortRotatif(DialogPtr dialog, int16_t item, int16_t value) {
  // This call serves only for the report; the value goes to whatever control the item holds.
  RotatifItem(dialog, item, "SetShortRotatif");
  if (ControlHandle c = ControleItem(dialog, item)) SetControlValue(c, value);
}

bool GetActiviteRotatif(DialogPtr dialog, int16_t item) {
  ControlHandle c = RotatifItem(dialog, item, "GetActiviteRotatif");
  return c == nullptr || GetActiviteRotatifControle(c);
}

void SetActiviteRotatif(DialogPtr dialog, int16_t item, bool on) {
  if (ControlHandle c = RotatifItem(dialog, item, "SetActiviteRotatif")) SetActiviteRotatifControle(c, on);
}

// Works on any control, with no report for one that is not a knob. The redraw is needed because
// the pointer's angle depends on the range.
void SetBornesRotatifItem(DialogPtr dialog, int16_t item, int32_t minimum, int32_t maximum) {
  ControlHandle c = ControleItem(dialog, item);
  if (c == nullptr) return;
  SetControl32BitMinimum(c, minimum);
  SetControl32BitMaximum(c, maximum);
  Draw1Control(c);
}
