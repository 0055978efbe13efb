// Carbon-style helpers: value and user-pane controls, control property items, submenu ids
// of menu items and the type and id pair kept with a window.
#pragma once

#include <cstdint>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"

struct IxelWindowRecord;
struct ControlRecord;
struct MenuRecord;
typedef ControlRecord** ControlHandle;

// A visible progress-bar control (procedure 80) with an empty title; 0.
OSErr CreateValueControl(IxelWindowRecord* window, const Rect* bounds, int32_t value, int32_t minimum,
                         int32_t maximum, Boolean ignored, ControlHandle* out);
// A visible user pane (procedure 256) with its feature bits; 0.
OSErr CreateUserPaneControl(IxelWindowRecord* window, const Rect* bounds, uint32_t features, ControlHandle* out);
// AddCollectionItem's result as 16 bits.
int16_t SetControlCollectionItem(Collection collection, OSType tag, int32_t id, int32_t size, const void* data);

// -50 when the menu has no such item.
OSErr SetMenuItemHierarchicalID(MenuRecord* menu, int16_t item, int16_t id);
// The submenu field; when it is 0 and the key equivalent is 27, the mark character.
OSErr GetMenuItemHierarchicalID(MenuRecord* menu, int16_t item, int16_t* id);

// Two values the application keeps with a window ('Ress' and the resource id of its dialogs).
struct WindowTypeAndID {
  int32_t type;
  int32_t id;
};
OSErr GetWindowTypeAndID(IxelWindowRecord* window, WindowTypeAndID* out);
OSErr SetWindowTypeAndID(IxelWindowRecord* window, const WindowTypeAndID* pair);
