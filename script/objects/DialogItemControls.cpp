// Script dialog item controls: scroll bars, sliders and knobs with their tracking, and the
// drawing hook that lets an item's Draw method draw its control.
#include <cstring>

#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/editing/Defilement.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/Lecteur.h"
#include "script/objects/ScriptDialog.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/encodings/IxelEncodings.h"

namespace {

// Creates the scroll bars, sliders and knobs of script items and reports their movement to the
// script. SetupTrackedItemControl builds the control and attaches an action procedure; during a
// drag that procedure stores the new value in the item, then sends it the "Track" event. For
// scroll bars and sliders, gTrack holds the state of the drag from the first action call until
// EndItemControlTracking clears it. Separately, ItemControlDrawHook can take the place of a
// control's definition procedure, keeping the former one in the control's data, so that the item's
// "Draw" method runs first and decides whether the normal drawing follows.
constexpr OSType kHookTag = FourCC("ffdf");
constexpr int16_t kSliderDefinition = 56;

// The drawing hook, kept as the control's 'ffdf' data.
struct ItemDrawHook {
  // The definition procedure the control had before the hook; messages the hook doesn't handle
  // itself are passed on to it.
  ControlDefProc saved;
  // Kept for as long as the control, so it is tested with IsLiveScriptDialog before use.
  ScriptDialog* dialog;
  int16_t index;
  uint8_t byMethod;  // the item's Draw method draws first
  uint8_t tracked;   // thumb drags go through the action procedure
};

// Valid during one TrackControl; entry -1 when nothing is tracked.
struct DicTracking {
  ScriptDialog* dialog = nullptr;
  // The toolkit's item number, not the script's index; a negative value also marks the whole
  // record as idle.
  int16_t entry = -1;
  int16_t part = 0;
  // Tells DicThumbValue which way a vertical track counts: down for a scroll bar, up for a slider.
  uint8_t scrollBar = 0;
  ScriptState* state = nullptr;
  ControlHandle control = nullptr;
  Point mouse{0, 0};
  int32_t value = 0;
};
DicTracking gTrack;
void ResetDicTracking() { gTrack = DicTracking{}; }
// The initialiser does the work, registering the reset at static initialisation; the constant
// itself isn't read.
[[maybe_unused]] const bool kDicTrackingReset = RegisterStateReset(StateLayer::kUpper, ResetDicTracking);

// Succeeds when the control carries a record of exactly this size. DicInstallHook relies on the
// answer to tell a hooked control from a fresh one.
bool DicHook(ControlHandle control, ItemDrawHook* out) {
  int32_t size = 0;
  return control != nullptr &&
         GetControlData(control, 0, kHookTag, static_cast<int32_t>(sizeof *out), out, &size) == noErr &&
         size == static_cast<int32_t>(sizeof *out);
}

// The item (from index 1) whose control is the control; -1 when none.
int32_t DicItemOfControl(ScriptDialog* d, ControlHandle control) {
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 1; i < n; ++i)
    if (ScriptDialogItemAt(d, i)->control == control) return i;
  return -1;
}

// Drops the part code, which KnobTrackAction has no use for, to fit the signature of an action
// procedure.
void DicKnobAction(ControlHandle control, int16_t) { KnobTrackAction(control); }

// A caption in the knob's encoding, at most 255 bytes (title: 256 bytes).
void DicRomanTitle(const char* caption, char* title) {
  int32_t length = 0;
  char* roman = UTF8TextToMacRoman(caption, 0, static_cast<int32_t>(std::strlen(caption)), &length);
  title[0] = 0;
  if (roman != nullptr) {
    // Leaves room for the closing zero: a conversion of 300 bytes is cut to 255 and the zero goes
    // to position 255. A failed conversion gives an empty title.
    const size_t n = length < 255 ? static_cast<size_t>(length) : 255;
    std::memcpy(title, roman, n);
    title[n] = 0;
  }
  ReleaseConvertedString(roman);
}

// The value the thumb stands for at the mouse, clamped to the control's range.
int32_t DicThumbValue(ControlHandle control, Point mouse, bool scrollBar) {
  ThemeTrackDrawInfo info{};
  FillTrackInfo(&info, control);
  Rect r{0, 0, 0, 0};
  IxelGetThemeTrackDragRect(&info, &r);
  const int32_t minimum = GetControl32BitMinimum(control);
  const int32_t maximum = GetControl32BitMaximum(control);
  // 64 bits, because both the difference of two 32-bit limits and its product with a pixel
  // distance can exceed 32 bits.
  const int64_t range = static_cast<int64_t>(maximum) - minimum;
  const bool horizontal = r.right - r.left > r.bottom - r.top;
  // A track with no length keeps this minimum, which also avoids a division by zero.
  int64_t v = minimum;
  if (horizontal && r.right > r.left) {
    v = minimum + range * (mouse.h - r.left) / (r.right - r.left);
  } else if (!horizontal && r.bottom > r.top) {
    // A scroll bar grows downwards, a slider upwards. With values 0 to 100 and a track from 10 to
    // 110, the mouse at 35 gives 25 on a scroll bar and 75 on a slider.
    v = scrollBar ? minimum + range * (mouse.v - r.top) / (r.bottom - r.top)
                  : minimum + range * (r.bottom - mouse.v) / (r.bottom - r.top);
  }
  // The mouse can leave the track during a drag, which gives values beyond either end.
  if (v < minimum) v = minimum;
  if (v > maximum) v = maximum;
  return static_cast<int32_t>(v);
}

}  // namespace

void ScrollTrackAction(ControlHandle control, int16_t part) {
  if (gTrack.entry < 0 || gTrack.control != control) {
    // The first call of a drag: the dialog and the item whose control it is.
    ScriptDialog* d = GetWindowDialog(GetControlOwner(control));
    const int32_t index = d != nullptr ? DicItemOfControl(d, control) : -1;
    if (index < 1) return;
    const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
    gTrack = DicTracking{d, it->toolkitItem, part, static_cast<uint8_t>(it->kind == kScriptItemScroll ? 1 : 0),
                         d->handlerState, control, Point{0, 0}, GetControlValue(control)};
  }
  // Part 0 means the mouse is over no part of the control: the value stays, but playback still
  // gets its idle call, as it does after a movement.
  if (part == 0) {
    IdleLecture();
    return;
  }
  const int32_t start = GetControlValue(control);
  int32_t value = gTrack.value;
  if (part == kControlUpButtonPart || part == kControlPageUpPart || part == kControlDownButtonPart ||
      part == kControlPageDownPart) {
    const int32_t step = part == kControlUpButtonPart || part == kControlPageUpPart ? -1 : 1;
    // ScrollControlBy receives a direction, and its result is added to the value read before the
    // call.
    value = start + ScrollControlBy(control, step);
  } else if (part == kControlIndicatorPart) {
    GetControlMouse(&gTrack.mouse);
    value = DicThumbValue(control, gTrack.mouse, gTrack.scrollBar != 0);
  }
  gTrack.value = value;
  // An unchanged value sends no event, so holding the mouse still doesn't call the script
  // repeatedly.
  if (value != start) {
    SetControlValue(control, value);
    ScriptDialog* d = gTrack.dialog;
    // Script code runs during the drag, so the dialog is tested and the item looked up again at
    // each change instead of trusting what the first call found.
    const int32_t index = d != nullptr && IsLiveScriptDialog(d) ? DicItemOfControl(d, control) : -1;
    if (index > 0) {
      // Stored before the event, so that the handler finds the new value in the item.
      ScriptDialogItemAt(d, index)->value = value;
      CallItemEvent(gTrack.state, d, index, "Track", nullptr);
    }
  }
  IdleLecture();
}

// Copies the value the knob already has, then sends "Track". It works without gTrack, finding the
// dialog and item afresh on each call; a control that belongs to no script item is ignored.
void KnobTrackAction(ControlHandle control) {
  ScriptDialog* d = GetWindowDialog(GetControlOwner(control));
  if (d == nullptr) return;
  const int32_t index = DicItemOfControl(d, control);
  if (index < 1) return;
  ScriptDialogItemAt(d, index)->value = GetControlValue(control);
  CallItemEvent(d->handlerState, d, index, "Track", nullptr);
}

// Prefers the value of the running drag, then the control's own, and falls back on the stored
// value while the item has no control.
int32_t GetTrackedControlValue(const ScriptDialogItem* item) {
  if (gTrack.entry >= 0 && gTrack.entry == item->toolkitItem) return gTrack.value;
  return item->control != nullptr ? GetControlValue(item->control) : item->value;
}

void EndItemControlTracking(ScriptDialog* dialog, int32_t index) {
  ScriptDialogItem* it = ScriptDialogItemAt(dialog, index);
  // The final value must be saved before entry is cleared below, since entry identifies the
  // dragged item. Once it is -1, the next ScrollTrackAction sets the record up again, even for the
  // same control.
  if (gTrack.dialog == dialog && gTrack.entry == it->toolkitItem && it->control != nullptr)
    it->value = GetControlValue(it->control);
  if (gTrack.dialog == dialog) gTrack.entry = -1;
}

int32_t ItemControlDrawHook(int16_t variant, ControlHandle control, int16_t message, intptr_t parameter) {
  ItemDrawHook hook{};
  if (!DicHook(control, &hook) || hook.saved == nullptr) return 0;
  // Answering here keeps the saved procedure from handling the thumb drag itself;
  // ScrollTrackAction moves the value instead.
  if (message == kDragCntl && hook.tracked) return 0;
  if (message != kDrawCntl || !hook.byMethod) return hook.saved(variant, control, message, parameter);
  ScriptDialog* d = hook.dialog;
  if (d == nullptr || !IsLiveScriptDialog(d) || !d->drawingEnabled) return 0;
  // With an index out of range or no script state the method can't be called, so the control is
  // drawn in its normal way.
  if (hook.index < 1 || hook.index >= NbControlesScript(d) || d->handlerState == nullptr)
    return hook.saved(variant, control, message, parameter);
  // The method draws at a resolution of 72; the former one is restored before its result is looked
  // at, whatever the outcome.
  const int16_t resolution = SetZoomResolution(72);
  int32_t result = 0;
  bool has = false;
  const bool ran = CallItemMethod(d->handlerState, d, hook.index, "Draw", nullptr, 0, &result, &has, nullptr);
  SetZoomResolution(resolution);
  // The normal drawing follows when the method returned 1; otherwise what the method drew stands
  // alone.
  if (!ran || !has || result != 1) return 0;
  return hook.saved(variant, control, message, parameter);
}

namespace {

void DicInstallHook(ScriptDialog* dialog, int32_t index, ControlHandle control, bool byMethod, bool tracked) {
  if (control == nullptr) return;
  ItemDrawHook hook{};
  const bool had = DicHook(control, &hook);
  // An existing record already holds the real procedure. Taking defProc again would save the hook
  // itself, which would then call itself without end.
  if (!had) hook.saved = (*control)->defProc;
  hook.dialog = dialog;
  hook.index = static_cast<int16_t>(index);
  // Flags are added and not cleared, so HookItemControl and SetupTrackedItemControl can both act
  // on one control.
  if (byMethod) hook.byMethod = 1;
  if (tracked) hook.tracked = 1;
  if (hook.saved == nullptr) return;
  // The record goes in before the procedure is switched, since the hook answers 0 to everything
  // without it. If storing fails, the control keeps its procedure.
  if (SetControlData(control, 0, kHookTag, static_cast<int32_t>(sizeof hook), &hook) != noErr) return;
  (*control)->defProc = ItemControlDrawHook;
}

}  // namespace

void SetKnobItemTitle(ControlHandle control, const char* caption) {
  char title[256];
  DicRomanTitle(caption, title);
  SetTitreRotatif(control, title);
}

void HookItemControl(ScriptDialog* dialog, int32_t index, ControlHandle control) {
  DicInstallHook(dialog, index, control, true, false);
}

void SetupTrackedItemControl(ScriptDialog* d, DialogPtr window, int32_t index) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  // The control's value is a position in the item's extra values, from 0: four values give a
  // maximum of 3, none gives 0. Knobs ignore this and run from 0 to 100.
  const int32_t maximum = it->extraCount > 0 ? it->extraCount - 1 : 0;
  ControlHandle c = nullptr;
  switch (it->kind) {
    case kScriptItemScroll:
      c = CreateScrollBarInItem(window, it->toolkitItem, it->value, 0, maximum);
      break;
    case kScriptItemSlider: {
      const Rect r = it->area;
      c = NewControl(&window->window, &r, "", true, it->value, 0, maximum, kSliderDefinition, FourCC("Scro"));
      if (c == nullptr) break;
      // NewControl ties the slider to the window alone; this makes it the control of the dialog
      // item as well.
      ReplaceDialogItemControl(window, it->toolkitItem, c);
      SetControlHoverHighlight(c, false);
      ShowControl(c);
      break;
    }
    case kScriptItemKnob: {
      char title[256] = "";
      DicRomanTitle(it->caption, title);
      c = CreeRotatif(window, it->toolkitItem, it->value, title, 0, 100, false, false, "", "");
      if (c == nullptr) break;
      SetControlHoverHighlight(c, false);
      SetActionRotatif(c, DicKnobAction);
      break;
    }
    default: return;
  }
  ScriptDialogItemAt(d, index)->control = c;
  // A knob already has its action from SetActionRotatif and takes neither the scroll action nor
  // the hook.
  if (c == nullptr || it->kind == kScriptItemKnob) return;
  // Arrows, pages and the thumb all run ScrollTrackAction while the toolkit tracks.
  SetControlAction(c, ScrollTrackAction);
  DicInstallHook(d, index, c, false, true);
}
