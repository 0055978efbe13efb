/*
 * Adds editable text fields to dialogs and builds a ready-made question dialog on top of them. One
 * process-wide table links a dialog and item number to its text-edit record, and the other calls
 * look fields up there. NewDialogEditItem adds an entry, DialogEditFilter sends keys and clicks to
 * the right field, and DisposeDialogEdits removes a dialog's entries, which must happen while the
 * dialog still exists. AskTextDialog runs through that whole cycle in one call.
 */
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"

#include <cstdio>
#include <cstring>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/strings/StringLists.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// A packed array of DialogEditEntry in one handle, for all dialogs together. It is made with the
// first field, and its size alone gives the number of entries.
struct DialogEditState {
  Handle entries = nullptr;  // 'AWs1'
};
DialogEditState gEdits;

int32_t Count() {
  return gEdits.entries ? IxelGetHandleSize(gEdits.entries) / static_cast<int32_t>(sizeof(DialogEditEntry)) : 0;
}

// The address lies inside the handle's block, so it must not be kept over a call that adds or
// removes entries. i is not checked.
DialogEditEntry* At(int32_t i) { return reinterpret_cast<DialogEditEntry*>(*gEdits.entries) + i; }

DialogEditEntry* Find(DialogPtr dialog, int16_t item) {
  for (int32_t i = 0; i < Count(); ++i)
    if (At(i)->dialog == dialog && At(i)->item == item) return At(i);
  return nullptr;
}

// At most one field of a dialog is active, which ActivateDialogEdit keeps true; null when there is
// none.
DialogEditEntry* ActiveOf(DialogPtr dialog) {
  for (int32_t i = 0; i < Count(); ++i)
    if (At(i)->dialog == dialog && At(i)->active) return At(i);
  return nullptr;
}

// Makes port current for its scope.
struct PortScope {
  GrafPtr saved = nullptr;
  explicit PortScope(GrafPtr port) {
    GetPort(&saved);
    // A null port leaves the current one in place; the destructor restores the saved port in
    // either case, on every way out of the scope.
    if (port) SetPort(port);
  }
  ~PortScope() { SetPort(saved); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;
};

GrafPtr PortOf(DialogPtr dialog) { return &dialog->window.port; }

// Installed as the item's draw procedure by NewDialogEditItem; it only finds the dialog that
// belongs to the window.
void DrawEditUserItem(WindowPtr window, int16_t item) {
  DrawDialogEditItem(GetDialogFromWindow(window), item);
}

Rect ItemRect(DialogPtr dialog, int16_t item) {
  Rect r{};
  GetDialogItemRect(dialog, item, &r);
  return r;
}

}  // namespace

int16_t NewDialogEditItem(DialogPtr dialog, int16_t item, const char* text, int32_t flags, uint8_t option,
                          int32_t maxLength) {
  // The result is 0 whether or not the field was made; GetDialogEditTE tells whether it exists.
  if (!dialog) return 0;
  PortScope scope(PortOf(dialog));
  const Rect rect = ItemRect(dialog, item);
  Rect inner = rect;
  InsetRect(&inner, 2, 2);
  TEHandle te = TEStyleNew(&inner, &inner);
  if (!te) return 0;
  TESetMaxLength(te, maxLength);
  TESetUTF8Mode(te, true);
  int16_t kind = 0;
  GetDialogItem(dialog, item, &kind, nullptr, nullptr);
  // Bit 7 is left out of the test, so kinds 0 and 128 both pass and get the draw procedure.
  // Another kind is reported and keeps its own handle, but the text field is still made.
  if (kind & 0x7F) {
    IxelErreur("DefAfficheItem err Item %d", item);
  } else {
    SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(DrawEditUserItem), &rect);
  }
  TEActivate(te);
  IxelDrawThemeFocusRect(&rect, false);
  // Only a field more than 16 pixels high gets automatic view scrolling.
  if (rect.bottom - rect.top > 16) TEAutoView(true, te);
  if (IsUnicodeTextMode()) BeginTextInput(&dialog->window);
  if (!gEdits.entries) gEdits.entries = IxelNewHandle(0, FourCC("AWs1"));
  if (!gEdits.entries) {
    TEDispose(te);
    return 0;
  }
  const DialogEditEntry entry{dialog, item, 0, option, flags, te};
  const int32_t size = IxelGetHandleSize(gEdits.entries);
  IxelSetHandleSize(gEdits.entries, size + static_cast<int32_t>(sizeof entry));
  // Growth is checked by reading the size back; without the new room the copy below would write
  // past the block.
  if (IxelGetHandleSize(gEdits.entries) != size + static_cast<int32_t>(sizeof entry)) {
    TEDispose(te);
    return 0;
  }
  std::memcpy(*gEdits.entries + size, &entry, sizeof entry);
  // Both calls find the field through the table, so the entry has to be in it first.
  SetDialogEditText(dialog, item, text);
  ActivateDialogEdit(dialog, item);
  return 0;
}

void DrawDialogEditItem(DialogPtr dialog, int16_t item) {
  DialogEditEntry* e = Find(dialog, item);
  if (!e) return;
  TEHandle te = e->edit;
  // Draws in the port the text record belongs to, or in the dialog's port when it has none.
  PortScope scope((*te)->port ? (*te)->port : PortOf(dialog));
  const Rect rect = ItemRect(dialog, item);
  const Rect view = (*te)->viewRect;
  RGBColor back;
  GetBackColor(&back);
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  // EraseRect fills with the background colour, so white is set just for it and the former colour
  // is put back before the frame and text are drawn.
  RGBBackColor(&white);
  EraseRect(&rect);
  RGBBackColor(&back);
  IxelDrawThemeFocusRect(&view, dialog->focusItem == item);
  IxelDrawThemeEditTextFrame(&view, 1);
  TEUpdate(&view, te);
}

TEHandle GetDialogEditTE(DialogPtr dialog, int16_t item) {
  DialogEditEntry* e = Find(dialog, item);
  return e ? e->edit : nullptr;
}

int16_t GetDialogActiveEdit(DialogPtr dialog) {
  DialogEditEntry* e = ActiveOf(dialog);
  return e ? e->item : -1;
}

int16_t GetDialogEditOption(DialogPtr dialog, int16_t item) {
  DialogEditEntry* e = Find(dialog, item);
  return e ? e->option : -1;
}

// Brings all fields of the dialog in line with item: that one on, the others off. Fields already
// in the wanted state are skipped, so activating the active field does nothing. An item that is no
// field turns all of them off and leaves focusItem alone. The result is -1 in every case.
int16_t ActivateDialogEdit(DialogPtr dialog, int16_t item) {
  for (int32_t i = 0; i < Count(); ++i) {
    DialogEditEntry* e = At(i);
    if (e->dialog != dialog) continue;
    const bool on = e->item == item;
    if (on == (e->active != 0)) continue;
    e->active = on ? 1 : 0;
    if (on) {
      TEActivate(e->edit);
      dialog->focusItem = item;
      UpdateDialogFocusAndDefault(dialog);
    } else {
      TEDeactivate(e->edit);
    }
  }
  return -1;
}

// Goes by table order, which is the order in which the fields were made, and wraps round. With
// three fields and the second active, first is 0, active 1 and next 2, so the third is chosen;
// from the third, next stays -1 and the first is chosen. With no active field the first one is
// taken as well.
void NextDialogEdit(DialogPtr dialog) {
  int32_t first = -1, active = -1, next = -1;
  for (int32_t i = 0; i < Count(); ++i) {
    if (At(i)->dialog != dialog) continue;
    if (first < 0) first = i;
    // Tested before active is set, so that the active field cannot become its own successor.
    if (active >= 0 && next < 0) next = i;
    if (active < 0 && At(i)->active) active = i;
  }
  if (first < 0) return;
  const int32_t chosen = next >= 0 ? next : first;
  ActivateDialogEdit(dialog, At(chosen)->item);
}

// On entry *itemHit above 0 limits the call to that field; otherwise the active field is meant and
// its number, or -1, is written back. True means the event was used up here, and events that are
// not for a field go to StandardDialogFilter.
Boolean DialogEditFilter(DialogPtr dialog, EventRecord* event, int16_t* itemHit) {
  if (!dialog || !event) return false;
  int16_t scratch = -1;
  if (!itemHit) itemHit = &scratch;
  const int16_t given = *itemHit;
  DialogEditEntry* field = given > 0 ? Find(dialog, given) : ActiveOf(dialog);
  if (given <= 0) *itemHit = field ? field->item : -1;
  // Events other than clicks also count when the dialog is merely the front window that does not
  // float, since their target can be another window. A click must be aimed at the dialog itself.
  const bool forDialog = GetDialogFromWindow(GetEventTargetWindow(event)) == dialog ||
                         (event->what != mouseDown && GetDialogFromWindow(FrontNonFloatingWindow()) == dialog);
  if (field && forDialog && event->what != mouseDown) {
    TEHandle te = field->edit;
    // Runs for every event but clicks, so the field gets its idle time during a modal loop too.
    TEIdle(te);
    if (event->what != keyDown && event->what != autoKey) return StandardDialogFilter(dialog, event, itemHit);
    const uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
    PortScope scope(PortOf(dialog));
    if (event->modifiers & cmdKey) {
      // Makes the shortcut independent of case: 'v' is 118 and becomes 86, 'V'.
      const uint8_t upper = c > 96 ? static_cast<uint8_t>(c - 32) : c;
      if (c == 1 || c == 4 || (c >= 28 && c <= 31)) {
        TEKey(c, te, &dialog->window);
      } else if (upper == 'A') {
        TESetSelect(0, 32767, te);
        InvalRect(&(*te)->viewRect);
      } else if (upper == 'C') {
        // The scrap is emptied first, so that the new text replaces the old contents and is not
        // added to them.
        ZeroScrap();
        TECopy(te);
      } else if (upper == 'V') {
        TEStylePaste(te, true);
      } else if (upper == 'X') {
        ZeroScrap();
        TECut(te);
      } else {
        // An unknown command key is left to the caller, without the standard filter.
        TextInputHookNoOp();
        return false;
      }
      TextInputHookNoOp();
      TESelView(te);
      return true;
    }
    if (c == 9) {
      NextDialogEdit(dialog);
      TextInputHookNoOp();
      // Looked up again because NextDialogEdit may have made another field active.
      DialogEditEntry* now = ActiveOf(dialog);
      if (now) TESelView(now->edit);
      return true;
    }
    if (c == 3 && field->option) return StandardDialogFilter(dialog, event, itemHit);
    // Return confirms only if the field has both the flag and a nonzero option; otherwise it goes
    // on to the field as a typed character.
    if (c == 13 && (field->flags & kDialogEditReturnConfirms) && field->option)
      return StandardDialogFilter(dialog, event, itemHit);
    if (c == 27 && (field->flags & kDialogEditEscapeCancels)) return StandardDialogFilter(dialog, event, itemHit);
    // A character composed by the text-input layer, else the byte converted.
    uint16_t typed = NextTextInputChar();
    if (typed == 0) typed = IxelGetLanguage() == kLanguageJapanese ? ShiftJISKeyToUnichar(c) : MacRomanCharToUnichar(c);
    if (typed != 0) TEDoKey(typed, te);
    TESelView(te);
    return true;
  }
  if (event->what == mouseDown && forDialog) {
    PortScope scope(PortOf(dialog));
    Point where = event->where;
    // Converts with the current port, so the dialog's port must be set before this; the view
    // rectangles are in its coordinates.
    GlobalToLocal(&where);
    for (int32_t i = 0; i < Count(); ++i) {
      DialogEditEntry* e = At(i);
      if (e->dialog != dialog || (given > 0 && e->item != given)) continue;
      const Rect view = (*e->edit)->viewRect;
      if (!PtInRect(where, &view)) continue;
      // Item and text record are copied out of the entry, so nothing below depends on its address
      // after ActivateDialogEdit has run.
      const int16_t item = e->item;
      TEHandle te = e->edit;
      *itemHit = item;
      ActivateDialogEdit(dialog, item);
      TEClick(PackPoint(where), (event->modifiers & shiftKey) != 0, te);
      return true;
    }
  }
  return StandardDialogFilter(dialog, event, itemHit);
}

void SetDialogEditSelection(DialogPtr dialog, int16_t item, int32_t start, int32_t end) {
  DialogEditEntry* e = Find(dialog, item);
  if (!e) return;
  PortScope scope(PortOf(dialog));
  TESetSelect(start, end, e->edit);
  TESelView(e->edit);
}

void SetDialogEditRect(DialogPtr dialog, int16_t item, const Rect* rect) {
  DialogEditEntry* e = Find(dialog, item);
  if (!e || !rect) return;
  // The rectangle is used as given, without the inset of 2 that NewDialogEditItem applies, and
  // nothing is redrawn here.
  CopyRectToLongRect(rect, &(*e->edit)->destRect);
  (*e->edit)->viewRect = *rect;
}

void SetDialogEditText(DialogPtr dialog, int16_t item, const char* text) {
  DialogEditEntry* e = Find(dialog, item);
  if (!e) return;
  PortScope scope(PortOf(dialog));
  TEHandle te = e->edit;
  // The old text is selected whole and deleted, so that TEInsert starts from an empty field. A
  // null or empty text just clears it.
  TESetSelect(0, 32767, te);
  TEDelete(te);
  if (text && text[0]) TEInsert(text, static_cast<int32_t>(std::strlen(text)), te);
  TECalText(te);
  InvalDialogItemRect(dialog, item);
}

// The result tells whether the field holds text, not whether it fitted. A null destination is
// allowed and makes this a plain test, as AskTextDialog uses it. For an unknown field the
// destination becomes an empty string and the result is false.
Boolean GetDialogEditText(DialogPtr dialog, int16_t item, char* destination, int32_t size) {
  DialogEditEntry* e = Find(dialog, item);
  if (!e) {
    if (destination && size > 0) destination[0] = 0;
    return false;
  }
  TEHandle te = e->edit;
  const int32_t length = (*te)->length;
  if (destination && size > 0) {
    Handle text = TEGetText(te);
    int32_t n = length < size ? length : size - 2;
    if (n < 0) n = 0;
    if (text && *text && n > 0) std::memcpy(destination, *text, static_cast<size_t>(n));
    destination[n] = 0;
  }
  return length > 0;
}

void DisposeDialogEdits(DialogPtr dialog) {
  // Runs from the end, so that closing a gap moves only entries already looked at.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (At(i)->dialog != dialog) continue;
    TEDispose(At(i)->edit);
    if (IsUnicodeTextMode()) EndTextInput(&dialog->window);
    const int32_t size = IxelGetHandleSize(gEdits.entries);
    // Entries behind the removed one: with 4 entries and i = 1, two move down by one place.
    const size_t tail = static_cast<size_t>(Count() - 1 - i) * sizeof(DialogEditEntry);
    std::memmove(At(i), At(i) + 1, tail);
    IxelSetHandleSize(gEdits.entries, size - static_cast<int32_t>(sizeof(DialogEditEntry)));
  }
}

int32_t CountDialogEdits() { return Count(); }

// ---- Dialog building -----------------------------------------------------------------

int16_t AddUserPaneItem(DialogPtr dialog, int16_t n, UserPaneDrawProc draw, const Rect* rect) {
  // The new item comes after item n and so has number n + 1, which is returned even when nothing
  // was added.
  if (!dialog || !rect) return static_cast<int16_t>(n + 1);
  ControlHandle c = NewControl(&dialog->window, rect, "", true, 0, 0, 0, kUserPaneProc, 0);
  if (!c) return static_cast<int16_t>(n + 1);
  SetControlReferenceValue(c, n + 1);
  InsertDialogItem(dialog, n, kUserDialogItem, c, rect);
  SetControlData(c, 0, FourCC("draw"), sizeof draw, &draw);
  return static_cast<int16_t>(n + 1);
}

void AskTextDialogLayout(int16_t width, int16_t height, Boolean withCancel, Rect* ok, Rect* cancel, Rect* field) {
  // The right-hand button, 80 x 20, 10 from the right and bottom edges; it is Cancel if there is
  // one, else OK. For 300 x 120 it spans 210 to 290 across and 90 to 110 down. OK then moves to
  // 120 to 200, and the field takes 10 to 290 across and 60 to 82 down.
  const Rect r{static_cast<int16_t>(height - 30), static_cast<int16_t>(width - 90), static_cast<int16_t>(height - 10),
               static_cast<int16_t>(width - 10)};
  if (withCancel) {
    if (ok) *ok = Rect{r.top, static_cast<int16_t>(width - 180), r.bottom, static_cast<int16_t>(width - 100)};
    if (cancel) *cancel = r;
  } else {
    if (ok) *ok = r;
    if (cancel) *cancel = Rect{};
  }
  if (field) *field = Rect{static_cast<int16_t>(r.top - 30), 10, static_cast<int16_t>(r.top - 8), static_cast<int16_t>(width - 10)};
}

namespace {

// Text n of the string list -1000, or the default, cut to a title buffer.
void TitleText(char* out, int16_t n, const char* fallback) {
  char text[766];
  // The default also stands in for an entry that exists but is empty.
  const char* chosen = GetIndStringUTF8(text, -1000, n) && text[0] ? text : fallback;
  size_t length = std::strlen(chosen);
  if (length >= static_cast<size_t>(kAskTextTitleSize)) length = kAskTextTitleSize - 1;
  std::memcpy(out, chosen, length);
  out[length] = 0;
}

}  // namespace

void GetAskTextDialogTitles(char* ok, char* cancel) {
  if (ok) TitleText(ok, 3, "OK");
  if (cancel) TitleText(cancel, 2, "Cancel");
}

Boolean AskTextDialog(const Rect* bounds, const char* message, char* buffer, int32_t bufferSize, int32_t editFlags,
                      Boolean withCancel) {
  if (!bounds) return false;
  EnsureStandardPictures();
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // Created invisible and shown once all items are in place.
  DialogPtr d = NewDialog(nullptr, bounds, "", false, 7, kInFront, false, nullptr, nullptr);
  if (!d) return false;
  const int16_t width = static_cast<int16_t>(bounds->right - bounds->left);
  const int16_t height = static_cast<int16_t>(bounds->bottom - bounds->top);
  Rect okRect, cancelRect, fieldRect;
  AskTextDialogLayout(width, height, withCancel, &okRect, &cancelRect, &fieldRect);
  char okTitle[kAskTextTitleSize], cancelTitle[kAskTextTitleSize];
  GetAskTextDialogTitles(okTitle, cancelTitle);
  SetPort(PortOf(d));
  ControlHandle ok = NewControl(&d->window, &okRect, "", true, 0, 0, 1, kThemePushButtonProc, 0);
  SetControlTitleUTF8(ok, okTitle);
  // Item numbers follow from the order of insertion: OK is 1, Cancel 2 if present, then the field
  // and last the message. The loop below relies on 1 and 2.
  InsertDialogItem(d, 0, kButtonDialogItem, ok, &okRect);
  SetDialogDefaultItem(d, 1);
  if (withCancel) {
    ControlHandle cancel = NewControl(&d->window, &cancelRect, "", true, 0, 0, 1, kThemePushButtonProc, 0);
    SetControlTitleUTF8(cancel, cancelTitle);
    InsertDialogItem(d, 1, kButtonDialogItem, cancel, &cancelRect);
    SetDialogCancelItem(d, 2);
  }
  int16_t count = withCancel ? 2 : 1;
  int16_t field = 0;
  if (buffer) {
    field = AddUserPaneItem(d, count, nullptr, &fieldRect);
    count = field;
    NewDialogEditItem(d, field, buffer, editFlags, 1, 1024);
  }
  if (message) {
    // The message ends 10 above the field, or above the buttons when there is no field.
    const int16_t bottom = static_cast<int16_t>((buffer ? fieldRect.top : okRect.top) - 10);
    const Rect textRect{10, 10, bottom, static_cast<int16_t>(width - 10)};
    ControlHandle text = NewControl(&d->window, &textRect, "", true, 0, 0, 0, kStaticTextProc, 0);
    SetDialogItemTextUTF8(reinterpret_cast<Handle>(text), message);
    InsertDialogItem(d, count, kStaticTextDialogItem, text, &textRect);
  }
  IxelShowWindow(&d->window);
  IxelSetWindowClass(&d->window, 20);
  IxelSetWindowClass(&d->window, 103);
  BringToFront(&d->window);
  IxelSelectWindow(&d->window);
  SetPort(PortOf(d));
  DrawControls(&d->window);
  int16_t item = -1;
  for (;;) {
    // Checked before each wait, so OK can be used only while the field has text.
    if (field) HiliteControl(ok, GetDialogEditText(d, field, nullptr, 0) ? 0 : kControlInactive);
    item = -1;
    ModalDialog(DialogEditFilter, &item);
    // Without a Cancel button item 2 is the text field, so a hit on it must not end the dialog.
    if (item == 1 || (withCancel && item == 2)) break;
    // Nothing can answer: the dialog ends as cancelled instead of waiting for good.
    if (item < 0 && ModalDialogCannotBeAnswered(d, DialogEditFilter)) break;
  }
  // The text has to be fetched before the fields are disposed of; on any other ending buffer keeps
  // its contents.
  if (item == 1 && field) GetDialogEditText(d, field, buffer, bufferSize);
  // Fields before dialog, since ending text input still needs the dialog's window.
  DisposeDialogEdits(d);
  DisposeDialog(d);
  SetPort(saved);
  return item == 1;
}

// Frees the text records of all dialogs and the table, without touching the dialogs themselves.
// ResetToolkitGlobals calls this before it resets the dialogs and the memory module.
void ResetDialogHelpers() {
  for (int32_t i = 0; i < Count(); ++i) TEDispose(At(i)->edit);
  if (gEdits.entries) IxelDisposeHandle(gEdits.entries);
  // Count gives 0 from here on, and the next NewDialogEditItem makes a new table.
  gEdits.entries = nullptr;
  PopupMenuEnd();
}
