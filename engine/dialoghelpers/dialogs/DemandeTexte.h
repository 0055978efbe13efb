// The one-field text dialog (1009).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Edits the UTF-8 text in place (a buffer of maxLength + 1 bytes; the field holds 254 at
// most), cut at a character boundary; true when confirmed.
bool AskText(const char* prompt, char* text, int32_t maxLength);

// An edit field over rect for the text (a buffer of maxLength + 1 bytes): the key that ended
// the edit (3 Enter, 9 Tab, 13 Return, 27 Escape, 125 down, 126 up; 0 for a click outside,
// its point in *clic). The text is changed only when the key is not Escape.
int16_t RunEditFieldDialog(const Rect* rect, bool frame, char* text, Point* clic, int32_t maxLength);
