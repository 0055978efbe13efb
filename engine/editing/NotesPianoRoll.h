// Note operations of piano-roll staves: adding with the grid rules, cutting, removing,
// joining and resizing notes, the note commands, the grid subdivision and a position check.
#pragma once

#include <cstdint>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The last duration used by the piano roll (10080 at start), shared by every piano-roll staff.
int32_t DureePianoRoll();
void SetDureePianoRoll(int32_t ticks);

// Adds a copy of rec at time: in grid mode the duration is rounded to whole grid steps and
// the time down to the grid; in free time the note keeps its distance from the grid as an
// offset (snap 1 rounds the time down instead). Index of the new event, negative on failure;
// a rest is not added (-1).
int32_t AjouteEvenementPianoRoll(PorteeHandle staff, const EvenementRecord* rec, int32_t temps, int32_t snap);
// The general insertion of a symbol on a piano-roll staff (option: the snap).
int32_t InsereSymbolePianoRoll(PorteeHandle staff, const EvenementRecord* rec, int32_t temps, int32_t option);
// Note n turned into a rest of its length (deleted when it does not advance time), trailing
// rests removed; false when n is already a rest that advances time.
bool SupprimeSymbolePianoRoll(PorteeHandle staff, int32_t n);
// Cuts note n in two at time t; false when the second part could not be added or t does not
// lie inside the note.
bool CoupeNotePianoRoll(PorteeHandle staff, int32_t n, int32_t t);
// Joins note n with the next (forward) or previous note of the same pitch; with apply false
// only says whether such a note exists.
bool JointNotePianoRoll(PorteeHandle staff, int32_t n, bool forward, bool apply);

// Value of JointureSuivante and JointurePrecedente.
struct ParametreJointure {
  uint8_t selectionSeule;  // the partner must be selected too
  uint8_t applique;        // 0: only look for a partner
};
// Per-symbol callbacks of the selection walk on a selected note: *found is set when a partner
// exists; 1 when they joined or, without apply, found one.
int32_t JointureSuivante(PorteeHandle staff, int32_t n, void* value, uint8_t* found);
int32_t JointurePrecedente(PorteeHandle staff, int32_t n, void* value, uint8_t* found);

// Value of RetailleNoteSelectionnee: the dragged edge and the length ratio.
struct ParametreRetaille {
  uint8_t bordDroit;  // 1: the end moves, 0: the start moves and the end stays
  float ratio;
};
// Per-symbol callback: note n takes its duration times the ratio; *continuer is set to 1.
int32_t RetailleNoteSelectionnee(PorteeHandle staff, int32_t n, void* value, uint8_t* continuer);

// Note commands (codes of string list 1159) on a working record of event n: 1 as written,
// 3-6 pitch by a semitone or an octave (kept within 0..127), 7 the chord dialog (the record's
// pitch becomes -1 so that it is not stored), 9-11 velocity, 13-15 offset, 17-19 played
// length.
void AppliqueCommandeNote(PorteeHandle staff, int32_t n, EvenementRecord* rec, int32_t code);
// The same on event n itself; value points to the int32_t code (a per-symbol callback). 1.
int32_t AppliqueCommandeNoteSelection(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);

// The knob of subdivisions at the bar under the score point; true when a new subdivision was set.
bool ClicGrillePianoRoll(DocumentPartition* doc, PorteeHandle staff, PointPartition p);
// Prints a line for every event whose shown start or end lies a grid step or more from its
// written one.
void CheckPosNotesPianoRoll(PorteeHandle staff);
