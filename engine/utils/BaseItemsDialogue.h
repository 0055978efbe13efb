// The base of dialog items by number, below the drawing that the knobs and buttons of dialog
// items stand on: item texts and numbers read, item rectangles, redrawing, and the routines
// of user items. The rest of the accessors: engine/dialoghelpers/ItemsDialogue.h. A wrong item
// kind is reported as "OstItems" error 4 (text read).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

// Drawing, click and action routines of dialog items.
typedef void (*DialogItemProc)(DialogPtr dialog, int16_t item);

// Texts (interface encoding unless stated) of at most 254 bytes. The getters return 1, or 0
// after a report with the buffer unchanged.
int16_t GetTexteItem(DialogPtr dialog, int16_t item, char* out, int32_t size = 256);
int16_t GetTexteItemCode(DialogPtr dialog, int16_t item, char* out, int32_t encoding);
int16_t GetTexteItemUTF8(DialogPtr dialog, int16_t item, char* out);
// Cut to size-1 bytes; an empty string after a report.
int16_t GetTexteItemBorne(DialogPtr dialog, int16_t item, char* out, int32_t size);

// Numbers: the item's text read as a decimal integer.
int16_t GetValTexteItem(DialogPtr dialog, int16_t item);  // 0 when none
int32_t GetValTexteItemLong(DialogPtr dialog, int16_t item);
// True when min <= value <= max; otherwise out gets the nearer bound and badItem the item.
bool GetValTexteItemBorne(DialogPtr dialog, int16_t item, int16_t* out, int16_t* badItem, int16_t min,
                          int16_t max);
bool GetValTexteItemBorneLong(DialogPtr dialog, int16_t item, int32_t* out, int16_t* badItem,
                              int32_t min, int32_t max);

// Geometry.
void GetItemRect(DialogPtr dialog, int16_t item, Rect* out);

// Redraw.
void RedessineItem(DialogPtr dialog, int16_t item);

// User items.
void DefAfficheItem(DialogPtr dialog, int16_t item, DialogItemProc draw);
void DefAfficheItemClic(DialogPtr dialog, int16_t item, DialogItemProc draw, DialogItemProc click = nullptr);
// Calls the drawing routine of a user item, when it has one.
void DessineItemDialogue(DialogPtr dialog, int16_t item);
