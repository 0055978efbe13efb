/*
 * Draws dialog items as theme buttons, implements the numbered scroll bar and puts scroll bars and
 * group frames in place of dialog items. NouvelleBarreNumerotee registers DefinitionBarreNumerotee
 * with the toolkit, which then sends it the draw, hit-test and drag messages. Those messages share
 * two sources of geometry, PisteBarre for the track and PouceBarreNumerotee for the button-shaped
 * thumb, so that what is drawn is also what the mouse hits. Clicks in a dialog enter by
 * TraiteClicControle, which leaves the item and the time of the last step in gClicControle for the
 * repeating action RepeteClic.
 */
#include "engine/drawing/BoutonsDialogue.h"

#include <algorithm>
#include <cstring>

#include <cstdio>

#include "engine/drawing/Potards.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelThemeControls.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/language/Messages.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelWindowDef.h"

namespace {

struct Libelle {
  CFStringRef text;
};

// A kind without a button gives -1, on which DessineTitreControleTheme returns before drawing.
int16_t ThemeKind(int16_t kind) { return kind == 0 ? 0 : kind == 1 ? 26 : kind == 3 ? 27 : -1; }
int16_t LabelFont(int16_t kind) { return kind == 0 ? 105 : kind == 1 ? 108 : 109; }

// One line centred in the button, in the label font of the state.
void DessineLibelle(const Rect* r, int32_t, const ThemeButtonRecord* record, void* user, int16_t, Boolean) {
  const auto* l = static_cast<const Libelle*>(user);
  if (r == nullptr || l == nullptr || l->text == nullptr) return;
  const int16_t font = record && record->state == 2 ? 108 : 105;
  IxelUseThemeFont(font, 0);
  FontInfo fi{};
  GetFontInfo(&fi);
  Rect box = *r;
  // Half the spare height goes above the text and half below: a box 20 high with 12 of ascent and
  // descent is cut by 4 on both sides. Text taller than the box makes the inset negative and the
  // box grows instead.
  const int32_t inset = ((box.bottom - box.top) - static_cast<int32_t>(fi.ascent + fi.descent)) / 2;
  box.top = static_cast<int16_t>(box.top + inset);
  box.bottom = static_cast<int16_t>(box.bottom - inset);
  IxelDrawThemeTextBox(l->text, font, static_cast<int16_t>(record ? record->state : 1), false, &box, 1, nullptr);
}

// An item procedure receives just the dialog and the item, so the kind has to be fixed by a
// wrapper for each one that SetItemStdCallback offers.
void ProcTitreStandard(DialogPtr dialog, int16_t item, int16_t kind) { SetItemTitleFromStr(dialog, item, false, kind); }
void ProcTitre0(DialogPtr dialog, int16_t item) { ProcTitreStandard(dialog, item, 0); }
void ProcTitre1(DialogPtr dialog, int16_t item) { ProcTitreStandard(dialog, item, 1); }
void ProcTitre3(DialogPtr dialog, int16_t item) { ProcTitreStandard(dialog, item, 3); }

}  // namespace

void DessineTitreControleTheme(DialogPtr, const Rect* rect, const char* utf8, bool pressed, bool disabled,
                               int16_t kind) {
  const int16_t themeKind = ThemeKind(kind);
  if (rect == nullptr || themeKind < 0) return;
  // Disabled wins over pressed: the state is then 0 whatever pressed says.
  ThemeButtonRecord rec{disabled ? 0 : pressed ? 2 : 1, static_cast<int16_t>(disabled ? 0 : 1),
                        static_cast<int16_t>(IsRedessinSurvolControle() ? 64 : 0)};
  Libelle l{CFStringCreateWithUTF8(utf8 ? utf8 : "")};
  if (l.text == nullptr) {
    IxelCollapse("CFStringCreateWithCString error");
    return;
  }
  IxelUseThemeFont(LabelFont(kind), 0);
  // The label callback reads l through its address, so the string may be released only after this
  // call.
  DrawThemeButton(rect, themeKind, &rec, nullptr, nullptr, DessineLibelle, &l);
  CFRelease(l.text);
}

void SetItemTitleFromStr(DialogPtr dialog, int16_t item, bool pressed, int16_t kind) {
  const DialogItemEntry* e = GetDialogItemEntry(dialog, item);
  if (e == nullptr) return;
  Rect r;
  GetItemRect(dialog, item, &r);
  DessineTitreControleTheme(dialog, &r, GetChaineMessage(12), pressed, (e->kind & kDisabledDialogItem) != 0, kind);
}

void SetItemStdCallback(DialogPtr dialog, int16_t item, int16_t kind) {
  // An unsupported kind leaves the item's present procedure in place.
  DialogItemProc proc = kind == 0 ? ProcTitre0 : kind == 1 ? ProcTitre1 : kind == 3 ? ProcTitre3 : nullptr;
  if (proc != nullptr) DefAfficheItemClic(dialog, item, proc, nullptr);
}

void DessineBoutonIcone(const Rect* rect, bool pressed) {
  if (rect == nullptr) return;
  IxelDrawLogAppend("DessineBoutonIcone %d at %d %d %d %d", pressed ? 1 : 0, rect->left, rect->top, rect->right,
                    rect->bottom);
  // Under the mouse the icon replaces the theme face altogether: if it can't be loaded, nothing is
  // drawn. The icon is loaded for this one drawing and disposed of at once.
  if (IsRedessinSurvolControle()) {
    if (CIconHandle icon = GetCIcon(pressed ? 132 : 131)) {
      PlotCIcon(rect, icon);
      DisposeCIcon(icon);
    }
    return;
  }
  const ThemeButtonRecord rec{pressed ? 2 : 1, static_cast<int16_t>(pressed ? 1 : 0), 0};
  DrawThemeButton(rect, 8, &rec, nullptr, nullptr, nullptr, nullptr);
}

// A part with no stored 'enab' byte counts as active, so parts need no setup before
// SetPartieActive turns one off. The item id is part + 1 here and in SetPartieActive, and the two
// must stay in step.
bool IsPartieActive(ControlHandle c, int16_t part) {
  if (c == nullptr) return true;
  uint8_t on = 1;
  int32_t size = 1;
  if (GetCollectionItem((*c)->properties, FourCC("enab"), part + 1, &size, &on) != noErr) return true;
  return on != 0;
}

void SetPartieActive(ControlHandle c, int16_t part, bool on) {
  if (c == nullptr) return;
  const uint8_t v = on ? 1 : 0;
  AddCollectionItem((*c)->properties, FourCC("enab"), part + 1, 1, &v);
}

// Recognises the bar by the reference value that CreateScrollBarInItem gives it; a numbered bar
// carries a text mode or procedure there instead.
bool IsScrollBar(ControlHandle c) { return c != nullptr && GetControlReferenceValue(c) == FourCC("Scro"); }

int16_t TrackControlItem(ControlHandle c, Point point, ControlActionProc action) {
  return IxelTrackControl(c, point, action);
}

// ---- Numbered scroll bars ---------------------------------------------------------------

namespace {

constexpr int16_t kProcBarre = 8000;
// A control's procedure id is its definition id times 16 plus the variation: 500 * 16 + 0 = 8000.
// Change this and kProcBarre together.
constexpr int32_t kFamilleBarre = 500;
// Stays across resets: the definition stays registered with the toolkit.
bool gBarreEnregistree = false;

// A square rectangle counts as vertical.
bool Horizontale(const Rect& r) { return r.right - r.left > r.bottom - r.top; }

// Rebuilds the track description from the control's current fields at each call, so nothing cached
// can go stale between drawing, hit test and drag.
void PisteBarre(ControlHandle c, ThemeTrackDrawInfo* t) {
  const ControlRecord& r = **c;
  *t = ThemeTrackDrawInfo{};
  t->kind = 0;
  const bool horizontal = Horizontale(r.bounds);
  const bool active = r.hilite != 254 && r.hilite != 255;
  // An empty range is tested first, so it gives 2 even on an inactive bar.
  t->enableState = r.maximum == r.minimum ? 2 : active ? 0 : 3;
  GetThemeScrollBarTrackRect(&r.bounds, t->enableState, 0, horizontal, &t->bounds);
  t->min = r.minimum;
  t->max = r.maximum;
  t->value = r.value;
  t->attributes = static_cast<uint16_t>(kThemeTrackShowThumb | (horizontal ? kThemeTrackHorizontal : 0));
  t->viewSize = GetControlViewSize(c);
  t->pressState = r.hilite == kControlIndicatorPart ? 8 : 0;
}

void FlechesBarre(ControlHandle c, uint8_t enable) {
  const ControlRecord& r = **c;
  uint8_t press = r.hilite == 20 ? 1 : r.hilite == 21 ? 64 : 0;
  // In a redraw under the mouse the arrow flags take precedence; with neither set, the pressed
  // arrow found above is kept.
  if (IsRedessinSurvolControle())
    press = (r.stateFlags & kControlStateUpArrow) ? 129 : (r.stateFlags & kControlStateDownArrow) ? 192 : press;
  Rect track;
  DrawThemeScrollBarArrows(&r.bounds, enable, press, Horizontale(r.bounds), &track);
}

// Follows the mouse until the button is released. The track and thumb are measured once, before
// the loop, and the mouse position is then turned into a value relative to that start.
void TireBarre(ControlHandle c) {
  Rect thumb;
  char text[256];
  ThemeTrackDrawInfo t;
  PisteBarre(c, &t);
  Rect drag;
  GetThemeTrackDragRect(&t, &drag);
  const bool horizontal = Horizontale((*c)->bounds);
  // A bar without a button thumb, such as a vertical one or one with reference -2, is dragged by
  // the bounding box of the theme's thumb.
  if (!PouceBarreNumerotee(c, &thumb, text)) {
    RgnHandle rgn = NewRgn();
    if (rgn == nullptr) return;
    GetThemeTrackThumbRgn(&t, rgn);
    thumb = (*rgn)->rgnBBox;
    DisposeRgn(rgn);
  }
  Point mouse;
  GetControlMouse(&mouse);
  int32_t length, reference;
  if (horizontal) {
    length = (drag.right - drag.left) - (thumb.right - thumb.left);
    // Subtracting this from a later mouse position gives the thumb's distance from the start of
    // the drag area, so the thumb keeps its place under the mouse and doesn't jump when the drag
    // begins.
    reference = mouse.h + drag.left - thumb.left;
  } else {
    length = (t.bounds.bottom - drag.top) - (thumb.bottom - thumb.top);
    reference = mouse.v + drag.top - thumb.top;
  }
  HiliteControl(c, kControlIndicatorPart);
  int32_t last = (*c)->value;
  Point p;
  while (StillDownWait(&p)) {
    // Read again at each turn, because the action called below may change the range.
    const int32_t mn = (*c)->minimum, mx = (*c)->maximum;
    int64_t v = mn;
    if (length != 0) {
      const float pos = static_cast<float>((horizontal ? p.h : p.v) - reference);
      // Works out pos * (range + 1) / length + 0.5, then truncates. For a range of 0 to 9 and a
      // length of 100, position 33 gives 3.8, so value 3; position 100 gives 10.5, so 10, which
      // the clamp below brings back to 9.
      const float steps = (pos * 2.0f * static_cast<float>(static_cast<int64_t>(mx) - mn + 1) + length) *
                          (0.5f / static_cast<float>(length));
      v = mn + static_cast<int64_t>(steps);
    }
    SetControlValue(c, static_cast<int32_t>(std::clamp<int64_t>(v, mn, std::max(mn, mx))));
    const ControlActionProc action = GetControlActionProc(c);
    // The action runs only when the value differs from the last one reported, not at each mouse
    // move. The AutoTrackAction marker is compared and skipped, not called.
    if (action != nullptr && action != AutoTrackAction() && (*c)->value != last) {
      last = (*c)->value;
      action(c, kControlIndicatorPart);
    }
  }
  HiliteControl(c, 0);
}

}  // namespace

// The outputs are cleared before any test, so a caller that gets false still has an empty
// rectangle and an empty text. Either output may be null.
bool PouceBarreNumerotee(ControlHandle c, Rect* thumb, char* text) {
  if (thumb) *thumb = Rect{0, 0, 0, 0};
  if (text) text[0] = 0;
  if (c == nullptr) return false;
  const ControlRecord& r = **c;
  const bool active = r.hilite != 254 && r.hilite != 255;
  // Refusing an empty range here also keeps the division below from dividing by zero.
  if (!Horizontale(r.bounds) || !active || r.maximum == r.minimum || r.reference == -2) return false;
  const Rect button{0, 0, 16, 48};
  const ThemeButtonRecord rec{1, 0, 0};
  Rect outer;
  GetThemeButtonBackgroundBounds(&button, 0, &rec, &outer);
  // This comes to the width of the theme's background for a button 48 wide, which may be more than
  // 48.
  const int32_t w = 48 + ((outer.right - outer.left) - 48);
  ThemeTrackDrawInfo t;
  PisteBarre(c, &t);
  Rect drag;
  GetThemeTrackDragRect(&t, &drag);
  const int32_t length = (drag.right - drag.left) - w;
  // With a range of 0 to 9, value 3 and 150 pixels of travel, the offset is 3 * 150 / 9 = 50.
  // Value 9 would give 150 and is held at 149. A thumb wider than the drag area makes the travel
  // negative, and the offset is then 0.
  int32_t offset = static_cast<int32_t>(static_cast<float>(r.value - r.minimum) * static_cast<float>(length) /
                                        static_cast<float>(r.maximum - r.minimum));
  offset = std::max(0, std::min(offset, length - 1));
  if (thumb) {
    *thumb = Rect{drag.top, static_cast<int16_t>(drag.left + offset), static_cast<int16_t>(drag.bottom - 1),
                  static_cast<int16_t>(drag.left + offset + w)};
  }
  if (text) {
    // Any reference other than -1 and -2 is called as a BarreTexteProc, so it must be the address
    // of such a procedure. Its buffer holds 256 bytes, and the last is set to zero afterwards.
    if (r.reference == -1) snprintf(text, 256, "%d", static_cast<int>(r.value + 1));
    else reinterpret_cast<BarreTexteProc>(static_cast<intptr_t>(r.reference))(c, text);
    text[255] = 0;
  }
  return true;
}

ControlHandle NouvelleBarreNumerotee(WindowPtr window, const Rect* bounds, int32_t value, int32_t minimum,
                                     int32_t maximum, int64_t reference, ControlActionProc action) {
  if (window == nullptr || bounds == nullptr) return nullptr;
  if (!gBarreEnregistree) {
    const ControlDefSpec def{0, DefinitionBarreNumerotee};
    // The flag is set only on success, so a failed registration is tried again for the next bar.
    gBarreEnregistree = RegisterControlDefinition(kFamilleBarre, &def, nullptr) == noErr;
  }
  // Created hidden and shown at the end, once the action and the highlight tracking feature are in
  // place.
  ControlHandle c = NewControl(window, bounds, "", false, value, minimum, maximum, kProcBarre,
                               reference == 0 ? -1 : reference);
  if (c == nullptr) return nullptr;
  ProprietesCreationSansTitre(c);
  if (action) SetControlActionProc(c, action);
  uint32_t features = 0;
  GetControlFeatures(c, &features);
  SetControlFeatures(c, features | kControlFeatureHighlightTracking);
  ShowControl(c);
  return c;
}

int32_t DefinitionBarreNumerotee(int16_t, ControlHandle c, int16_t message, intptr_t param) {
  if (c == nullptr) return 0;
  const ControlRecord& r = **c;
  switch (message) {
    case kDrawCntl: {
      if (!r.visible || r.bounds.left >= 16000 || EmptyRect(&r.bounds) || !r.ownerWindow->visible) return 0;
      // A draw request for a part other than the thumb repaints just the arrows.
      if (param != 0 && param != kControlIndicatorPart && param != 255) {
        FlechesBarre(c, 0);
        return 0;
      }
      ThemeTrackDrawInfo t;
      PisteBarre(c, &t);
      DrawThemeTrack(&t, nullptr, nullptr);
      Rect thumb;
      char text[256];
      if (PouceBarreNumerotee(c, &thumb, text)) {
        RgnHandle clip = NewRgn(), inside = NewRgn();
        // The button is confined to the thumb plus one pixel at the left, right and bottom.
        // Intersecting with the clip in force keeps it from painting where the caller has excluded
        // drawing.
        if (clip && inside) {
          GetClip(clip);
          const Rect grown{thumb.top, static_cast<int16_t>(thumb.left - 1), static_cast<int16_t>(thumb.bottom + 1),
                           static_cast<int16_t>(thumb.right + 1)};
          RectRgn(inside, &grown);
          SectRgn(inside, clip, inside);
          SetClip(inside);
        }
        // The button gets an empty title; the number is drawn over it afterwards in its own text
        // style, so the order matters.
        DessineTitreControleTheme(nullptr, &thumb, "", r.hilite == kControlIndicatorPart, false, 0);
        if (clip) SetClip(clip);
        if (clip) DisposeRgn(clip);
        if (inside) DisposeRgn(inside);
        SetTextStyle(3, 0, 10);
        Rect box = thumb;
        box.top = static_cast<int16_t>(box.top + 2);
        IxelDrawLogAppend("DessineTexteCentre \"%s\"", text);
        DessineTexteCentre(text, &box);
      }
      FlechesBarre(c, t.enableState);
      return 0;
    }
    case kTestCntl: {
      // Inactive bars, with a highlight of 254 or 255, answer no part.
      if (r.hilite > 253) return 0;
      const Point p = UnpackPoint(param);
      ThemeTrackDrawInfo t;
      PisteBarre(c, &t);
      Rect track;
      int16_t part = 0;
      // The arrows are tested first, then the button thumb, then the theme track. The button thumb
      // must come before the track, whose own thumb can have another size and place.
      if (HitTestThemeScrollBarArrows(&r.bounds, t.enableState, 0, Horizontale(r.bounds), p, &track, &part))
        return part;
      Rect thumb;
      if (PouceBarreNumerotee(c, &thumb, nullptr) && PtInRect(p, &thumb)) return kControlIndicatorPart;
      return HitTestThemeTrack(&t, p, &part) ? part : 0;
    }
    case kCalcCRgns: case 9:
      if (param != 0) RectRgn(reinterpret_cast<RgnHandle>(param), &r.bounds);
      return 0;
    case kDragCntl:
      TireBarre(c);
      return 1;
    case 27:
      return static_cast<int32_t>(FourCC(" ok "));
    default:
      return 0;
  }
}

// ---- Controls in dialog items ---------------------------------------------------------------

namespace {

void DessineCadreGroupe(ControlHandle c, int16_t) {
  Rect r = (*c)->bounds;
  InsetRect(&r, 2, 2);
  DrawThemePrimaryGroup(&r, 1);
}

// State of the click in progress. It is kept outside the functions because a control action
// receives just the control and the part.
struct ClicControle {
  int16_t itemClic = 0;  // the item TraiteClicControle redraws
  uint32_t dernierPas = 0;
};
ClicControle gClicControle;
void ResetClicControle() { gClicControle = ClicControle{}; }
[[maybe_unused]] const bool kClicControleReset =
    RegisterStateReset(StateLayer::kEngine, ResetClicControle);

// Action called repeatedly while the mouse is held. Arrows and page areas both step by one.
void RepeteClic(ControlHandle c, int16_t part) {
  int32_t pas = 0;
  if (part == kControlUpButtonPart || part == kControlPageUpPart) pas = -1;
  else if (part == kControlDownButtonPart || part == kControlPageDownPart) pas = 1;
  if (pas != 0) {
    // Added in 64 bits, so a step from the largest 32-bit value can't overflow before the clamp.
    SetControlValue(c, std::clamp<int64_t>(static_cast<int64_t>(GetControlValue(c)) + pas,
                                           GetControl32BitMinimum(c), GetControl32BitMaximum(c)));
    if (gClicControle.itemClic > 0)
      RedessineItem(GetDialogFromWindow(IxelGetControlOwner(c)), gClicControle.itemClic);
    while (TickCount() - gClicControle.dernierPas < 10) Delay(1, nullptr);
    gClicControle.dernierPas = TickCount();
  }
  // Playback goes on while the mouse is held.
  EngineIdleLecture();
}

Rect RectItem(DialogPtr dialog, int16_t item) {
  // Starts empty, so the result is defined even if GetItemRect writes nothing.
  Rect r{0, 0, 0, 0};
  GetItemRect(dialog, item, &r);
  return r;
}

}  // namespace

void InstallItemDrawProc(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return;
  const Rect r = RectItem(dialog, item);
  ControlHandle c = NewControl(&dialog->window, &r, "", false, 0, 0, 0, kUserPaneProc, 0);
  if (c == nullptr) return;
  SetControlFeatures(c, 0x22);
  const ControlUserPaneDrawProc draw = DessineCadreGroupe;
  // The draw procedure is installed while the pane is still hidden, so it is there for the first
  // drawing.
  SetControlData(c, 0, FourCC("draw"), sizeof draw, &draw);
  RemplaceControleItem(dialog, item, c);
  ShowControl(c);
}

ControlHandle CreateScrollBarInItem(DialogPtr dialog, int16_t item, int32_t value, int32_t minimum,
                                    int32_t maximum) {
  if (dialog == nullptr) return nullptr;
  const Rect r = RectItem(dialog, item);
  ControlHandle c =
      NewControl(&dialog->window, &r, "", true, value, minimum, maximum, kScrollBarProc, FourCC("Scro"));
  if (c == nullptr) return nullptr;
  RemplaceControleItem(dialog, item, c);
  ShowControl(c);
  return c;
}

void TraiteClicControle(DialogPtr dialog, int16_t item, Point point) {
  if (dialog == nullptr) return;
  // Set before tracking starts, since RepeteClic reads it at each step.
  gClicControle.itemClic = item;
  ControlHandle c = nullptr;
  const int16_t part = IxelFindControl(point, &dialog->window, &c);
  if (c == nullptr) return;
  // The thumb is tracked without a repeating action, and the item is redrawn once, after the
  // release.
  if (part == kControlIndicatorPart) {
    IxelTrackControl(c, point, nullptr);
    if (item > 0) RedessineItem(dialog, item);
    return;
  }
  // Forgets the previous click's last step, so that the first step of this one doesn't have to
  // wait.
  gClicControle.dernierPas = 0;
  IxelTrackControl(c, point, RepeteClic);
}

ControlHandle CreateNumericField(DialogPtr dialog, int16_t item, int32_t value, int32_t minimum, int32_t maximum,
                                 int64_t reference, ControlActionProc action) {
  if (dialog == nullptr) return nullptr;
  const Rect r = RectItem(dialog, item);
  ControlHandle c = NouvelleBarreNumerotee(&dialog->window, &r, value, minimum, maximum, reference, action);
  // When the bar can't be created the dialog item is left as it was.
  if (c == nullptr) return nullptr;
  RemplaceControleItem(dialog, item, c);
  ShowControl(c);
  return c;
}
