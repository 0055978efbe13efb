// The score record of the native score file: a score's own settings, its staves, bar
// actions, accompaniments, range lists, instrument slots, chord grid, measure table,
// graphic objects and the other per-score blocks.
#pragma once

#include <cstdint>

#include "engine/files/EnregistrementsNatifs.h"
#include "engine/score/PorteeOps.h"

constexpr int16_t kMaxPorteesPartition = 2000;   // staves a score record may hold
constexpr int16_t kMaxAccordsCase = 16;

// A cell of the chord grid (the score's chordGrid block holds chordGridCount of them).
struct CaseGrille {
  uint8_t count;  // 1..16
  PartieAccord chords[kMaxAccordsCase];
};

// Writes one score record; false when a staff record could not be written.
bool WritePartition(PartitionHandle score, bool exportVariant, int16_t audioCoding);
// Reads one score record into the score (a fresh one; doc null outside a document).
// A staff that fails ends the record early with true and raises the damaged-load flag.
bool ReadPartition(DocumentPartition* doc, PartitionHandle score, bool staffGraphics);
// The accompaniment records of a list ('Acc ' block of count records); null for none.
Handle LitListeAccompagnements(PartitionHandle score, int16_t* count);
void EcritAccompagnements(PartitionHandle score);

// The staff file ("Staf") of the document's current score, written into the current
// stream from a copy of the score: the open document is left as it is.
bool EcritFichierPortees(DocumentPartition* doc);
