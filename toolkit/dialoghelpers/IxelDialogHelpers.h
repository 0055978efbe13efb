// Helpers the standard dialogs share (file selector, print dialogs, colour picker, font
// chooser): styled edit fields over user items, a user pane and a ready-made text dialog, one
// pop-up menu built item by item, text truncated with "..." and label buttons, and small
// services (the current folder, the key map, waiting for the mouse to move).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/text/IxelTextEdit.h"

// ---- Edit fields ---------------------------------------------------------------------
//
// Each field is found by dialog and item number; a pair that is not registered does nothing
// and answers its "none" value (null, -1, 0 or false).

// One styled edit field, in a process-wide block ('AWs1') in creation order.
struct DialogEditEntry {
  DialogPtr dialog;
  int16_t item;
  uint8_t active;  // the one field of the dialog that has the caret
  uint8_t option;  // nonzero: Return and Enter may reach the default button
  int32_t flags;   // bit 0: Return confirms the dialog; bit 1: Escape cancels it
  TEHandle edit;
};

enum : int32_t { kDialogEditReturnConfirms = 1, kDialogEditEscapeCancels = 2 };

// Turns a user item into a field holding text (UTF-8) of at most maxLength bytes; 0. An item
// that is not a user item is reported ("DefAfficheItem err Item %d") and still registered.
int16_t NewDialogEditItem(DialogPtr dialog, int16_t item, const char* text, int32_t flags, uint8_t option,
                          int32_t maxLength);
// The user-item procedure of the fields: frame, focus ring and text.
void DrawDialogEditItem(DialogPtr dialog, int16_t item);
TEHandle GetDialogEditTE(DialogPtr dialog, int16_t item);
int16_t GetDialogActiveEdit(DialogPtr dialog);
int16_t GetDialogEditOption(DialogPtr dialog, int16_t item);
// Makes the field the dialog's active one (and its keyboard-focus item); -1.
int16_t ActivateDialogEdit(DialogPtr dialog, int16_t item);
// The next field after the active one in creation order, wrapping to the first.
void NextDialogEdit(DialogPtr dialog);
// A modal-dialog filter: keys and clicks for the fields; true when the event was consumed.
// An item hit above 0 coming in limits clicks to that field.
Boolean DialogEditFilter(DialogPtr dialog, EventRecord* event, int16_t* itemHit);
void SetDialogEditSelection(DialogPtr dialog, int16_t item, int32_t start, int32_t end);
void SetDialogEditRect(DialogPtr dialog, int16_t item, const Rect* rect);
void SetDialogEditText(DialogPtr dialog, int16_t item, const char* text);
// True when the text is not empty. With a destination of size bytes it copies the text and a
// zero: whole when shorter than size, else its first size - 2 bytes.
Boolean GetDialogEditText(DialogPtr dialog, int16_t item, char* destination, int32_t size);
// Removes the dialog's fields (last first) and frees their edit records; before the dialog
// is disposed.
void DisposeDialogEdits(DialogPtr dialog);
int32_t CountDialogEdits();  // every dialog's

// ---- Dialog building -----------------------------------------------------------------

typedef void (*UserPaneDrawProc)(ControlHandle control, int16_t part);
// A visible user pane drawn by the procedure in rect, inserted as item n + 1; n + 1.
int16_t AddUserPaneItem(DialogPtr dialog, int16_t n, UserPaneDrawProc draw, const Rect* rect);
// Places of AskTextDialog's items in a bounds of width x height.
void AskTextDialogLayout(int16_t width, int16_t height, Boolean withCancel, Rect* ok, Rect* cancel, Rect* field);
// A modal dialog of the bounds showing the message (or none), with a line of text to edit
// when buffer is given, OK and, when asked, Cancel; true when OK was clicked (the text is
// then copied back as GetDialogEditText copies it).
Boolean AskTextDialog(const Rect* bounds, const char* message, char* buffer, int32_t bufferSize, int32_t editFlags,
                      Boolean withCancel);
// Titles of AskTextDialog's buttons (each buffer kAskTextTitleSize bytes): texts 3 and 2 of
// the string list -1000, else "OK" and "Cancel".
constexpr int32_t kAskTextTitleSize = 256;
void GetAskTextDialogTitles(char* ok, char* cancel);

// ---- Pop-up menu ---------------------------------------------------------------------

constexpr int16_t kPopupMenuId = 31313;
void PopupMenuBegin();
// The label is shown as written (no menu metacharacter is read); checked gives the check
// mark. The new item's number.
int16_t PopupMenuAppend(const char* label, Boolean checked);
void PopupMenuDisableLast();
void PopupMenuMarkLast(uint8_t character);
// Pops the menu up at the mouse with item under it; the chosen item, or 0 or less.
int32_t PopupMenuTrack(int16_t item);
int32_t PopupMenuTrackAndEnd(int16_t item);
// Copies the item's text (UTF-8, at most 255 bytes) and 1; "" and 0 for no such item.
int16_t PopupMenuGetItemText(int16_t item, char* destination);
void PopupMenuEnd();
// The menu under construction, null outside PopupMenuBegin / PopupMenuEnd.
MenuRef GetPopupMenu();

// ---- Text and buttons ----------------------------------------------------------------

// Truncation modes: keep the end (0), keep the start (other values); bit 15 set: never cut.
enum : int16_t { kTruncateKeepEnd = 0, kTruncateKeepStart = 1, kTruncateNever = -1 };
// The text as DrawTruncatedText shows it in width pixels of the current font: whole when it
// fits (or mode has bit 15), else cut at UTF-8 character boundaries with "..." put at the cut.
void TruncateTextToWidth(const char* text, int32_t width, int16_t mode, char* out, int32_t outSize);
// Draws the UTF-8 text in rect in the theme font, clipped to rect, truncated by mode.
void DrawTruncatedText(const char* text, const Rect* rect, int16_t themeFont, Boolean active, int16_t justification,
                       Boolean wrap, Boolean erase, int16_t mode, Boolean centreVertically);
// A theme bevel button with its label truncated at the start.
void DrawLabelButton(DialogPtr dialog, const Rect* rect, const char* label, Boolean adorned);
int16_t ThemeTextWidth(const char* text, int16_t themeFont);
int16_t ThemeFontRowHeight(int16_t themeFont);

// ---- Folders, keys and the mouse -----------------------------------------------------

// 0, -1 when the folder cannot be made current, -120 for a null path (nothing changes).
int16_t SetCurrentFolder(const char* path);
// The current folder's path ending with '/' (buffer of at least 781 bytes).
constexpr int32_t kSavedFolderSize = 781;
void SaveCurrentFolder(char* buffer);
// The key's bit in a key map of four 32-bit words: word code / 32, bit (code mod 32) ^ 24.
Boolean KeyMapBitIsSet(const uint32_t keyMap[4], int16_t keyCode);
// (IsKeyCodeDown of toolkit/windows/IxelKeyMap.h tests the current key map the same way.)
// Waits until the mouse (local coordinates) leaves where; the new position in where.
void WaitMouseMoved(Point* where);

// Forgets every field and the pop-up menu; for the toolkit's reset.
void ResetDialogHelpers();
