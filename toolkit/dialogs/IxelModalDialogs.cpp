// Modal dialogs, the standard filter and alerts from 'ALRT' resources.
#include <cstring>
#include <initializer_list>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/colorpicker/IxelColorPicker.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/dialogs/DialogsInternal.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelPlatformCursor.h"

namespace {

ModalEventSource gSource = nullptr;
void* gSourceUser = nullptr;
Boolean gReportMissingAlerts = false;

// Every event kind but bit 10 (0xFFFF less 0x0400). The peek in RunModalEventSource and the wait
// in ModalDialog share it, so the source is held back only by an event the loop would take.
constexpr uint16_t kModalEventMask = 0xFBFF;

uint8_t EventChar(const EventRecord& e) { return static_cast<uint8_t>(e.message & 0xFF); }
uint8_t EventKeyCode(const EventRecord& e) { return static_cast<uint8_t>((e.message >> 8) & 0xFF); }

// Runs after DisableMenuBarForModal, which it partly undoes: item 0 stands for the menu itself,
// and 3 to 5 are the numbers ModalDialog matches after MenuSelect. Nothing is enabled without an
// active edit text.
void EnableEditMenuForField(DialogPtr d) {
  int16_t id = 0;
  if (!EditTextActive(d) || !FindEditMenu(&id)) return;
  MenuRef menu = GetMenuHandle(id);
  if (menu == nullptr) return;
  EnableMenuItem(menu, 0);
  for (int16_t item = 3; item <= 5; item++) EnableMenuItem(menu, item);
}

// Command-key edit shortcuts of the modal loop; true when the key was one of them.
bool ModalEditShortcut(DialogPtr d, uint8_t c) {
  switch (c & ~0x20) {
    case 'A': SelectAllDialogEditText(d); return true;
    case 'C': DialogCopy(d); return true;
    case 'V': DialogPaste(d); return true;
    case 'X': DialogCut(d); return true;
    default: return false;
  }
}

}  // namespace

void SetModalEventSource(ModalEventSource source, void* user) {
  gSource = source;
  gSourceUser = user;
}

bool ModalDialogCannotBeAnswered(DialogPtr d, ModalFilterProc filterProc) {
  return gSource == nullptr && GetDisplayWindowRecord() == nullptr &&
         !(d != nullptr && d->nullEventsToFilter && filterProc != nullptr);
}

// EventAvail looks without removing, so the source is asked only once the queue holds nothing for
// the loop, and what it posted earlier is handled before it posts more.
void RunModalEventSource(DialogPtr d) {
  if (gSource == nullptr) return;
  EventRecord peek;
  if (!EventAvail(kModalEventMask, &peek)) gSource(d, gSourceUser);
}

void PostDialogItemClick(DialogPtr d, int16_t item) {
  Rect r{0, 0, 0, 0};
  if (d == nullptr || !GetDialogItemRect(d, item, &r)) return;
  Point where{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  where.h = static_cast<int16_t>(where.h - d->window.port.portRect.left + d->window.port.globalOrigin.h);
  where.v = static_cast<int16_t>(where.v - d->window.port.portRect.top + d->window.port.globalOrigin.v);
  PostEventFull(mouseDown, 0, activeFlag | btnState, TickCount(), &where);
  PostEventFull(mouseUp, 0, activeFlag, TickCount(), &where);
}

// True ends the modal loop with the number in item; false lets the caller go on with the event.
// Only key-downs are looked at. A null item gets a scratch variable, so the branches below can
// write without testing.
Boolean StandardDialogFilter(DialogPtr d, EventRecord* event, int16_t* item) {
  if (d == nullptr || event == nullptr || event->what != keyDown) return false;
  int16_t scratch = -1;
  if (item == nullptr) item = &scratch;
  const uint8_t code = EventKeyCode(*event);
  if (code == 0x24 || code == 0x4C) {
    *item = d->defaultItem;
    return true;
  }
  const uint8_t c = EventChar(*event);
  if (c == 0x1B) {
    *item = d->cancelItem;
    return true;
  }
  if (!(event->modifiers & cmdKey)) return false;
  const uint8_t upper = static_cast<uint8_t>(c & ~0x20);
  const bool edit = upper == 'V' || upper == 'X' || upper == 'C';
  if (!EditTextActive(d)) return edit;
  *item = d->focusItem;
  if (upper == 'V') DialogPaste(d);
  else if (upper == 'X') DialogCut(d);
  else if (upper == 'C') DialogCopy(d);
  return edit;
}

void MoveDialogItem(DialogPtr d, int16_t item, const Rect* rect) {
  if (d == nullptr || rect == nullptr) return;
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect old{0, 0, 0, 0};
  GetDialogItem(d, item, &kind, &handle, &old);
  SetDialogItem(d, item, kind, handle, rect);
  ControlHandle control = nullptr;
  // Bit 4 is common to the kinds 4 to 7: buttons, check boxes, radio buttons and resource
  // controls. The other kinds lack it, and the disabled bit 128 does not disturb the test.
  if ((kind & 4) != 0 && GetDialogItemAsControl(d, item, &control) == noErr && control != nullptr) {
    MoveControl(control, rect->left, rect->top);
    SizeControl(control, static_cast<int16_t>(rect->right - rect->left), static_cast<int16_t>(rect->bottom - rect->top));
  }
  // One edit record serves all edit texts, so it is moved only while it belongs to this item;
  // otherwise the field that has the focus would lose its place.
  if ((kind & kEditTextDialogItem) != 0 && d->focusItem == item && d->editRecord != nullptr) {
    (*d->editRecord)->viewRect = *rect;
    (*d->editRecord)->destRect = LongRect{rect->left, rect->right, rect->top, rect->bottom};
  }
}

void DrawSmallSystemText(const Rect* rect, const char* text) {
  if (rect == nullptr || text == nullptr) return;
  const int16_t font = GetPortTextFont(), face = GetPortTextFace();
  const float size = GetPortTextSizeF();
  TextFont(static_cast<int16_t>(GetSystemFontNum()));
  TextSize(9);
  TextFace(0);
  FontInfo info{};
  GetFontInfo(&info);
  // The baseline that centres ascent plus descent: for a rectangle from 10 to 30 with ascent 9 and
  // descent 2 it is (10 + 30 + 9 - 2) / 2 = 23, so the text spans 14 to 25.
  MoveToDrawCString(rect->left, static_cast<int16_t>((rect->top + rect->bottom + info.ascent - info.descent) / 2), text);
  TextFont(font);
  TextSize(size);
  TextFace(face);
}

void PrintListScrollAction(ControlHandle control, int16_t part) {
  if (control == nullptr || *control == nullptr) return;
  int32_t step = 0;
  if (part == kControlUpButtonPart) step = -1;
  else if (part == kControlDownButtonPart) step = 1;
  else if (part == kControlPageUpPart) step = -4;
  else if (part == kControlPageDownPart) step = 4;
  if (step == 0) return;
  SetControlValue(control, GetControlValue(control) + step);
  // The redraw is done here and flushed at once, since a scroll action runs while the mouse is
  // still held down and the event loop is not reached.
  if (DialogPtr d = GetDialogFromWindow((*control)->ownerWindow)) UpdateDialog(d, nullptr);
  ProcessUpdateRects();
}

void DrawPictureButton(DialogPtr dialog, const char* name, int16_t left, int16_t top, Boolean pressed) {
  if (name == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  if (dialog != nullptr) SetPort(&dialog->window.port);
  PortRecord* port = CurrentPort();
  int16_t w = 0, h = 0;
  GetPictureSize(nullptr, name, &w, &h);
  // The shadow reaches 2 (pressed) or 1 pixel past the picture, plus its blur.
  const int16_t grow = pressed ? 5 : 3, shadow = pressed ? 2 : 1;
  const Rect area{top, left, static_cast<int16_t>(top + h + grow), static_cast<int16_t>(left + w + grow)};
  DrawingState state{};
  SaveDrawingState(&state);
  IxelSetThemeBackground(24, 32, true);
  EraseRect(&area);
  const Rect at{top, left, top, left};
  if (port != nullptr) DrawNamedPictureShadow(port, nullptr, name, &at, true, shadow, shadow, 30, shadow);
  RestoreDrawingState(&state);
  SetPort(saved);
}

void DebugTrace(const char*, ...) {}

// Each turn runs the idle work, asks the event source, waits briefly, then offers the event in a
// fixed order: the filter, the edit shortcuts, DialogSelect, and last a click on the menu bar or
// outside. item is -1 from the start, so that is what the caller reads when there is no window,
// the front one is not a dialog, or nothing can ever answer.
void ModalDialog(ModalFilterProc filterProc, int16_t* itemOut) {
  int16_t scratch = -1;
  int16_t* item = itemOut != nullptr ? itemOut : &scratch;
  *item = -1;
  WindowPtr front = FrontNonFloatingWindow();
  if (front == nullptr) {
    IxelErreur("Modal Dialog : pas de fenetre");
    return;
  }
  DialogPtr d = GetDialogFromWindow(front);
  if (d == nullptr) {
    IxelErreur("Modal Dialog :ce n'est pas un dialog");
    return;
  }
  DialogPortScope port(d);
  HiliteMenu(0);
  DisableMenuBarForModal(d);
  // After the menus are disabled and before the bar is drawn, so that the bar shows the edit menu
  // in its final state.
  EnableEditMenuForField(d);
  DrawMenuBar();
  const ModalFilterProc filter = filterProc != nullptr ? filterProc : StandardDialogFilter;
  for (;;) {
    DialogTurnHook();
    if (EditTextActive(d)) TEIdle(d->editRecord);
    // The filter gets a null event of its own, and both its result and its item are dropped: an
    // idle call cannot end the dialog directly.
    if (d->nullEventsToFilter && filterProc != nullptr) {
      EventRecord null;
      FillEventRecord(nullEvent, 0, &null);
      int16_t ignored = -1;
      filterProc(d, &null, &ignored);
    }
    RunModalEventSource(d);
    EventRecord event;
    if (!IxelWaitEventOrTimeout(kModalEventMask, &event, 4, nullptr)) {
      // The dialog ends with no item instead of waiting for good.
      if (ModalDialogCannotBeAnswered(d, filterProc)) return;
      continue;
    }
    // Looked up again for each event, as a filter or hook may have opened another dialog in front;
    // d serves when the front window is no dialog.
    DialogPtr current = GetDialogFromWindow(FrontNonFloatingWindow());
    if (current == nullptr) current = d;
    if (filter(current, &event, item)) return;
    // StandardDialogFilter has already answered cut, copy and paste, so with it only Command-A
    // gets this far; a caller's own filter that refuses these keys gets all four from here.
    if (event.what == keyDown && (event.modifiers & cmdKey) && ModalEditShortcut(current, EventChar(event)))
      return;
    if (GetDialogFromWindow(GetEventTargetWindow(&event)) != nullptr) {
      DialogPtr hit = nullptr;
      if (DialogSelect(&event, &hit, item)) return;
      continue;
    }
    // What is left is not for a dialog window; everything but a mouse-down is dropped, which keeps
    // other windows from acting while the dialog runs.
    if (event.what != mouseDown) continue;
    WindowPtr w = nullptr;
    const int16_t part = FindWindow(event.where, &w);
    if (part != inMenuBar) {
      if (GetDialogOutsideClickProc() != nullptr) GetDialogOutsideClickProc()();
      continue;
    }
    // Only the edit menu's cut, copy and paste are enabled while the dialog runs.
    const int32_t choice =
        MenuSelect((static_cast<int32_t>(event.where.h) << 16) | static_cast<uint16_t>(event.where.v));
    switch (choice & 0xFFFF) {
      case 3: DialogCut(current); break;
      case 4: DialogCopy(current); break;
      case 5: DialogPaste(current); break;
      default: break;
    }
    HiliteMenu(0);
  }
}

void SetReportMissingAlerts(Boolean on) { gReportMissingAlerts = on; }

void ResetModalDialogState() {
  gSource = nullptr;
  gSourceUser = nullptr;
  gReportMissingAlerts = false;
}

// Returns the item that ended the alert, -1 when the 'ALRT' cannot be read or the copy cannot be
// made, and 0 when the 'DITL' is missing or the dialog cannot be created. -1 also comes back from
// ModalDialog when nothing can answer.
int16_t RunAlert(int16_t alrtId, ModalFilterProc filterProc, int16_t iconKind) {
  Handle h = GetResource(FourCC("ALRT"), alrtId);
  AlrtTemplate t;
  if (h == nullptr || *h == nullptr || !ParseAlrt(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), &t)) {
    if (gReportMissingAlerts) IxelErreur("Adialmgr: Ressource '%c%c%c%c' id %d non trouvee", 'A', 'L', 'R', 'T', alrtId);
    return -1;
  }
  // The working copy of the template.
  Ptr copy = IxelNewPtrClear(sizeof t, FourCC("adm2"));
  if (copy == nullptr) return -1;
  std::memcpy(copy, &t, sizeof t);
  AlrtTemplate& work = *reinterpret_cast<AlrtTemplate*>(copy);
  if (work.hasPosition) PlaceDialogRect(3, &work.bounds, work.position);
  ReleaseResource(h);
  Handle ditl = GetResource(FourCC("DITL"), work.ditlId);
  if (ditl == nullptr || *ditl == nullptr) {
    IxelErreur("ALRT: DITL inconnu");
    IxelDisposePtr(copy);
    return 0;
  }
  // NewDialog consumes the handle, so the Resource Manager must let go of it first; otherwise both
  // would own it.
  DetachResource(ditl);
  PortRecord* saved = CurrentPort();
  DialogPtr d = NewDialog(nullptr, &work.bounds, "", false, 7, kInFront, false, nullptr, ditl);
  if (d == nullptr) {
    IxelDisposePtr(copy);
    return 0;
  }
  MakeDefaultItem(d, (work.stages & 0x8000) ? 2 : 1);
  Handle bwIcon = nullptr;
  if (iconKind >= 0 && iconKind <= 8) {
    const Rect r{10, 20, 42, 52};
    // The colour icon is preferred and goes to its control, or is disposed here when no control
    // could be made. The black and white one is detached and stays with this function, which
    // disposes it after the dialog that draws it.
    if (CIconHandle icon = GetCIcon(iconKind)) {
      ControlHandle c = NewControl(&d->window, &r, "", true, 0, 0, 0, kColorIconProc, 0);
      if (c != nullptr) SetControlData(c, 0, FourCC("cicn"), sizeof icon, &icon);
      else DisposeCIcon(icon);
    } else {
      ControlHandle c = NewControl(&d->window, &r, "", true, 0, 0, 0, kIconProc, 0);
      bwIcon = GetResource(FourCC("ICON"), iconKind);
      if (bwIcon != nullptr) {
        DetachResource(bwIcon);
        if (c != nullptr) SetControlData(c, 0, FourCC("icon"), sizeof bwIcon, &bwIcon);
      }
    }
  }
  ShowHide(&d->window, true);
  IxelSelectWindow(&d->window);
  DrawControls(&d->window);
  SetCursorById(0);
  ShowCursor();
  int16_t item = 0;
  // ModalDialog starts from -1, so 0 means that a filter or DialogSelect reported no real item,
  // and the alert goes on; -1 ends it.
  do {
    ModalDialog(filterProc, &item);
  } while (item == 0);
  SetPort(saved);
  DisposeDialog(d);
  IxelDisposeHandle(bwIcon);
  IxelDisposePtr(copy);
  return item;
}

int16_t Alert(int16_t alrtId, ModalFilterProc filterProc) { return RunAlert(alrtId, filterProc, -1); }
int16_t StopAlert(int16_t alrtId, ModalFilterProc filterProc) { return RunAlert(alrtId, filterProc, 0); }
int16_t NoteAlert(int16_t alrtId, ModalFilterProc filterProc) { return RunAlert(alrtId, filterProc, 1); }
int16_t CautionAlert(int16_t alrtId, ModalFilterProc filterProc) { return RunAlert(alrtId, filterProc, 2); }

// Least form: the mode is not passed on (`ColorPickerDialog` takes none).
Boolean IxelGetColor(const Point* where, const char* prompt, const RGBColor* inColour, int16_t mode,
                     RGBColor* outColour) {
  (void)mode;
  Point at;
  if (where != nullptr) {
    at = *where;
  } else {
    // Without a place the picker goes to the middle of the screen below the menu bar: on a 1920 by
    // 1080 screen with a bar of 32, h is 960 and v is (0 + 32 + 1080) / 2 = 556. A missing bar
    // counts as 32.
    const Rect* screen = GetMainScreenRect();
    int16_t menuBar = GetMBarHeight();
    if (menuBar <= 0) menuBar = 32;
    at.h = static_cast<int16_t>((screen->left + screen->right) / 2);
    at.v = static_cast<int16_t>((screen->top + menuBar + screen->bottom) / 2);
  }
  return ColorPickerDialog(at.v, at.h, prompt, inColour, inColour != nullptr ? 1 : 0, outColour);
}
