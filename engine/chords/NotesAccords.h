// The pitches that a chord value and a chord diagram sound.
#pragma once

#include <cstdint>

struct PartieAccord;
struct AccordRecord;

// Neck number of the piano: its diagrams sound their chord value.
constexpr int32_t kMancheClavier = 4000;

// Root, third, fifth, seventh and ninth in that order, -1 for an absent tone (or for all
// five without a chord); with `inversion` the chord's inversion applied.
void CalcNotesDefAccord(const PartieAccord* chord, int16_t out[5], bool inversion);
// The chord's pitches with its inversion, ascending, ended by -1 (at most 5 and the end).
void CalcNotesAccord(const PartieAccord* chord, int16_t out[6]);

// Note names: letters (C to B) or Latin syllables (do to si) as the setting NoteAmericaine
// chooses, from string list 1021 or 1020; refilled at start-up and when the setting or the
// language changes.
void RemplitNomsNotes();
// The current name of letter 0..6 (C..B), at most 3 characters; empty for another letter.
void GetNomNoteDiatonique(char* text, int16_t letter);
// The name of a pitch with a spelling kind (0 natural, 1 sharp, 2 default, 3 flat, 4 double
// sharp, 5 double flat; low three bits): "Max" for 127, the number for 11 or less; the octave
// figure left out when it equals octaveToOmit or that is below -2. text holds 9 bytes.
void NomDeNote(int16_t pitch, int16_t kind, int16_t octaveToOmit, char* text);
// The same in UTF-8 (text holds 17 bytes).
void NomDeNoteUTF8(int16_t pitch, int16_t kind, int16_t octaveToOmit, char* text);
// Letter names whatever the setting; the octave left out only below pitch 12.
void NomDeNoteAmericain(int16_t pitch, int16_t kind, char* text);
// The letter a name would use; the accidental kind and the octave out (each optional).
int16_t EpelleNote(int16_t pitch, int16_t kind, uint8_t* accidental, int16_t* octave);
// The pitch 0..127 of a note name in either system, a number or "Max"; -1 otherwise. The
// accidental kind read (2 none) and the characters read out, each optional.
int16_t ParseNomDeNote(const char* text, uint8_t* accidental = nullptr, int16_t* length = nullptr);
int16_t ParseNomDeNoteAmericain(const char* text);
// The letter of the note name at the cursor, which moves past it; -1 (cursor kept) when none.
int16_t LitLettreNote(const char** cursor);
// A chord text's root: letter (255 none) and accidental (1 "#", 3 "b" or "B", else 2); 1, or 0
// without a letter.
int16_t LitRacineAccord(const char* text, uint8_t* letter, uint8_t* accidental);

// The pitches a pitch-set text names ("D", "D-F", "D4-F4", "-D3", "D4-", items separated by
// commas): flags[p] is 1 for each pitch named. A token without an octave names a pitch class
// in every octave. False when a token is not a note name (the flags then undefined).
bool ParseEnsembleHauteurs(const char* text, uint8_t flags[128]);
