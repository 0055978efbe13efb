// The mark palettes "Doigte" (6013), "Mark2" (6014) and "Mark3" (6015): each holds one mark
// record (symbol, placement, stem rule) that the next notes carry. Item 2 cycles the
// placement, item 3 the stem rule, items 4 and up are the palette's symbols.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct MarqueRecord;

void InstallePalettesMarques();
void InstallePaletteMicrotonal();
// True when a symbol is chosen; the record copied out with its defaults resolved (placement
// 16 and stem rule 2 become the symbol's own).
bool GetMarqueDoigte(MarqueRecord* out);
bool GetMarqueMark2(MarqueRecord* out);
bool GetMarqueMark3(MarqueRecord* out);
// The whole record taken in (the style presets).
void SetMarqueDoigte(const MarqueRecord& mark);
void SetMarqueMark2(const MarqueRecord& mark);
void SetMarqueMark3(const MarqueRecord& mark);
// No symbol, the default placement (16) and stem rule (2).
void ResetMarqueDoigte();
void ResetMarqueMark2();
void ResetMarqueMark3();
// The fingering palette's symbol from a key: none when not in its table.
void SetSymboleDoigte(int16_t symbol);
// The symbol table (ending with 255) of 6013, 6014 or 6015; null for other ids.
const int16_t* GetTableMarques(int16_t paletteId);
// Button item of that palette into any rectangle at the zoom (percent).
void DessineItemMarques(int16_t paletteId, int16_t item, const Rect* r, int16_t zoom);
void DessineItemDoigte(int16_t item, const Rect* r, int16_t zoom);
void DessineItemMicrotonal(int16_t item, const Rect* r, int16_t zoom);
// With the palette's placement left to the preferences (16), a mark whose symbol is in the
// palette's table takes its preferred offsets: true; else false, the mark unchanged.
bool EstMarqueDoigte(MarqueRecord* mark);
bool EstMarqueMicrotonal(MarqueRecord* mark);
// The microtonal palette's placement, its button redrawn.
void SetOrigineMicrotonal(uint8_t placement);
// The microtonal palette (6034): its mark, its display mode (0 to 5, the ListePalettes
// effect number) choosing the symbol table, and its sharp, natural and flat buttons.
bool GetMarqueMicrotonal(MarqueRecord* out);
void SetMarqueMicrotonal(const MarqueRecord& mark);
void ResetMarqueMicrotonal();
const int16_t* GetTableMicrotonal();
// The display-mode button: six discs, mode's red (-1: the current mode).
void DessineModesMicrotonal(const Rect* r, int16_t mode);
// Placement 16 becomes the symbol's default placement, stem rule 2 its default rule.
void ResoutDefautsMarque(MarqueRecord* mark);
