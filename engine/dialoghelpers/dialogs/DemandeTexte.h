// The one-field text dialog (1009).
#pragma once

#include <cstdint>

// Edits the UTF-8 text in place (a buffer of maxLength + 1 bytes; the field holds 254 at
// most), cut at a character boundary; true when confirmed.
bool AskText(const char* prompt, char* text, int32_t maxLength);
