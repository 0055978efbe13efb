// Dialog Manager: dialogs built from 'DLOG', 'DITL' and 'ALRT' resources, their item lists of
// controls, item texts, the keyboard focus, dialog events, modal dialogs and alerts.
#pragma once

#include <cstdint>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelWindows.h"

constexpr int16_t kItemCache = 16384;  // added to the left and right of a hidden item

// DITL kind byte.
enum : uint8_t {
  kUserDialogItem = 0,
  kButtonDialogItem = 4,
  kCheckBoxDialogItem = 5,
  kRadioButtonDialogItem = 6,
  kResourceControlDialogItem = 7,
  kStaticTextDialogItem = 8,
  kEditTextDialogItem = 16,
  kIconDialogItem = 32,
  kPictureDialogItem = 64,
  kDisabledDialogItem = 128,
};

// One entry of a dialog's item list.
struct DialogItemEntry {
  ControlHandle control;  // null after the control was disposed
  Rect rect;              // mirrored in right-to-left layout; left and right + 16384 while hidden
  uint8_t kind;           // DITL kind byte, bit 7 disabled
  uint8_t spare;          // bit 0: a numeric edit text
};

// A dialog is a window of kind 2 whose record continues with its items and focus.
struct DialogRecord {
  IxelWindowRecord window;
  Handle itemList;  // DialogItemEntry array ('Aca1'), null without items
  int16_t textFont;
  int16_t textSize;
  int16_t textFace;
  TEHandle editRecord;  // shared by every edit text
  int16_t tabToButtons;
  int16_t focusItem;
  uint8_t nullEventsToFilter;
  uint8_t flagByte;  // stored for callers, read by nothing here
  int16_t defaultItem;
  int16_t cancelItem;
  int32_t defaultStamp;
  Handle savedMenuList;  // saved by DisableMenuBarForModal
  int16_t savedMenuCount;
  Ptr savedMenuFlags;  // 'amm3'
};
typedef DialogRecord* DialogPtr;

typedef Boolean (*ModalFilterProc)(DialogPtr dialog, EventRecord* event, int16_t* item);
typedef void (*DialogOutsideClickProc)();

// A dialog with callbacks.
typedef void (*DialogInitProc)(DialogPtr dialog);
typedef void (*DialogItemHitProc)(DialogPtr dialog, int16_t item);
typedef Boolean (*DialogUpdateProc)(DialogPtr dialog);
typedef Boolean (*DialogCloseProc)(DialogPtr dialog);
typedef Boolean (*DialogEventFilterProc)(DialogPtr dialog, EventRecord* event);
typedef void (*DialogActivateProc)(DialogPtr dialog, Boolean active);
constexpr int32_t kDialogueAccMarker = 3228950;
struct DialogueAcc {
  DialogRecord dialog;
  int32_t marker;
  int16_t resourceId;
  DialogInitProc initProc;
  DialogItemHitProc itemHitProc;
  DialogUpdateProc updateProc;
  DialogCloseProc closeProc;
  DialogEventFilterProc eventFilterProc;
  int64_t userData1;
  int64_t userData2;
  DialogActivateProc activateProc;
};

// Creation and disposal. items is a 'DITL' handle the dialog consumes.
DialogPtr NewDialog(void* storage, const Rect* bounds, const char* title, Boolean visible, int16_t procID,
                    WindowPtr behind, Boolean goAwayFlag, void* refCon, Handle items);
DialogPtr NewColorDialog(void* storage, const Rect* bounds, const char* title, Boolean visible,
                         int16_t procID, WindowPtr behind, Boolean goAwayFlag, void* refCon, Handle items);
// Null when the 'DLOG' is missing or damaged, or its 'DITL' is missing.
DialogPtr GetNewDialog(int16_t dlogId, void* storage, WindowPtr behind);
// Keeps the record's storage; DisposeDialog frees it too.
void CloseDialog(DialogPtr dialog);
void DisposeDialog(DialogPtr dialog);
void InitDialogs();
// The Dialog Manager's settings back as at start: no parameter texts, left-to-right, the
// default outside-click sound, no placement window, no modal event source, missing alerts
// not reported, no alert timeout. Open dialogs stay.
void ResetDialogState();
void SetDialogOutsideClickProc(DialogOutsideClickProc proc);
DialogOutsideClickProc GetDialogOutsideClickProc();
void DefaultOutsideClickSound();
void SetDialogFont(DialogPtr dialog, int16_t font, int16_t size, int16_t face);
void SetDialogTabToButtons(DialogPtr dialog, int16_t flag);

// The dialog of a window, null when it is not one.
DialogPtr GetDialogFromWindow(WindowPtr window);
// True while an open dialog holds the menu bar disabled for its modal loop.
Boolean IsMenuBarHeldByDialog();

// Item list (items numbered from 1).
int16_t CountDialogItems(DialogPtr dialog);
DialogItemEntry* GetDialogItemEntry(DialogPtr dialog, int16_t item);
int16_t GetNbItemInDialog(int16_t dlogId);
OSErr AppendDialogItemList(DialogPtr dialog, Handle ditl, int16_t method);
OSErr InsertDialogItem(DialogPtr dialog, int16_t afterItem, uint8_t kind, ControlHandle control, const Rect* rect);
OSErr RemoveDialogItems(DialogPtr dialog, int16_t firstItem, int16_t count);
OSErr ShortenDialogItemList(DialogPtr dialog, int16_t count);
// Called by the Control Manager when an item's control is disposed.
void ForgetDialogItemControl(WindowPtr window, ControlHandle control);

// Item access.
void GetDialogItem(DialogPtr dialog, int16_t item, int16_t* kind, Handle* handle, Rect* rect);
OSErr GetDialogItemAsControl(DialogPtr dialog, int16_t item, ControlHandle* control);
Boolean GetDialogItemRect(DialogPtr dialog, int16_t item, Rect* rect);
void SetDialogItem(DialogPtr dialog, int16_t item, int16_t kind, Handle handle, const Rect* rect);
void InvalDialogItemRect(DialogPtr dialog, int16_t item);
void HideDialogItem(DialogPtr dialog, int16_t item);
void ShowDialogItem(DialogPtr dialog, int16_t item);
void SetDialogItemHighlightTracking(DialogPtr dialog, int16_t item, Boolean on);
void DrawControls(WindowPtr window);
void UpdateDialog(DialogPtr dialog, RgnHandle region);
// The live UTF-8 text of an edit-text control ('than'), made on first use.
Handle GetEditTextHandle(ControlHandle control);

// Item texts: buffers of at most 254 bytes and a zero.
void GetDialogItemText(Handle itemHandle, char* buffer, int32_t encoding);
void GetDialogItemTextNative(Handle itemHandle, char* buffer);
void GetDialogItemTextUTF8(Handle itemHandle, char* buffer);
void SetDialogItemText(Handle itemHandle, const char* text);
void SetDialogItemTextUTF8(Handle itemHandle, const char* text);
// For codes above 5 the text is zero-terminated in 16-bit units.
void SetDialogItemTextEncoded(Handle itemHandle, const void* text, int32_t encoding);

// Substitution texts ^0 to ^3: each non-null argument (interface encoding) becomes UTF-8
// of at most 254 bytes; all four are emptied first.
void ParamText(const char* s0, const char* s1, const char* s2, const char* s3);
// Substitution text n (0 to 3) in UTF-8; empty for other numbers.
const char* GetParamTextUTF8(int16_t n);

// Check boxes and radio buttons by item number; the setter gives 1, or -50 for another kind.
int16_t IxelSetValBouton(DialogPtr dialog, int16_t item, int16_t value);
int32_t IxelGetValBouton(DialogPtr dialog, int16_t item);

// Right-to-left layout.
Boolean SetLayoutRightToLeft(Boolean flag);
typedef Boolean (*LayoutWindowFilter)(WindowPtr window);
void SetLayoutRightToLeftRedraw(Boolean flag, LayoutWindowFilter filterProc);
Boolean IsLayoutRightToLeft();
int16_t MirrorJustification(int16_t just);
void MirrorRectRTL(Rect* rect, WindowPtr window);
void MirrorRectInBounds(Rect* rect, const Rect* bounds);
// Mirrors rect about the middle of the container, in right-to-left layout only.
void MirrorRectForLayout(Rect* rect, const Rect* container);

// Placement of dialogs (frame kind 1) and alerts (3) by a position code.
void SetNextDialogPlacement(WindowPtr window, int16_t horizontalMode, int16_t verticalMode);
void PlaceDialogRect(int16_t frameKind, Rect* rect, int16_t code);

// Dialogs with callbacks.
DialogueAcc* IxelOuvreDialogueAcc(int16_t dlogId, DialogInitProc initProc, DialogItemHitProc itemHitProc,
                                  DialogCloseProc closeProc, DialogUpdateProc updateProc,
                                  DialogEventFilterProc eventFilterProc, int64_t userData1, int64_t userData2,
                                  DialogActivateProc activateProc);
int16_t ixel_gere_dialogue(EventRecord* event, DialogPtr dialog);
int16_t ixel_activate_dialogue(EventRecord* event, Boolean active);
int16_t ixel_ferme_dialogue(DialogPtr dialog);
void UpdateCallbackDialog(DialogPtr dialog);
void HandleCallbackDialogClick(EventRecord* event, WindowPtr window);

// The 'DRVR' resource of that name in the system resource file, -1 when absent.
int16_t GetDriverResourceId(const char* name);
void DialogTurnHook();
void SetDialogFlagByte(DialogPtr dialog, uint8_t flag);

// Dialog events and the keyboard focus.
WindowPtr FrontNonFloatingWindow();
// The window an event is for, null when none.
WindowPtr GetEventTargetWindow(const EventRecord* event);
Boolean DialogSelect(const EventRecord* event, DialogPtr* dialog, int16_t* item);
Boolean IxelIsDialogEvent(const EventRecord* event);
// 0-based index, -1 for none.
int16_t FindDialogItem(DialogPtr dialog, Point localPoint);
int16_t ActivateDialogEditText(DialogPtr dialog, int16_t item);
void UpdateDialogFocusAndDefault(DialogPtr dialog);
void FocusNextDialogItem(DialogPtr dialog);
void FocusPreviousDialogItem(DialogPtr dialog);
void AdvanceToEditTextItem(DialogPtr dialog);
void SelectDialogItemText(DialogPtr dialog, int16_t item, int32_t start, int32_t end);
int16_t GetDialogDefaultItem(DialogPtr dialog);
OSErr SetDialogDefaultItem(DialogPtr dialog, int16_t item);
int16_t GetDialogCancelItem(DialogPtr dialog);
OSErr SetDialogCancelItem(DialogPtr dialog, int16_t item);
// A numeric edit text takes digits, signs and decimal marks only: another printable key
// beeps, and the first refusal of the run says why.
void SetDialogItemNumeric(DialogPtr dialog, int16_t item, Boolean numeric);
Boolean IsDialogItemNumeric(DialogPtr dialog, int16_t item);
// Whether a numeric edit text takes the character.
Boolean NumericFieldTakes(uint8_t character);
// True while an edit text has the focus.
Boolean IsDialogEditTextActive(DialogPtr dialog);
void DialogCut(DialogPtr dialog);
void DialogCopy(DialogPtr dialog);
void DialogPaste(DialogPtr dialog);
// Replaces the active edit text's selection with the text (as typed).
void DialogInsertText(DialogPtr dialog, const char* text);
void DialogDelete(DialogPtr dialog);
void SelectAllDialogEditText(DialogPtr dialog);
void SetDialogTextColors(ControlHandle control);

// Modal dialogs and alerts.
void ModalDialog(ModalFilterProc filterProc, int16_t* item);
Boolean StandardDialogFilter(DialogPtr dialog, EventRecord* event, int16_t* item);
// Helpers of the dialogs built in code: the item takes the rectangle (its control moved and
// sized to it, the shared edit record too when it holds the focus); a label in the system font
// at size 9, centred vertically in the rectangle; the scroll action of a list's scroll bar
// (arrows 1, page parts 4), the owning dialog redrawn.
void MoveDialogItem(DialogPtr dialog, int16_t item, const Rect* rect);
void DrawSmallSystemText(const Rect* rect, const char* text);
void PrintListScrollAction(ControlHandle control, int16_t part);
// The named picture (the standard list's) as a button at (left, top) of the dialog's port (null:
// the current port), over its size grown by 5 pixels right and bottom when pressed, 3 when not,
// erased with the theme's dialog background first; its drop shadow offset and blurred by 2
// pressed, 1 not.
void DrawPictureButton(DialogPtr dialog, const char* name, int16_t left, int16_t top, Boolean pressed);
// A printf-style trace that prints nothing.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
int16_t RunAlert(int16_t alrtId, ModalFilterProc filterProc, int16_t iconKind);
int16_t Alert(int16_t alrtId, ModalFilterProc filterProc);
int16_t StopAlert(int16_t alrtId, ModalFilterProc filterProc);
int16_t NoteAlert(int16_t alrtId, ModalFilterProc filterProc);
int16_t CautionAlert(int16_t alrtId, ModalFilterProc filterProc);
// Switches the report of missing 'ALRT' resources (off at start).
void SetReportMissingAlerts(Boolean on);
Boolean IxelGetColor(const Point* where, const char* prompt, const RGBColor* inColour, int16_t mode,
                     RGBColor* outColour);

// A modal event source: modal loops ask it each turn, before they wait, to post events
// through the event queue (tests drive dialogs with it). Null removes it.
typedef void (*ModalEventSource)(DialogPtr dialog, void* user);
void SetModalEventSource(ModalEventSource source, void* user);
// Asks the modal event source, when one is set and no event waits; modal loops of the
// application call it each turn before they wait.
void RunModalEventSource(DialogPtr dialog);
// True when nothing can ever answer the modal dialog: no display, no event source and no
// filter of idle turns.
bool ModalDialogCannotBeAnswered(DialogPtr dialog, ModalFilterProc filterProc);
// Posts a mouse-down and a mouse-up at the centre of the item (global coordinates).
void PostDialogItemClick(DialogPtr dialog, int16_t item);

// A dialog from 'DLOG' id shown and selected; null when it cannot be made.
DialogPtr IxelNewDialog(int16_t id);
void IxelDisposeDialog(DialogPtr dialog);
// Runs the modal loop over the front dialog until it reports an item (0 or above); filter
// null: the standard filter.
int16_t IxelModalDialogStep(DialogPtr dialog, ModalFilterProc filter = nullptr);

// Current mouse position in the current port's coordinates.
void GetMouse(Point* where);
