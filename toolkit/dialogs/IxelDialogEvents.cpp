// Dialog events, the keyboard focus, the default ring and the edit commands.
#include <cstring>
#include <initializer_list>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelStandardAlert.h"
#include "toolkit/sound/IxelBeep.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/dialogs/DialogsInternal.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeState.h"
#include "toolkit/menus/IxelMenuTracking.h"

namespace {

// The theme drawing state saved for the life of the object.
struct ThemeStateScope {
  ThemeDrawingState state = nullptr;
  ThemeStateScope() { IxelGetThemeDrawingState(&state); }
  ~ThemeStateScope() {
    if (state != nullptr) IxelSetThemeDrawingState(state, true);
  }
  // Not copyable: two objects holding one saved state would both give it back.
  ThemeStateScope(const ThemeStateScope&) = delete;
  ThemeStateScope& operator=(const ThemeStateScope&) = delete;
};

// The controls that Tab may reach, besides edit text, when the dialog's tabToButtons is set.
bool IsButtonProc(int16_t procId) {
  switch (procId) {
    case kPushButtonProc: case kCheckBoxProc: case kRadioButtonProc:
    case kThemePushButtonProc: case kThemeCheckBoxProc: case kThemeRadioButtonProc:
      return true;
    default:
      return false;
  }
}

bool ShownItem(DialogPtr d, int16_t item, ControlHandle* out) {
  DialogItemEntry* e = GetDialogItemEntry(d, item);
  // An item whose left edge is at 8192 or beyond counts as hidden even if its control is marked
  // visible.
  if (e == nullptr || e->control == nullptr || !(*e->control)->visible || e->rect.left > 8191) return false;
  if (out != nullptr) *out = e->control;
  return true;
}

bool Focusable(DialogPtr d, int16_t item) {
  ControlHandle c = nullptr;
  if (!ShownItem(d, item, &c)) return false;
  const int16_t procId = (*c)->procId;
  return IsEditTextProc(procId) || (d->tabToButtons && IsButtonProc(procId));
}

// The control under a local point in the dialog search order (embedded controls first). A
// control of no item (a list's scroll bar over its user item) gives the item under the point.
ControlHandle FindItemControl(DialogPtr d, Point where) {
  ControlHandle c = nullptr;
  // The search setting outlives this function, so it is put back to 1 straight after the one
  // search; no return may come between the two calls.
  SetControlSearchEmbeddedFirst(0);
  IxelFindControl(where, &d->window, &c);
  SetControlSearchEmbeddedFirst(1);
  if (c == nullptr || ItemOfControl(d, c) != 0) return c;
  const int32_t n = d->itemList != nullptr ? IxelGetHandleSize(d->itemList) / static_cast<int32_t>(sizeof(DialogItemEntry)) : 0;
  // Items are numbered from 1, hence i + 1. The first item in list order whose rectangle holds the
  // point wins. If none does, the unowned control is returned and ItemOfControl gives 0 for it.
  for (int32_t i = 0; i < n; i++) {
    const DialogItemEntry* e = GetDialogItemEntry(d, static_cast<int16_t>(i + 1));
    if (e != nullptr && e->control != nullptr && PtInRect(where, &e->rect)) return e->control;
  }
  return c;
}

// The control's own text handle, not a copy; null for a control that is not edit text.
Handle LiveText(ControlHandle c) {
  if (c == nullptr || !IsEditTextProc((*c)->procId)) return nullptr;
  return GetEditTextHandle(c);
}

void RedrawIfVisible(ControlHandle c) {
  if (c != nullptr && (*c)->visible) Draw1Control(c);
}

// After a Tab: the focused edit text selected whole and drawn again.
void SelectFocusedText(DialogPtr d) {
  ControlHandle c = ItemControl(d, d->focusItem);
  if (c == nullptr || !IsEditTextProc((*c)->procId) || !EditTextActive(d)) return;
  UpdateDialogFocusAndDefault(d);
  TEActivate(d->editRecord);
  TESetSelect(0, 32767, d->editRecord);
  RedrawIfVisible(c);
}

// Moves the focus to the next focusable item in the direction, going round the ends. The circle
// ends with the item that has the focus now, so a lone focusable item keeps it; if there is none,
// the focus becomes 0.
void FocusStep(DialogPtr d, int16_t direction) {
  const int16_t n = CountDialogItems(d);
  if (n == 0) {
    d->focusItem = 0;
    return;
  }
  // With 5 items, 6 wraps to 1 and both 0 and -1 wrap to 5, so a dialog without focus starts at
  // its first or last item.
  auto wrap = [&](int32_t i) { return static_cast<int16_t>(i < 1 ? n : i > n ? 1 : i); };
  const int16_t start = wrap(d->focusItem + direction);
  int16_t i = start;
  do {
    if (Focusable(d, i)) {
      d->focusItem = i;
      // For a button this ends text editing, since the item has no live text to attach.
      ActivateDialogEditText(d, i);
      UpdateDialogFocusAndDefault(d);
      return;
    }
    i = wrap(i + direction);
  } while (i != start);
  d->focusItem = 0;
  UpdateDialogFocusAndDefault(d);
}

// Runs an edit-record call with its port current, the theme state saved and the text colours set.
template <typename F>
void WithEditRecord(DialogPtr d, F&& call) {
  // Callers check EditTextActive first, because the edit record is dereferenced here without a
  // test.
  PortRecord* saved = CurrentPort();
  TERec* te = *d->editRecord;
  SetPort(te->port != nullptr ? te->port : &d->window.port);
  {
    // The inner block restores the theme state while the edit record's port is still current; only
    // then does the previous port come back.
    ThemeStateScope theme;
    SetDialogTextColors(nullptr);
    call();
  }
  SetPort(saved);
}

}  // namespace

WindowPtr FrontNonFloatingWindow() {
  // Palettes, and the menu-pane class's tooltips and drag images over modal windows, take no events.
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (w->visible && w->windowClass != 0 && w->windowClass != kFloatingClass && w->windowClass != kMenuPaneClass)
      return w;
  return nullptr;
}

// Keys and null events go to the front window that takes events. Update and activate events name
// their window in the message, so they also reach windows behind. A mouse event counts only in the
// content of that same front window; a title bar or a window behind gives null.
WindowPtr GetEventTargetWindow(const EventRecord* event) {
  if (event == nullptr) return nullptr;
  switch (event->what) {
    case nullEvent: case keyDown: case keyUp: case autoKey:
      return FrontNonFloatingWindow();
    case updateEvt: case activateEvt:
      return reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(event->message));
    case mouseDown: case mouseUp: {
      WindowPtr w = nullptr;
      const int16_t part = FindWindow(event->where, &w);
      return part == inContent && w != nullptr && w == FrontNonFloatingWindow() ? w : nullptr;
    }
    default:
      return nullptr;
  }
}

Boolean IxelIsDialogEvent(const EventRecord* event) {
  return GetDialogFromWindow(GetEventTargetWindow(event)) != nullptr;
}

int16_t FindDialogItem(DialogPtr d, Point where) {
  if (d == nullptr || !PtInRect(where, &d->window.port.portRect)) return -1;
  const int16_t item = ItemOfControl(d, FindItemControl(d, where));
  // Answers are counted from 0: item 1 gives 0, and a point over no item gives -1.
  return static_cast<int16_t>(item - 1);
}

// The dialog has one edit record, lent to whichever edit text item is active. The record works on
// the control's own text handle, so typing changes the item's text directly. Returns 0 when
// nothing had to change, 1 when the record was attached or detached.
int16_t ActivateDialogEditText(DialogPtr d, int16_t item) {
  if (d == nullptr || d->editRecord == nullptr) return 0;
  ControlHandle c = ItemControl(d, item);
  Handle live = LiveText(c);
  TEHandle te = d->editRecord;
  // Already attached to this item: leaving early keeps the caret and selection the user has.
  if (live != nullptr && (*te)->hText == live) return 0;
  DialogPortScope port(d);
  if (EditTextActive(d)) {
    // The old field loses its caret and selection while the record still points at its text and
    // rectangles; after the detach it could no longer be redrawn.
    TEDeactivate(te);
    TESetSelect(0, 0, te);
    DetachEditText(d);
  }
  if (live == nullptr) {
    DetachEditText(d);
    return 1;
  }
  TERec* r = *te;
  r->hText = live;
  r->length = IxelGetHandleSize(live);
  r->port = &d->window.port;
  TESetPasswordMode(te, (*c)->procId == kEditTextPasswordProc);
  const Rect bounds = (*c)->bounds;
  r->viewRect = bounds;
  CopyRectToLongRect(&bounds, &r->destRect);
  const int32_t lineHeight = r->lineHeight > 0 ? r->lineHeight : d->textSize + 4;
  // A field lower than two lines gets a text area 33 pixels wider than its view. With lines of 16,
  // a height of 22 is widened and one of 40 is not.
  if (bounds.bottom - bounds.top < 2 * lineHeight) r->destRect.right += 33;
  TEAutoView(true, te);
  // Lines are computed only now, because they depend on the text, the password mode and the
  // rectangles set above.
  TECalText(te);
  TESetSelect(0, 32000, te);
  TEActivate(te);
  return 1;
}

// Brings every control's focus and default flags into line with focusItem and defaultItem, and
// redraws only visible controls whose flags changed. Call it after changing either item number, or
// the screen keeps showing the old state.
void UpdateDialogFocusAndDefault(DialogPtr d) {
  if (d == nullptr) return;
  ControlHandle focus = ItemControl(d, d->focusItem);
  ControlHandle def = ItemControl(d, d->defaultItem);
  for (ControlHandle k = d->window.controlList; k != nullptr; k = (*k)->nextControl) {
    const uint16_t before = (*k)->stateFlags;
    if (k == focus && !(before & kControlStateFocus)) {
      (*k)->stateFlags |= kControlStateFocus;
      if (IsPushButtonProc((*k)->procId) && k != def) {
        // A push button given the focus becomes the default button.
        if (def != nullptr && ((*def)->stateFlags & kControlStateDefault)) {
          (*def)->stateFlags &= static_cast<uint16_t>(~kControlStateDefault);
          // The old default may stand earlier in the list, already passed by this loop, so it is
          // cleared and redrawn here. If it comes later, the loop finds its flag already cleared
          // and does not draw it twice for that.
          RedrawIfVisible(def);
        }
        // The change lasts: when the focus later moves on to an edit text, this button stays the
        // default.
        d->defaultItem = ItemOfControl(d, k);
        def = k;
      }
    } else if (k != focus && (before & kControlStateFocus)) {
      (*k)->stateFlags &= static_cast<uint16_t>(~kControlStateFocus);
    }
    if (k == def) (*k)->stateFlags |= kControlStateDefault;
    else (*k)->stateFlags &= static_cast<uint16_t>(~kControlStateDefault);
    if ((*k)->stateFlags != before) RedrawIfVisible(k);
  }
}

void FocusNextDialogItem(DialogPtr d) {
  if (d != nullptr) FocusStep(d, 1);
}

void FocusPreviousDialogItem(DialogPtr d) {
  if (d != nullptr) FocusStep(d, -1);
}

// Like a Tab that stops only at edit text. With 5 items and the focus on 3 it looks at 4, 5, 1, 2,
// 3; with no focus it looks at 1 to 5 once.
void AdvanceToEditTextItem(DialogPtr d) {
  if (d == nullptr) return;
  const int16_t n = CountDialogItems(d);
  const int16_t start = static_cast<int16_t>(d->focusItem + 1);
  const bool wraps = d->focusItem != 0 && n > 0;
  int16_t i = start;
  for (int32_t steps = 0; steps < n; steps++) {
    if (i > n) {
      if (!wraps) break;
      i = 1;
    }
    ControlHandle c = nullptr;
    if (ShownItem(d, i, &c) && IsEditTextProc((*c)->procId)) {
      d->focusItem = i;
      ActivateDialogEditText(d, i);
      UpdateDialogFocusAndDefault(d);
      return;
    }
    i++;
    if (i == start) break;
  }
  // No edit text is shown, so editing ends and the focus goes to whatever else can take it.
  DetachEditText(d);
  FocusNextDialogItem(d);
}

void SelectDialogItemText(DialogPtr d, int16_t item, int32_t start, int32_t end) {
  if (d == nullptr) return;
  ActivateDialogEditText(d, item);
  d->focusItem = item;
  UpdateDialogFocusAndDefault(d);
  if (!EditTextActive(d)) return;
  DialogPortScope port(d);
  TEActivate(d->editRecord);
  // Activating a field selects all its text, so the requested range has to be set afterwards. For
  // an item without edit text only the focus has moved and the function has already returned.
  TESetSelect(start, end, d->editRecord);
  RedrawIfVisible(ItemControl(d, item));
}

int16_t GetDialogDefaultItem(DialogPtr d) { return d != nullptr ? d->defaultItem : 0; }

OSErr SetDialogDefaultItem(DialogPtr d, int16_t item) {
  if (d == nullptr) return paramErr;
  // An item that is not a push button leaves the dialog without a default, and the result is still
  // noErr.
  MakeDefaultItem(d, item);
  return noErr;
}

int16_t GetDialogCancelItem(DialogPtr d) { return d != nullptr ? d->cancelItem : 0; }

OSErr SetDialogCancelItem(DialogPtr d, int16_t item) {
  if (d == nullptr) return paramErr;
  // Stored as given, without checking the kind of item; SelectKey reports this number when Escape
  // is pressed.
  d->cancelItem = item;
  return noErr;
}

Boolean IsDialogEditTextActive(DialogPtr d) { return EditTextActive(d); }

void DialogCut(DialogPtr d) {
  if (!EditTextActive(d)) return;
  // Emptied only once there is active text, so a cut with nothing to edit leaves the scrap as it
  // was.
  ZeroScrap();
  WithEditRecord(d, [&] { TECut(d->editRecord); });
}

void DialogCopy(DialogPtr d) {
  if (!EditTextActive(d)) return;
  ZeroScrap();
  WithEditRecord(d, [&] { TECopy(d->editRecord); });
}

void DialogPaste(DialogPtr d) {
  if (EditTextActive(d)) WithEditRecord(d, [&] { TEPaste(d->editRecord); });
}

void DialogInsertText(DialogPtr d, const char* text) {
  if (text == nullptr || !EditTextActive(d)) return;
  WithEditRecord(d, [&] {
    // Deleting first makes the inserted text replace the selection, as typing does.
    TEDelete(d->editRecord);
    TEInsert(text, static_cast<int32_t>(std::strlen(text)), d->editRecord);
  });
}

void DialogDelete(DialogPtr d) {
  if (EditTextActive(d)) WithEditRecord(d, [&] { TEDelete(d->editRecord); });
}

void SelectAllDialogEditText(DialogPtr d) {
  if (EditTextActive(d)) WithEditRecord(d, [&] { TESetSelect(0, (*d->editRecord)->length, d->editRecord); });
}

void SetDialogTextColors(ControlHandle c) {
  IxelSetThemeBackground(-2, 32, true);
  if (PortRecord* port = CurrentPort()) {
    WindowPtr w = reinterpret_cast<WindowPtr>(port);
    // The port may belong to no window; its record is read as a window only after it is found in
    // the window list.
    if (IsWindowInList(w)) RGBBackColor(&w->backgroundColour);
  }
  if (c != nullptr) {
    RGBColor colour = (*c)->textColor;
    // Dark mode inverts each component, so black (0, 0, 0) becomes white (0xFFFF in all three).
    if (IsDarkMode()) colour = RGBColor{static_cast<uint16_t>(~colour.red), static_cast<uint16_t>(~colour.green),
                                        static_cast<uint16_t>(~colour.blue)};
    RGBForeColor(&colour);
  } else {
    ForeColor(IsDarkMode() ? 30 : 33);
  }
}

namespace {

// Handles a press in the dialog's content and returns true when it counts as a hit on an item. A
// disabled item stops before the focus or the control is touched. Buttons and tracking panes hold
// control until tracking ends and give no hit when it answers 0.
Boolean SelectMouseDown(DialogPtr d, const EventRecord* event, Point where, int16_t* item) {
  WindowPtr w = &d->window;
  if (!PtInRect(where, &w->port.portRect)) return false;
  ControlHandle c = FindItemControl(d, where);
  if (c == nullptr) return false;
  const int16_t n = ItemOfControl(d, c);
  DialogItemEntry* e = GetDialogItemEntry(d, n);
  if (e == nullptr || (e->kind & kDisabledDialogItem)) return false;
  const int16_t procId = (*c)->procId;
  auto takeFocus = [&] {
    d->focusItem = n;
    UpdateDialogFocusAndDefault(d);
  };
  if (procId == kUserPaneProc) {
    if (d->tabToButtons) takeFocus();
    uint32_t features = 0;
    GetControlFeatures(c, &features);
    ControlUserPaneTrackProc track = nullptr;
    int32_t size = sizeof track;
    // A pane without the tracking feature or a tracking procedure is hit as soon as it is pressed.
    if ((features & kControlFeatureUserPaneTracking) &&
        GetCollectionItem((*c)->properties, FourCC("trak"), 0, &size, &track) == noErr && track != nullptr) {
      int16_t part;
      {
        ThemeStateScope theme;
        part = track(c, where, AutoTrackAction());
      }
      if (part == 0) return false;
    }
  } else if (IsEditTextProc(procId)) {
    // Attached before the click is passed on, so TEClick places the caret in the field that was
    // clicked and not in the previous one.
    ActivateDialogEditText(d, n);
    // The second button alone offers the contextual edit menu first.
    const bool contextual = QueryMouseButtons() == 2 && DoContextualEditMenu(d, PackPoint(event->where));
    if (!contextual && EditTextActive(d))
      TEClick(PackPoint(where), (event->modifiers & shiftKey) != 0, d->editRecord);
    takeFocus();
  } else if (IsButtonProc(procId)) {
    // The focus moves before tracking, so a button keeps it even when the mouse is released
    // outside.
    if (d->tabToButtons) takeFocus();
    if (IxelTestControl(c, where) == 0) return false;
    if (IxelTrackControl(c, where, AutoTrackAction()) == 0) return false;
  } else if (procId == 128 || procId == kTabsProc) {
    const int16_t part = IxelTestControl(c, where);
    if (part == 0) return false;
    SetControl16BitValue(c, part);
  } else if ((*c)->defProc != nullptr && IxelTestControl(c, where) != 0) {
    // The tracking result is not looked at: these controls report a hit either way, as do controls
    // without a definition procedure.
    IxelTrackControl(c, where, AutoTrackAction());
  }
  *item = n;
  return true;
}

// Said once a run: why a numeric field refused a key.
struct NumericRefusal {
  bool said;
};
NumericRefusal gNumericRefusal = {};
void ResetNumericRefusal() { gNumericRefusal = NumericRefusal{}; }
// The constant exists for its initializer, which registers the reset at program start.
[[maybe_unused]] const bool kNumericRefusalReset = RegisterStateReset(StateLayer::kToolkit, ResetNumericRefusal);

void RefuseNumericKey(DialogPtr d) {
  SysBeep(1);
  if (gNumericRefusal.said) return;
  // Set before the alert opens, so a key refused while it is up only beeps.
  gNumericRefusal.said = true;
  const bool french = IxelGetLanguage() == kLanguageFrench;
  StandardAlert(&d->window, 2,
                french ? "Ce champ attend un nombre." : "This field takes a number.",
                french ? "Seuls des chiffres, un signe et une virgule peuvent y \xC3\xAAtre tap\xC3\xA9s."
                       : "Only digits, a sign and a decimal mark can be typed in it.",
                "OK", nullptr, nullptr, 1, kTEEncodingUTF8);
}

Boolean SelectKey(DialogPtr d, const EventRecord* event, int16_t* item) {
  const uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
  const bool command = (event->modifiers & cmdKey) != 0;
  // This test comes before all other keys, so in a numeric field Tab and Escape work only if
  // NumericFieldTakes accepts them. Command keys skip it.
  if (!command && EditTextActive(d) && IsDialogItemNumeric(d, d->focusItem) && !NumericFieldTakes(c)) {
    RefuseNumericKey(d);
    *item = d->focusItem;
    return false;
  }
  if (c == 9) {
    if (event->modifiers & (shiftKey | rightShiftKey)) FocusPreviousDialogItem(d);
    else FocusNextDialogItem(d);
    SelectFocusedText(d);
    // Tab is used up here without a hit; the item number stays -1.
    return false;
  }
  if (c == 32) {
    if (EditTextActive(d)) {
      // With Command held, a space types nothing but is still reported as a hit on the field.
      if (!command) WithEditRecord(d, [&] { TEKey(32, d->editRecord, &d->window); });
      *item = d->focusItem;
      return true;
    }
    *item = d->focusItem;
    // Outside edit text, the space bar presses the focused item; without a focus there is no hit.
    return d->focusItem > 0;
  }
  // Both key code 0x35 and character 0x1B must match, so another key that sends the same character
  // is not taken for Escape.
  if ((event->message & 0xFFFF) == 0x351B && d->cancelItem != 0) {
    *item = d->cancelItem;
    return true;
  }
  if (!EditTextActive(d)) return false;
  WithEditRecord(d, [&] {
    if (command) {
      // Letters are raised to capitals, so 'v' (118) becomes 'V' (86) and Caps Lock or Shift makes
      // no difference. Other command keys type nothing.
      const uint8_t upper = c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c;
      TEHandle te = d->editRecord;
      switch (upper) {
        case 'A': TESetSelect(0, (*te)->length, te); break;
        case 'C': ZeroScrap(); TECopy(te); break;
        case 'V': TEPaste(te); break;
        case 'X': ZeroScrap(); TECut(te); break;
        default: break;
      }
    } else {
      TEKey(static_cast<int16_t>(c), d->editRecord, &d->window);
    }
  });
  *item = d->focusItem;
  return true;
}

}  // namespace

// Handles one event for the dialog it belongs to and returns true only for an item hit; the item
// is -1 unless a handler sets it. Null events should be passed in too, since the caret is kept
// going from here.
Boolean DialogSelect(const EventRecord* event, DialogPtr* dialogOut, int16_t* itemOut) {
  DialogPtr d = GetDialogFromWindow(GetEventTargetWindow(event));
  if (d == nullptr) return false;
  if (dialogOut != nullptr) *dialogOut = d;
  int16_t scratch = -1;
  int16_t* item = itemOut != nullptr ? itemOut : &scratch;
  *item = -1;
  DialogPortScope port(d);
  Point where = event->where;
  // The conversion uses the current port, so the dialog's port has to be set first.
  GlobalToLocal(&where);
  if (EditTextActive(d)) TEIdle(d->editRecord);
  switch (event->what) {
    case mouseDown:
      return SelectMouseDown(d, event, where, item);
    case keyDown: case autoKey:
      return SelectKey(d, event, item);
    case updateEvt:
      // Drawing between BeginUpdate and EndUpdate is limited to the area needing it and marks that
      // area as done; without the pair the update event would keep coming back.
      BeginUpdate(&d->window);
      ApplyWindowBackground(&d->window);
      EraseRect(&d->window.port.portRect);
      DrawWindowControls(&d->window);
      EndUpdate(&d->window);
      return false;
    case activateEvt:
      if (EditTextActive(d)) {
        if (event->modifiers & activeFlag) TEActivate(d->editRecord);
        else TEDeactivate(d->editRecord);
      }
      return false;
    default:
      return false;
  }
}
