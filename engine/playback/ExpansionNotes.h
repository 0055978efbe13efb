// The notes one event sounds: its played length and start shift, grace notes, trills,
// single- and two-note tremolos and runs, written as entries of a played-note table.
#pragma once

#include <cstdint>

#include "engine/score/ObjetsPortee.h"
#include "engine/score/Portee.h"

// A played-note table: the staff's own or a caller's. Free places (event -1) below the count
// are taken first, unless the table only appends (a preview's, whose entries may name no
// event); a table of NbNotesJouees entries in use takes no more.
struct TableNotesJouees {
  NoteJouee* notes;  // NbNotesJouees places
  int16_t* nombre;   // places in use
  int32_t base;      // clock tick that offsets count from
  bool ajoutSeul = false;
};

// The staff's own table with the time base.
TableNotesJouees TableNotesPortee(PorteeHandle staff, int32_t base);

// Writes the entries of event `index` (its record `ev`) starting `decalage` ticks after the
// table's base. `lies` expands two-note tremolos (the sequencer); previews pass false.
// The staff may be null (a preview without staff).
void ExpandeEvenement(PorteeHandle staff, TableNotesJouees* table, int16_t index, const EvenementRecord* ev,
                      int32_t decalage, bool lies);

// Entries an expansion wrote from a base of 0 into an empty table written again as it would
// have, from the table's base: the same places (each the first free one, nothing freeing a
// place meanwhile), the same stop when the table is full.
void EcritNotesDecalees(TableNotesJouees* table, const NoteJouee* notes, int32_t nombre);

// The event of the same staff that event n's tie goes on to (a tie between notes of one
// pitch, not a slur): the note sounds on through it, struck once. -1 when none.
int32_t SuiteLiaisonJouee(PorteeHandle staff, int32_t n);
// The `sonne` value of a table entry that has reached its end and sounds on, waiting for the
// continuation of its tie to take it over.
constexpr uint8_t kNoteTenueLiaison = 2;

// Sub-note codes of the entries.
enum : int16_t {
  kCodeNote = 0,
  kCodeAgrement = 1000,
  kCodeTremoloDeuxNotes = 2000,
  kCodeTrille = 3000,
  kCodeTremolo = 4000,
  kCodeGlissandoCouleur = 5000,
  kCodeGlissandoChromatique = 6000,
};

// The play settings an event's object holds, read from its slot record.
inline bool TrilleObjet(const ObjetPortee* o) { return o != nullptr && o->trille != 0; }
inline bool TrilleSurNoteHaute(const ObjetPortee* o) { return o->paramTrille[0] != 0; }
inline int16_t VitesseTrille(const ObjetPortee* o) { return o->paramTrille[1]; }
inline int16_t PourcentageTrille(const ObjetPortee* o) { return o->paramTrille[2]; }
inline int16_t IntervalleTrilleObjet(const ObjetPortee* o) { return o->intervalleTrille; }
inline bool TremoloObjet(const ObjetPortee* o) { return o != nullptr && o->famille51_54 != 0; }
inline int16_t VitesseTremolo(const ObjetPortee* o) { return o->valeur51_54; }
// Runs: the linked note's signed interval is the count, the link kind the run's kind
// (1 chromatic, 3 same key colour), the same-start byte plays the run together.
inline int16_t NombreGlissando(const ObjetPortee* o) { return o->lieIntervalle; }
inline int32_t TypeGlissando(const ObjetPortee* o) { return o->lieTypeLien; }
inline bool GlissandoEnsemble(const ObjetPortee* o) { return o->lieMemeDebut != 0; }
inline int16_t DecalageGlissando(const ObjetPortee* o) { return o->lieValeur; }
// Two-note tremolos: the tremolo byte of the beam link block, its outgoing id, partner staff
// and two beam counts.
inline bool TremoloDeuxNotesObjet(const ObjetPortee* o) {
  return o != nullptr && o->ligature.marque != 0 && o->ligature.lienSortant > 0;
}
