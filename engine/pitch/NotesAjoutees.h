// Notes added to the selected notes (or to one note) at up to eight intervals, counted in
// scale degrees of the key in force or in semitones.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/PorteeOps.h"

constexpr int kLignesNotesAjoutees = 8;

struct LigneNoteAjoutee {
  uint8_t above;     // 1 above the written note, 0 below
  int16_t interval;  // 0 or less no note, 1 the written note itself, n: n - 1 steps away
};

struct ReglagesNotesAjoutees {
  LigneNoteAjoutee rows[kLignesNotesAjoutees];
  int16_t mode;        // 1 scale degrees, 0 semitones
  int16_t chordType;   // 0 none, -1 rows edited by hand
  int16_t inversion;   // 0 root position, 1 to 4
  uint8_t absolute;    // the chord is built on its own root
};

// The process-wide settings, set to their first values on first use.
ReglagesNotesAjoutees* GetReglagesNotesAjoutees();
void InitReglagesNotesAjoutees();
int16_t GetTypeAccordCourant();
int16_t GetRenversementCourant();
void SetRenversementCourant(int16_t inversion);
// Rows from the chord type and inversion (type 0: the triad of the key's degrees).
void LignesDepuisTypeAccord(ReglagesNotesAjoutees* settings);

// Adds the notes of the rows to every selected note (staff -1) or to note index of staff
// (a staff index); play hears the last chord changed. True when a note was added.
bool AjouteNotesAccord(DocumentPartition* doc, int16_t mode, int16_t staff, int32_t index, bool play);
// The current settings applied to one note (the chord tool).
bool AjouteNotesAccordOutil(DocumentPartition* doc, int16_t staff, int32_t index, bool play);
// The chord type and inversion set, the rows filled from them and applied; false (nothing
// done) for a type outside the table.
bool AjouteNotesTypeAccord(int16_t type, int16_t inversion, DocumentPartition* doc, int16_t staff, int32_t index,
                           bool play);
// The label of a chord type (root: the written note, -1 none).
void NomTypeAccord(int16_t root, int16_t type, char* out, size_t size);
// A popup of the chord types labelled on root (-1 none), current ticked; withNone adds an
// "other" entry (which returns the number of types), withInversions the inversions (chosen:
// stored, the rows filled again, -1 returned). The chosen type, or -1.
int16_t MenuTypeAccord(int16_t root, int16_t current, bool withNone, bool withInversions);
// Dialog 1159: the rows, their mode, the chord type, inversion and absolute root, then the
// notes added on OK (staff -1: the selection). True when closed with OK and notes were added.
bool DialogueChoixAccord(DocumentPartition* doc, int16_t staff, int32_t index, bool play);

// Reduces the chord of note index to one note (kept when in the chord, else the last note),
// which takes the chord's lowest pitch; the others are marked deleted.
void ReduitAccordUneNote(PorteeHandle staff, int32_t index, int32_t kept);
