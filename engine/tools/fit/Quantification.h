// Rhythm quantization: played notes (any start, any length) turned into written values on a
// grid, with chord groups, triplets, grace notes, staccato and tenuto marks, and bar lines
// respected; and the commands around it: the analysis records of a staff, the writing back,
// the time map from written to played time and the split of spread chords.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeOps.h"

struct ReglagesQuantification;

// One played note. The event copy's `duration` is the played length and its `cachedStart` the
// played start (absolute ticks).
struct NoteAQuantifier {
  EvenementRecord evenement;
  ObjetPortee* objet;        // detached copy of the note's object, or null
  int32_t principale;        // a grace note: the Numero of its main note; else 0
  int32_t debutQuantifie;    // written start, -1 not placed
  int32_t dureeQuantifiee;   // written length
  int32_t groupe;            // chord group, from 1
  int32_t numero;            // position before sorting, from 1
};

// The settings dialog: true when confirmed (the stored block and the preference files changed).
bool DialogueQuantification();

// The engine's settings (copied whole); 1.
int32_t SetReglagesQuantification(const ReglagesQuantification* r);
const ReglagesQuantification* GetReglagesMoteurQuantification();
// The stored settings made current (the defaults first when never set); 1.
int32_t AppliqueReglagesQuantification();

// The written length nearest to d among plain, dotted and long values.
int32_t ArrondiDuree(int32_t d, int32_t limit, bool fine);
// 1 when the chord group of record `index` could be placed at `start`.
int32_t PlaceGroupe(NoteAQuantifier* records, int32_t index, int32_t count, int32_t start);
void AjusteDureeQuantif(NoteAQuantifier* records, int32_t index, int32_t value);
// The engine over an array (its order changes); the score gives measures and tempo.
void QuantifieNotes(PartitionHandle score, NoteAQuantifier* records, int32_t count, bool percussion);
int32_t QuantifieSiNotes(PartitionHandle score, NoteAQuantifier* records, int32_t count, bool percussion);
int32_t QuantifieNotesSimple(PartitionHandle score, NoteAQuantifier* records, int32_t count);

// Grace notes and marks the engine attached to the records' objects.
int32_t NbAppogiaturesObjet(const ObjetPortee* o);

// Analysis records of a staff.
void PrepareNoteQuantif(PorteeHandle staff, int32_t n, NoteAQuantifier* record);
// Appends a copy (the array is made on first use); false when it could not grow.
bool AjouteNoteQuantif(const NoteAQuantifier* record, NoteAQuantifier** array, int32_t* count);
void LibereNotesQuantif(NoteAQuantifier** array, int32_t* count);
void EcritNotesQuantifiees(NoteAQuantifier* records, int32_t count, PorteeHandle staff, int32_t base);
void QuantifiePortee(PartitionHandle score, PorteeHandle staff);

// Time map of a staff: pairs {played, written}, built after a quantization.
void ConstruitCarteTemps(PorteeHandle staff, const NoteAQuantifier* records, int32_t count);
int32_t ConvertitTempsQuantifie(PorteeHandle staff, int32_t tick);
int32_t NbPairesCarteTemps(PorteeHandle staff);
void LibereCarteTempsPortee(PorteeHandle staff);
void LibereCartesTempsPartition(PartitionHandle score);

// Splits the chords whose notes start at different offsets into successive sub-chords.
void EclateAccordsArpeges(PorteeHandle staff);
