// The cursor description on the X display: applied when it changes, resize-edge shapes over
// the frames of resizable windows, and the nesting of HideCursor and ShowCursor.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct CursorDescription;

void SetPlatformCursor(const CursorDescription* description);
// Called by the event pump as the mouse moves.
void UpdateFrameCursor();
// The new hide level.
uint16_t HideCursor();
void ShowCursor();

// The cursor shape for the window edges touched (1 left, 2 top, 4 right, 8 bottom).
int16_t FrameEdgeCursorShape(int16_t edges);
// Shows that shape and makes the next description apply even when unchanged.
void ShowFrameEdgeCursor(int16_t edges);
uint16_t GetCursorHideLevel();
