// Palette settings: the tablature, editing and note palettes' options and values.
#pragma once

#include <cstdint>

// The tablature palette's option is on.
bool OptionPaletteTablature();
// Palette editing option 27, switched off while a staff's notes are re-spelt.
extern uint8_t OptionPalette27;
// The note palette's current style (bit 0x80: none chosen).
uint8_t StyleCourantPaletteNotes();
// Tablature palette: fret box and string value (the palette refreshes when they change).
void SetPosCaseTablature(int16_t value);
void SetCordeCaseTablature(int16_t value);
int16_t GetPosCaseTablature();
int16_t GetCordeCaseTablature();
