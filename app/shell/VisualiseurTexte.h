// The program's text viewer: a styled text shown in a window of its own.
#pragma once

#include <cstdint>

#include "toolkit/text/IxelTextEdit.h"

constexpr int16_t kDialogueVisualiseur = 1987;

// Shows the record with the title (the dialog's when empty), no wider than widthLimit; the
// record stays the caller's.
void AfficheTexteVisualiseur(TEHandle te, const char* title, int32_t widthLimit);
