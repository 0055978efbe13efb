// Dialog records: items with rectangles, values and texts.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

constexpr int16_t kMaxItemsDialog = 40;
constexpr int16_t kItemCache = 16384;  // added to the left edge of a hidden item

struct DialogRecord;
typedef DialogRecord* DialogPtr;
typedef void (*DialogItemProc)(DialogPtr dialog, int16_t item);

struct DialogItemRecord {
  Rect rect;
  uint8_t type;         // resource item type (4 button, 5 check box, 6 radio, 0 user ...)
  uint8_t enabled;
  int32_t value;        // control value (check, radio, knob, popup choice)
  int32_t minimum, maximum;
  char text[256];
  DialogItemProc draw;    // user-item drawing
  DialogItemProc click;   // user item that reacts to clicks
  DialogItemProc action;  // control tracking action
};

struct DialogRecord {
  int16_t id;
  int16_t itemCount;
  int16_t cancelItem;
  uint8_t active;       // window in front and application active
  char title[256];
  DialogItemRecord items[kMaxItemsDialog + 1];  // items[1..itemCount]
  void* refCon;
  // The menu bar's enable flags while the dialog is modal (DisableMenuBarForModal).
  Handle savedMenuList;
  int16_t savedMenuCount;
  Ptr savedMenuFlags;
};

// A new dialog: the items of 'DITL' id when the resource is found, else
// kMaxItemsDialog empty, enabled items.
DialogPtr IxelNewDialog(int16_t id);
void IxelDisposeDialog(DialogPtr dialog);
// Item n (from 1), or null.
DialogItemRecord* GetDialogItemRecord(DialogPtr dialog, int16_t n);
void SetDialogCancelItem(DialogPtr dialog, int16_t item);

// The modal step: until dialogs are shown, a script (set by tests or callers
// that drive a dialog) answers the item hit; without one the cancel item.
typedef int16_t (*DialogScript)(DialogPtr dialog, void* user);
void SetDialogScript(DialogScript script, void* user);
int16_t IxelModalDialogStep(DialogPtr dialog);

// Current mouse position in the current port's coordinates.
void GetMouse(Point* where);

// Substitution texts ^0 to ^3: each non-null argument (interface encoding) becomes UTF-8
// of at most 254 bytes; all four are emptied first.
void ParamText(const char* s0, const char* s1, const char* s2, const char* s3);
// Substitution text n (0 to 3) in UTF-8; empty for other numbers.
const char* GetParamTextUTF8(int16_t n);
