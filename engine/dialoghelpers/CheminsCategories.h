// Category codes: a choice in the outline of string list 1078 (up to four levels, '*' per
// level), packed into 32 bits (depth 0 in the most significant byte, each byte the position
// among the siblings, 255 no choice there), decoded into level names, joined into a path
// text, drawn in a dialog item and changed level by level through popups.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

constexpr uint32_t kSansCategorie = 0xFFFFFFFFu;
constexpr size_t kTailleNomCategorie = 255;

// The four level names of the code (each cut to 254 bytes, empty past the path); message 471 in
// the first slot for a code whose first byte is 255. The number of depths examined.
int16_t DecodeCategoryCode(uint32_t code, char path[4][kTailleNomCategorie]);
// The names joined by '>' (no spaces); -1 with an empty text when the first slot is empty, else
// the number of names less one.
int16_t CategoryPathText(uint32_t code, char* out, size_t size);
int16_t CountCategoryStrings();
// The code of string n + 1 of the outline (its position under each level).
uint32_t CountCategoryDepths(int16_t n);
// The path in the item's rectangle: as buttons, one per level and a "+" when the next level
// has entries; else as text with '>' between the names.
void DrawCategoryPath(DialogPtr dialog, int16_t item, const Rect* rect, uint32_t code, bool buttons);
// The depth a click at horizontal offset h from the rectangle's left chooses (the interface
// font at size 9 current): a level's button covers the offsets strictly inside its name's width
// and 52; elsewhere the level after the last one, -1 when all four are filled.
int16_t NiveauCliqueCategorie(uint32_t code, int16_t h);
// The code after choosing popup item `item` at depth d: item 1 no choice, item n the entry n - 2;
// the deeper levels none.
uint32_t ChoixCategorie(uint32_t code, int16_t depth, int16_t item);
// A click at `point` (h in the high 16 bits, local) in the path drawn as buttons: the popup of
// the chosen level's entries; *code changes when one is chosen. True when it changed.
bool ClickCategoryPath(DialogPtr dialog, const Rect* rect, int32_t point, uint32_t* code);
