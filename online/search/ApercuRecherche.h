// The search's note preview: one hidden one-staff score whose notes are replaced before each
// play, heard through the playback engine (a note entered, the melody, a match's notes).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct EvenementRecord;

// Makes the score on first use and empties the staff; every instrument takes the sound. True
// when the staff exists.
bool PrepareLecteurApercu(int32_t sound);
// False for a pitch outside 0..127, a length of 0 or less, or no staff; the score grows to hold
// the notes in whole 4/4 measures.
bool AjouteNoteApercu(int16_t pitch, int32_t ticks, uint8_t velocity);
// Starts the play; the flags are set when it started.
bool JoueApercu(bool noteFlag, bool melodyFlag);
// Stops a playing melody or match and clears both flags.
void StoppeApercu();
// Empties the staff, adds the note at velocity 64 and plays it.
bool JoueNoteApercu(int32_t sound, int16_t pitch, int32_t ticks);
int32_t NbNotesApercu();
// The staff's event n (null past the end), for inspection.
const EvenementRecord* NoteApercu(int32_t n);
// The hidden score (null before the first preparation).
PartitionHandle PartitionApercu();
bool NoteApercuSonne();
bool MelodieApercuJoue();
// The play has reached its end (or none runs).
bool ApercuFini();
void LibereLecteurApercu();
// A match's sequence: notes at velocity 20 before the first marker, 64 between the markers,
// fading after; plays them (a match already playing is only stopped). True when it played.
bool JoueCorrespondance(const char* sequence, int32_t instrument);

// The audio setup's test player under its own names: the preview player prepared with sound 0
// (the handle is null when it cannot be made), its notes, its play and its release.
struct LecteurTest;
LecteurTest* CreeLecteurTest();
bool AjouteNoteLecteurTest(LecteurTest* player, int16_t pitch, int32_t duration, uint8_t velocity);
PartitionHandle PartitionLecteurTest(LecteurTest* player);
bool JoueLecteurTest(LecteurTest* player);
bool LecteurTestFini(LecteurTest* player);
void LibereLecteurTest(LecteurTest* player);
