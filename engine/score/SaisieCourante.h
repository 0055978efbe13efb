// Note-input state: what the palettes have chosen for the next notes. The palettes write
// it; the model's edits read it.
#pragma once

#include <cstdint>

// Current duration (ticks, 40320 by default) and tuplet code (0 none).
int32_t GetDureeCourante();
int32_t GetCodeRatioCourant();
void SetDureeCourante(int32_t ticks);
void SetCodeRatioCourant(int32_t code);
// Copies the current 10-byte tuplet description.
void InitTupletCourant(uint8_t* description);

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
