// The platform's modal error box.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Shows text in the box titled "IXEL ERROR" and returns when it is closed.
void ShowErrorBox(const char* text);

// Every text shown since the last clear, each followed by a line feed: copied into
// buffer (always terminated within size). Returns the number of boxes shown.
int32_t GetErrorBoxCapture(char* buffer, int32_t size);
void ClearErrorBoxCapture();
