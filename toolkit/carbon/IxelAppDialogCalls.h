// Dialog calls of the application interface: casts, item controls replaced or sized from
// the 'DITL', dialog fonts, and appending a 'DITL' resource.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"

DialogPtr CastToDialog(void* record);
// The Dialog Manager's own calls under their interface names.
OSErr CarboniseGetDialogItemAsControl(DialogPtr dialog, int16_t item, ControlHandle* control);
Boolean IsDialogEvent(const EventRecord* event);
void SetPortDialogPort(DialogPtr dialog);
// Procedure pointers stand for themselves; a user-item procedure takes (dialog, item).
ModalFilterProc NewModalFilterUPP(ModalFilterProc proc);
void DisposeModalFilterUPP(ModalFilterProc proc);
DialogItemHitProc AsUserItemProc(DialogItemHitProc proc);
// Called before a user item's procedure is replaced; does nothing.
void UserItemHookStub();
DialogPtr GetDialogFromPort(PortRecord* port);
WindowPtr GetDialogWindow(DialogPtr dialog);
// The dialog whose port holds the list; null for a null list.
DialogPtr GetListDialog(ListHandle list);
// Nothing when item n has no control.
void GetItemControlBounds(DialogPtr dialog, int16_t n, Rect* out);
TEHandle GetDialogTextEditHandle(DialogPtr dialog);
// The focus item's number minus 1.
int16_t GetDialogKeyboardFocusItem(DialogPtr dialog);
int16_t IxelGetDialogKeyboardFocusItem(DialogPtr dialog);
// The 1-based number of the item whose control it is; 0 when none.
int16_t FindDialogItemOfControl(DialogPtr dialog, ControlHandle control);

// The control takes item n's place and number; failures are reported and the call goes on.
void ReplaceDialogItemControl(DialogPtr dialog, int16_t n, ControlHandle control);
void ReplaceDialogItemWithUserItem(DialogPtr dialog, int16_t n);
void AutoEmbedDialogItems(DialogPtr dialog, int16_t first, int16_t last);
// Push buttons, check boxes and radio buttons of the 'DITL' get their sizes; a missing
// 'DITL' is reported.
void SetDialogControlsSize(DialogPtr dialog, int16_t ditl, int16_t buttons, int16_t checkBoxes, int16_t radios);
// 1, or 0 when the item has no control or the size is refused.
int16_t SetItemControlSize(DialogPtr dialog, int16_t n, int16_t size);
// Static and edit texts get the font and size, unless a 'dftb' of the id exists; 0.
int16_t CarboniseAdapteStaticText(DialogPtr dialog, int16_t id, int16_t font, int16_t size);
// The port's and the edit record's text style; the line height.
int16_t SetDialogFontStyle(DialogPtr dialog, int16_t font, int16_t size, int16_t face);
// Appends the items of 'DITL' id by the method; -50 when it is missing.
OSErr AppendDITL(DialogPtr dialog, int16_t id, int16_t method);
