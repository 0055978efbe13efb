// Standard control definition procedures and the helpers they share with the theme layer.
#pragma once

#include <string>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/themes/IxelThemeControls.h"

// The built-in procedure of a procedure number, null for none (a user item).
ControlDefProc StandardControlDefProc(int16_t procId);
int32_t UserItemDefProc(int16_t variation, ControlHandle control, int16_t message, intptr_t param);

void ApplyControlFont(ControlHandle control);
void ApplyControlTextColor(ControlHandle control);

struct ThemeButtonDrawInfo {
  int16_t state;  // 0 inactive, 1 active, 2 pressed
  int16_t value;
  int16_t adornment;
};
int16_t GetControlThemeButtonKind(ThemeButtonDrawInfo* info, ControlHandle control);
// Kind 1000: nothing further filled.
void FillTrackInfo(ThemeTrackDrawInfo* info, ControlHandle control);
void EraseRectProc(const Rect* r);
// Erases r with the owner window's background, the port's drawing state kept.
void EraseControlArea(ControlHandle control, const Rect* r);

// Drag record of the thumb constraints message.
struct ControlThumbDrag {
  int16_t mouseV;
  int16_t mouseH;
  Rect limit;
  Rect slop;
  int16_t axis;  // 1 horizontal, 2 vertical
};

// Each "^" and a digit 0 to 3 replaced by that substitution text; at most 240 bytes.
std::string SubstituteParamTexts(const char* utf8);

// Pumps the platform's events and tells whether a mouse button is still down.
bool MouseButtonStillDown();
// The mouse in the current port's local coordinates.
void GetControlMouse(Point* where);

// Control size ('size' data): 0 normal, 1 small, 3 mini.
int16_t GetControlSizeData(ControlHandle control);
