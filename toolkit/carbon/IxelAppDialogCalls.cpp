/*
 * Connects dialogs with their items, controls, ports and edit record, and changes items or text
 * styles in place. Item numbers start at 1, and most functions go from a number to its item entry
 * and then to the control, treating a missing dialog, entry or control as nothing to do. Replacing
 * an item pairs an insertion with a removal so that the new item ends up with the old number. Font
 * changes reach the dialog, its port and its edit record together.
 */
#include "toolkit/carbon/IxelAppDialogCalls.h"

#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

// Null covers three cases alike: no dialog, no such item, and an item that has no control.
ControlHandle ItemControl(DialogPtr dialog, int16_t n) {
  DialogItemEntry* e = dialog ? GetDialogItemEntry(dialog, n) : nullptr;
  return e ? e->control : nullptr;
}

}  // namespace

DialogPtr CastToDialog(void* record) { return static_cast<DialogPtr>(record); }
// A plain cast, valid only for the port inside a dialog record. GetListDialog relies on this, so
// its list must have been made in a dialog.
DialogPtr GetDialogFromPort(PortRecord* port) { return reinterpret_cast<DialogPtr>(port); }
WindowPtr GetDialogWindow(DialogPtr dialog) { return dialog ? &dialog->window : nullptr; }
DialogPtr GetListDialog(ListHandle list) { return list && *list ? GetDialogFromPort((*list)->port) : nullptr; }

OSErr CarboniseGetDialogItemAsControl(DialogPtr dialog, int16_t item, ControlHandle* control) {
  return GetDialogItemAsControl(dialog, item, control);
}
Boolean IsDialogEvent(const EventRecord* event) { return IxelIsDialogEvent(event); }
void SetPortDialogPort(DialogPtr dialog) { SetPort(dialog ? &dialog->window.port : nullptr); }
// The procedure pointer itself serves as the UPP. Nothing is allocated, which is why the matching
// dispose function has nothing to free.
ModalFilterProc NewModalFilterUPP(ModalFilterProc proc) { return proc; }
void DisposeModalFilterUPP(ModalFilterProc) {}
DialogItemHitProc AsUserItemProc(DialogItemHitProc proc) { return proc; }
void UserItemHookStub() {}

// Leaves out unchanged when the item has no control, so the caller should set it beforehand.
void GetItemControlBounds(DialogPtr dialog, int16_t n, Rect* out) {
  if (ControlHandle c = ItemControl(dialog, n); c && out) *out = (*c)->bounds;
}

TEHandle GetDialogTextEditHandle(DialogPtr dialog) { return dialog ? dialog->editRecord : nullptr; }
// Returns the stored number less one: 3 gives 2, and 0 gives -1, the same as a null dialog.
// IxelGetDialogKeyboardFocusItem returns the stored number itself, so the two results must not be
// mixed.
int16_t GetDialogKeyboardFocusItem(DialogPtr dialog) { return dialog ? static_cast<int16_t>(dialog->focusItem - 1) : -1; }
int16_t IxelGetDialogKeyboardFocusItem(DialogPtr dialog) { return dialog ? dialog->focusItem : 0; }

// Items count from 1, which leaves 0 free to mean that the control was not found.
int16_t FindDialogItemOfControl(DialogPtr dialog, ControlHandle control) {
  if (!dialog || !control) return 0;
  const int16_t count = CountDialogItems(dialog);
  for (int16_t n = 1; n <= count; ++n)
    if (ItemControl(dialog, n) == control) return n;
  return 0;
}

void ReplaceDialogItemControl(DialogPtr dialog, int16_t n, ControlHandle control) {
  DialogItemEntry* e = dialog ? GetDialogItemEntry(dialog, n) : nullptr;
  if (!e || !control) return;
  // Copied before the item list changes, since the entry pointer may not outlast an insertion or
  // removal.
  const Rect rect = e->rect;
  // The new item goes in after item n and the old one is then removed. With n = 3 the control
  // first becomes item 4 and moves down to 3.
  if (OSErr err = InsertDialogItem(dialog, n, kButtonDialogItem, control, &rect); err != noErr)
    IxelErreur("InsertDialogItem err %d", err);
  if (OSErr err = RemoveDialogItems(dialog, n, 1); err != noErr) IxelErreur("RemoveDialogItems err %d", err);
  FindEnclosingEmbedder(control, &dialog->window);
}

void ReplaceDialogItemWithUserItem(DialogPtr dialog, int16_t n) {
  DialogItemEntry* e = dialog ? GetDialogItemEntry(dialog, n) : nullptr;
  if (!e) return;
  const Rect rect = e->rect;
  // Here the removal comes first: with n = 3 the old item goes, and inserting after item 2 makes
  // the user item number 3.
  if (OSErr err = RemoveDialogItems(dialog, n, 1); err != noErr) IxelErreur("RemoveDialogItems err %d", err);
  // Inserted where item n was, so that it takes its number.
  if (OSErr err = InsertDialogItem(dialog, static_cast<int16_t>(n - 1), kUserDialogItem, nullptr, &rect); err != noErr)
    IxelErreur("InsertDialogItem err %d", err);
}

void AutoEmbedDialogItems(DialogPtr dialog, int16_t first, int16_t last) {
  for (int16_t n = first; dialog && n <= last; ++n)
    if (ControlHandle c = ItemControl(dialog, n)) FindEnclosingEmbedder(c, &dialog->window);
}

void SetDialogControlsSize(DialogPtr dialog, int16_t ditl, int16_t buttons, int16_t checkBoxes, int16_t radios) {
  // The count comes from the item list resource, not from the dialog, so items appended to the
  // dialog beyond that count keep their size.
  const int16_t count = CountDITL(ditl);
  if (!dialog || count <= 0) return;
  for (int16_t n = 1; n <= count; ++n) {
    DialogItemEntry* e = GetDialogItemEntry(dialog, n);
    if (!e || !e->control) continue;
    // Only the low three bits are compared, so flags in the higher bits of kind do not prevent a
    // match.
    switch (e->kind & 7) {
      case kButtonDialogItem: SetControlSizeAndFont(e->control, buttons); break;
      case kCheckBoxDialogItem: SetControlSizeAndFont(e->control, checkBoxes); break;
      case kRadioButtonDialogItem: SetControlSizeAndFont(e->control, radios); break;
      default: break;
    }
  }
}

int16_t SetItemControlSize(DialogPtr dialog, int16_t n, int16_t size) {
  ControlHandle c = ItemControl(dialog, n);
  return c && SetControlSizeAndFont(c, size) ? 1 : 0;
}

int16_t CarboniseAdapteStaticText(DialogPtr dialog, int16_t id, int16_t font, int16_t size) {
  // With loading off, GetResource shows whether the resource exists without reading its data.
  // Loading must be turned on again at once, before any other resource is requested.
  SetResLoad(false);
  Handle dftb = GetResource(FourCC("dftb"), id);
  SetResLoad(true);
  // An existing dftb resource leaves the dialog's fonts untouched. The function returns 0 on every
  // path, so the result does not tell whether styles were set.
  if (dftb || !dialog) return 0;
  ControlFontStyleRec style{};
  style.flags = 7;
  style.font = font;
  style.size = size;
  const int16_t count = CountDialogItems(dialog);
  for (int16_t n = 1; n <= count; ++n) {
    DialogItemEntry* e = GetDialogItemEntry(dialog, n);
    if (e && e->control && (e->kind & (kStaticTextDialogItem | kEditTextDialogItem))) SetControlFontStyle(e->control, &style);
  }
  return 0;
}

int16_t SetDialogFontStyle(DialogPtr dialog, int16_t font, int16_t size, int16_t face) {
  if (!dialog) return 0;
  // GetFontInfo measures the current port's font, so the dialog's port is made current for the
  // measurement and the caller's port put back afterwards. The dialog's port keeps the new font
  // settings.
  PortRecord* saved = CurrentPort();
  SetPort(&dialog->window.port);
  TextFont(font);
  TextSize(size);
  TextFace(face);
  FontInfo info{};
  GetFontInfo(&info);
  SetPort(saved);
  SetDialogFont(dialog, font, size, face);
  // Adds the three parts of a line: ascent 12, descent 3 and leading 1 give 16. The sum is also
  // the return value.
  const int16_t lineHeight = static_cast<int16_t>(info.ascent + info.descent + info.leading);
  if (TEHandle te = dialog->editRecord) {
    TextStyle style{};
    style.font = font;
    style.size = size;
    style.face = static_cast<uint8_t>(face);
    // The style is set without redrawing, and the measured line height and ascent are written
    // afterwards so that they are the values left in the record.
    TESetStyle(kTEStyleFont | kTEStyleSize | kTEStyleFace, &style, false, te);
    (*te)->lineHeight = lineHeight;
    (*te)->fontAscent = info.ascent;
  }
  return lineHeight;
}

OSErr AppendDITL(DialogPtr dialog, int16_t id, int16_t method) {
  Handle ditl = GetResource(FourCC("DITL"), id);
  if (!ditl) return paramErr;
  // Detaching makes the handle independent of the resource file, so it can be disposed below.
  // Disposing it while still attached would leave the resource map with a dead handle.
  DetachResource(ditl);
  const OSErr err = AppendDialogItemList(dialog, ditl, method);
  // Runs whether or not the append succeeded, so the detached list is not leaked on an error.
  IxelDisposeHandle(ditl);
  return err;
}
