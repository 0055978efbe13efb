// The played score's events expanded on the main thread ahead of the play: the notes each
// event sounds (counted from a time base of 0), its written length, whether a chord goes on
// with the next event, and the event its tie goes on to. The play step strikes what was
// prepared and reads no event, object, key, link or tempo of the score for it.
#pragma once

#include <cstdint>

#include "engine/playback/ExpansionNotes.h"

struct EvenementPrepare {
  int32_t duree = 0;          // the written length
  int32_t suiteLiaison = -1;  // SuiteLiaisonJouee
  int32_t premiere = 0;       // its first note in the staff's list
  int16_t nombre = 0;         // its notes
  bool accord = false;        // the chord goes on with the next event
  bool silence = true;        // a rest, or an event without pitch: nothing struck
};

// Every staff of the score prepared again: at a play's start and when an edit's bracket
// closes, while no play step runs (the outputs stopped or paused).
void PrepareJeu(PartitionHandle score);
// The prepared events let go (the play's stop).
void OublieJeuPrepare();
// The staff's prepared events, -1 when the staff was not prepared (a staff made since, or no
// play started): the callers then read the score themselves.
int32_t NbEvenementsPrepares(PorteeHandle staff);
// Event k of the staff as prepared; null when it was not.
const EvenementPrepare* EvenementPrepareDe(PorteeHandle staff, int32_t k);
// Event k's notes written to the table from its base (the play's own expansion of the event,
// its record's length and the lead span at its time); an event not prepared is expanded from
// the score now.
void FrappeEvenementPrepare(PorteeHandle staff, int32_t k, TableNotesJouees* table);
// The event the tie of event n goes on to, prepared or read from the score.
int32_t SuiteLiaisonPreparee(PorteeHandle staff, int32_t n);
// The written length of event n, prepared or read from the score.
int32_t DureeEvenementPreparee(PorteeHandle staff, int32_t n);

// Called where the score's events are read for the play: counted when inside a play step.
void NoteLecturePartitionPendantPas();
// How many times a play step read the score for its events (an event or a staff not
// prepared, an expansion run inside the step) since the count was last reset; a test hook.
int32_t GetLecturesPartitionPendantPas();
void ResetLecturesPartitionPendantPas();
