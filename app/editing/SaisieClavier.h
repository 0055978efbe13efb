// Keys and MIDI notes looked up in the keyboard-shortcut table and handed to the editing
// commands; the MIDI input of note entry and the idle task that completes typed chords.
#pragma once

#include <cstdint>

struct DocumentPartition;
struct PiloteEntree;

// Modifier bits a shortcut entry may ask for: Command, Shift, Option, Control.
constexpr uint16_t kModifiersRaccourci = 0x1B00;

// The entry whose key and modifiers are the key's, else (with fallback) the first entry of
// that key without modifiers; -1 when none.
int16_t ChercheRaccourciTouche(int16_t keyCode, int16_t modifiers, bool fallback);
// The first entry with that MIDI note, -1 when none.
int16_t ChercheRaccourciMidi(int16_t note);
// keyMessage: key code in the high byte, character in the low one; modifiers masked with
// kModifiersRaccourci. True when an entry was found and run (or Escape stopped recording).
bool TraiteToucheRaccourci(DocumentPartition* doc, uint16_t keyMessage, uint16_t modifiers, bool autoRepeat,
                           uint32_t when = 0);
// Gives the table's keys to the menu items of their commands that have no key equivalent of
// their own; the marks it set before for bindings gone or changed are taken away.
void AfficheRaccourcisMenus();
// Every idle turn: the notes of the MIDI input, then the cursor advance after a typed chord.
void TacheSaisieClavier();

// The MIDI input of note entry, opened silently on the shared recording-input driver.
void OuvreEntreeMidiSaisie();
void FermeEntreeMidiSaisie();
// Closes and opens it again; true when open.
bool ReinitModeClavierSaisie();
void ReinitialiseEntreeMidiSaisie();
PiloteEntree* GetEntreeMidiSaisie();
// True while the key of the key code in the high byte of keyMessage is down.
bool IsToucheToujoursEnfoncee(uint16_t keyMessage);
// Note entry goes to the MIDI recording in place of the score.
bool IsSaisieDetournee();

void ResetSaisieClavier();
