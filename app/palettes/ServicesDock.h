// What the Dock asks of the other subsystems: palette help, the preferences page, the number
// entry over a cell, the note size, the metronome and tuplet settings and the search window.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/windows/IxelWindows.h"

struct DocumentPartition;

// The help text of a palette item into out ("" when none).
void AideItemPalette(int16_t paletteId, int16_t item, char* out, int32_t size);
// Shows the text in the help balloon as it stands.
void AfficheAideBrute(const char* text);
// Opens the preferences dialog at its page of that name.
void OuvrePreferencesPage(const char* page);
// A number typed in a small field over r, starting from value; value when cancelled.
int32_t SaisitNombreDansRect(const Rect* r, int32_t value, int32_t minimum, int32_t maximum);
int16_t GetTailleNotes();
void SetTailleNotes(int16_t size);
void OuvreReglagesMetronome(DocumentPartition* doc);
void OuvreReglagesNolet();
bool EstFenetreRecherche(WindowPtr window);

// The jukebox's keyboard lit, released and cleared with the notes of an instrument (its
// channel for the keyboard's filter); from any thread: queued for the main thread.
void NoteOnClavierJukebox(int16_t instrument, int16_t pitch, int16_t velocity);
void NoteOffClavierJukebox(int16_t instrument, int16_t pitch);
void RazClavierJukebox();
// The same for the keyboard strip of the player that plays (when the jukebox shows none).
void NoteOnClavierLecteur(int16_t instrument, int16_t channel, int16_t pitch, int16_t velocity);
void NoteOffClavierLecteur(int16_t instrument, int16_t channel, int16_t pitch);
// The notes a play strikes, for the keyboard palette (and, through it, the jukebox's keyboard);
// from any thread: queued for the main thread.
void NoteOnClavierJoue(int16_t instrument, int16_t channel, int16_t pitch, int16_t velocity);
void NoteOffClavierJoue(int16_t instrument, int16_t channel, int16_t pitch);
void RelacheClavierJoue(int16_t instrument);
// On the main thread: the queued notes lit on their keyboards; the number taken.
int32_t AppliqueTouchesJouees();
// The MIDI input path as the keyboard palette feeds it; safe from the playback timer task. The
// calls are counted and the last one kept.
struct AppelsEntreeNotes {
  int32_t evenementsMidi;
  uint8_t dernierStatut, derniereDonnee1, derniereDonnee2;
  int16_t derniereSource;
};
void TraiteEvenementMidiEntrant(uint8_t status, uint8_t data1, uint8_t data2, int16_t source);
AppelsEntreeNotes GetAppelsEntreeNotes();
