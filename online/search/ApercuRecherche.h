// The search's note preview: one hidden one-staff score whose notes are replaced before each
// play, heard through the playback engine (a note entered, the melody, a match's notes).
#pragma once

#include <cstdint>

struct EvenementRecord;

// Makes the score on first use and empties the staff; every instrument takes the sound. True
// when the staff exists.
bool PrepareLecteurApercu(int32_t sound);
void AjouteNoteApercu(int16_t pitch, int32_t ticks, uint8_t velocity);
// Starts the play; the flags are set when it started.
bool JoueApercu(bool noteFlag, bool melodyFlag);
// Stops a playing melody or match and clears both flags.
void StoppeApercu();
// Empties the staff, adds the note at velocity 64 and plays it.
bool JoueNoteApercu(int32_t sound, int16_t pitch, int32_t ticks);
int32_t NbNotesApercu();
// The staff's event n (null past the end), for inspection.
const EvenementRecord* NoteApercu(int32_t n);
bool NoteApercuSonne();
bool MelodieApercuJoue();
// The play has reached its end (or none runs).
bool ApercuFini();
void LibereLecteurApercu();
// A match's sequence: notes at velocity 20 before the first marker, 64 between the markers,
// fading after; plays them (a match already playing is only stopped). True when it played.
bool JoueCorrespondance(const char* sequence, int32_t instrument);
