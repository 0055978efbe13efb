// The note-input state: what the palettes have chosen for the next notes (duration,
// tuplet, note style, tablature input) and the options that steer input. The palettes
// write it; the model's edits read it.
#pragma once

#include <cstdint>

// The current duration in ticks (a quarter note, 40320, at start).
int32_t GetDureeCourante();
void SetDureeCourante(int32_t ticks);
// The current dot code: 0, 1 or 2 dots requested (0 at start).
int32_t GetCodeRatioCourant();
void SetCodeRatioCourant(int32_t code);
// The tuplet requested by the duration palette: true with its ratio byte (low nibble the
// notes shown, high nibble the normal notes in whose time they play) and display flags
// while the tuplet switch is on (off at start). Setting a ratio turns the switch on.
bool GetRatioNoteCourant(uint8_t* ratio, uint8_t* affichage);
void SetRatioDuree(uint8_t ratio, uint8_t affichage);
void SetTupletDureeActif(bool on);
// The tuplet ratio and display flags, whether the switch is on or off.
void CopieRatioDuree(uint8_t* ratio, uint8_t* affichage);
// The duration palette's grace-note mode: 0 none, 1 a grace note before the note, 2 one
// after it; a mode other than 0 clears the current duration.
int16_t GetModeNoteGrace();
void SetModeNoteGrace(int16_t mode);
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
// The insertion mode byte of event insertion (0 at start); held at 0 while a click on a
// piano-roll staff runs.
extern uint8_t ModeInsertion;

// Tablature input: the fret box and the string value.
void SetPosCaseTablature(int16_t value);
void SetCordeCaseTablature(int16_t value);
int16_t GetPosCaseTablature();
int16_t GetCordeCaseTablature();
