// Accessors of dialog items: values, texts, radio groups, visibility and drawing.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

// Drawing, click and action routines of dialog items.
typedef void (*DialogItemProc)(DialogPtr dialog, int16_t item);

void GetItemRect(DialogPtr dialog, int16_t item, Rect* out);
bool IsItemActif(DialogPtr dialog, int16_t item);
// Enables (active not 0) or dims one item.
void ActiveItem(DialogPtr dialog, int16_t item, uint8_t active);
// Moves the item, keeping its size, so that its top-left corner is (h, v); a negative h or v
// keeps the old left or top.
void DeplaceItem(DialogPtr dialog, int16_t item, int16_t h, int16_t v);
void SetValItem(DialogPtr dialog, int16_t item, int32_t value);
int32_t GetValItem(DialogPtr dialog, int16_t item);
// Flips a check box; the new value.
int32_t InverseValItem(DialogPtr dialog, int16_t item);
// Sets the radio item chosen on and the others of first..last off.
void SetRadioGroupe(DialogPtr dialog, int16_t first, int16_t last, int16_t chosen);
void SetTexteItem(DialogPtr dialog, int16_t item, const char* text);
void GetTexteItem(DialogPtr dialog, int16_t item, char* out, int32_t size);
void SetValTexteItem(DialogPtr dialog, int16_t item, int32_t value);  // "%d"
int16_t GetValTexteItem(DialogPtr dialog, int16_t item);             // "%hd", 0 when none
// Shows or hides an item (a hidden item's left edge is moved beyond 15999).
void MontreItem(DialogPtr dialog, int16_t item, bool show);
void DefAfficheItem(DialogPtr dialog, int16_t item, DialogItemProc draw);
void DefAfficheItemClic(DialogPtr dialog, int16_t item, DialogItemProc draw, DialogItemProc click);
// Calls the drawing routine of a user item, when it has one.
void DessineItemDialogue(DialogPtr dialog, int16_t item);
