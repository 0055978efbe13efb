// The note-input state: what the palettes have chosen for the next notes (duration,
// tuplet, note style, tablature input) and the options that steer input. The palettes
// write it; the editing code reads it.
#pragma once

#include <cstdint>

// The current duration in ticks (a quarter note, 40320, at start).
int32_t GetDureeCourante();
void SetDureeCourante(int32_t ticks);
// The current tuplet code (0 none).
int32_t GetCodeRatioCourant();
void SetCodeRatioCourant(int32_t code);
// Copies the current 10-byte tuplet description (3 in the time of 2 at start).
void InitTupletCourant(uint8_t* description);
void SetTupletCourant(const uint8_t* description);

// The current note style (bit 0x80: none chosen; 0 at start).
uint8_t StyleCourantPaletteNotes();
void SetStyleCourantPaletteNotes(uint8_t style);
// Notes are entered as tablature (off at start).
bool OptionPaletteTablature();
void SetOptionPaletteTablature(bool on);
// Editing option 27, switched off while a staff's notes are re-spelt.
extern uint8_t OptionPalette27;

// Tablature input: the fret box and the string value.
void SetPosCaseTablature(int16_t value);
void SetCordeCaseTablature(int16_t value);
int16_t GetPosCaseTablature();
int16_t GetCordeCaseTablature();
