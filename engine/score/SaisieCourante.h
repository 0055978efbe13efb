// The note-input state: what the palettes have chosen for the next notes (duration,
// tuplet, note style, tablature input) and the options that steer input. The palettes
// write it; the model's edits read it.
#pragma once

#include <cstdint>

// The 10-byte tuplet description the palettes keep: byte 0 packs the ratio (low nibble the
// notes shown, high nibble the normal notes in whose time they play), byte 1 the display
// flags, then the display values (the layout of the tuplet dialog's fields).
#pragma pack(push, 1)
struct TupletRecord {
  uint8_t ratio;
  uint8_t affichage;
  uint8_t valeurs[8];
};
#pragma pack(pop)
static_assert(sizeof(TupletRecord) == 10);
// Three in the time of two, the display of the duration palette (valeur 2 the given size).
TupletRecord TupletRecordInitial(uint8_t taille);

// The chosen note value in ticks, without dots or tuplet (a quarter, 40320, at start; 0
// none). Setting it changes nothing else.
int32_t GetDureeBrute();
void SetDureeBrute(int32_t ticks);
// The duration of the next note: the note value scaled by the tuplet in force, then dotted
// by the dot code in force (each taken from the rest palette while a rest is chosen).
int32_t GetDureeCourante();
// The dot code in force: the rest palette's while a rest is chosen, else the duration
// palette's.
int32_t GetCodePointeCourant();
// The duration palette's dots: 0, 1 or 2 (anything else is 0).
int32_t GetTypePointeDuree();
void SetTypePointeDuree(int32_t n);
// The tuplet in force: the rest palette's while a rest is chosen, else the duration
// palette's; true with the record copied while that switch is on.
bool GetRatioNoteCourant(TupletRecord* out);
// The duration palette's record: copied, and true, while its switch is on.
bool GetRatioDuree(TupletRecord* out);
// The duration palette's record whether the switch is on or off.
void CopieRatioDuree(TupletRecord* out);
// Stores the record and turns the switch on.
void SetRatioDuree(const TupletRecord& record);
bool IsTupletDureeActif();
void SetTupletDureeActif(bool on);
// The rest palette's choice: a rest is chosen (its length is the note value).
bool IsSilenceChoisiSaisie();
void SetSilenceChoisiSaisie(bool chosen);
int32_t GetTypePointeSilence();
void SetTypePointeSilence(int32_t n);
bool GetRatioSilence(TupletRecord* out);
void CopieRatioSilence(TupletRecord* out);
void SetRatioSilence(const TupletRecord& record);
bool IsTupletSilenceActif();
void SetTupletSilenceActif(bool on);
// The duration palette's grace-note mode: 0 none, 1 a grace note before the note, 2 one
// after it; a mode other than 0 clears the note value.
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

// Tablature input: the fret box (a negative value is 0) and the string value.
void SetPosCaseTablature(int16_t value);
void SetCordeCaseTablature(int16_t value);
int16_t GetPosCaseTablature();
int16_t GetPosCordeTablature();
// Harmonica input: the breath (blow, at start) and the bend level 0 to 7 (7 over-notes).
bool GetSoufflePaletteTab();
void SetSoufflePaletteTab(bool blow);
int16_t GetBendPaletteTab();
void SetBendPaletteTab(int16_t level);
