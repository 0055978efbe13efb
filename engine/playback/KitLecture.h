// The services around the play engine: the change bracket of the played score, silencing,
// the staves left out of the play, the transposition and the notes cut and sounded again
// around a change.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct InstrumentRecord;

// The open brackets of the played score; the play start sets 0.
void SetNiveauBlocageMaj(uint16_t niveau);
// The bracket itself (DebutBlocageMaj and FinBlocageMaj reach it for the played score): the
// first opening pauses and silences the outputs, the last closing rebuilds the generated
// staves and the play data and resumes at the position reached. False when the score is not
// the one played.
bool DebutBlocageMajJeu(PartitionHandle score);
bool FinBlocageMajJeu(PartitionHandle score);

// Every staff's sounding notes ended (all notes off, then each note), its table emptied.
void SilencePartition(PartitionHandle score);
// 0 when nothing plays; else the outputs paused and the played score silenced, 1.
int16_t SilencePartitionJouee();
// 0 when nothing plays; else the play moved to its own position (the cursor follows), 1.
int16_t RecaleCurseurJeu();
// The staves a play makes (written-out repeats, split rules, accompaniments, chord lines, the
// metronome) prepared before the outputs open: PrepareLecturePartition.
bool PreparePorteesGenerees(PartitionHandle score);
// An instrument's mixer value and its set byte written while its score may play: the volume,
// the pan or the fade (kind 0, 1 or 2), under the sound lock the play's step holds while it
// reads them.
void EcritMixageInstrument(InstrumentRecord* ins, int16_t kind, int16_t value);
// Sets each staff's left-out flag: user staves the view hides when only shown staves play,
// generated staves whose parent is left out, parents of staves that sound in their place.
void CalculeExclusionsJeu(PartitionHandle score);
// The notes of the played score's tables: each ended (they stay in the tables), and each
// sounding one started again for what is left of it.
void CoupeNotesEnCours();
void RelanceNotesEnCours();
// The play transposition, clamped to -24..24; a change while playing silences every staff.
void SetTranspositionJeu(int32_t demiTons);
// The pitch moved by the offset and the velocity through the instrument's offset and scale;
// a pitch out of the keyboard (read unsigned) or a negative velocity makes it silent (0).
void AppliqueTranspositionVelocite(uint16_t* hauteur, int16_t* velocite, int16_t decalage, int16_t decalageVelocite,
                                   int16_t echelleVelocite);
// A score needs the digital output: its first staff an audio track, or a staff on the
// synthesizer or an audio track further on.
bool BesoinSortieDigit(PartitionHandle score);
// A staff's output levels (0..255) from what its table still sounds at the play position: the
// loudest note's velocity through the instrument, scaled by what is left of it, then by the
// instrument's volume and pan. 0 and 0 for a staff without a valid instrument.
void GetNiveauSortiePortee(PorteeHandle staff, int32_t* gauche, int32_t* droite);
// The same raised to the levels of the staves that sound in its place (origins 4, 5, 6 and 8 of
// this parent); 0 and 0 while a bracket is open or nothing plays.
void GetNiveauSortieGroupe(PartitionHandle score, PorteeHandle staff, int32_t* gauche, int32_t* droite);
// The written time at which the score's play starts, from its play kind: the range's start
// (kind 1), its start measure's (kind 0), else the first measure played (measure 0 in range
// play).
int32_t GetTempsDepartJeu(PartitionHandle score);
// One pass of the sound service: the audio tracks' rings filled under lock 256 (without the
// interface, on the timer thread, only when lock 257 is free at once); with the interface (main
// thread) then the shell's services (delayed palette redraws, the recording drains, the staves'
// display hooks). A call
// while another pass runs, on either thread, returns at once.
void ServiceAudio(bool avecInterface);
// The staves' display hooks of the played score, else of the front document's current score,
// each called with the staff's document window port current; true when one ran.
bool ServiceAffichagePortees(DocumentPartition* devant);
// The outputs are paused (a bracket is open): the sequencer step does nothing.
bool IsSortiesEnPause();
// The sequencer step enters (false while paused: it does nothing) and leaves; the pause
// waits for a step in progress to leave.
bool EntrePasSequenceur();
void SortPasSequenceur();
// The calling thread is inside a play step.
bool EstDansPasSequenceur();
