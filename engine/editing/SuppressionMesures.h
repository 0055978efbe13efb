// Removing whole measures.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// What goes with deleted measures: staff-level kinds on each staff taking part, score-level
// kinds once.
enum : int32_t {
  SuppressionEvenements = 0x0001,   // events (audio of audio tracks) and effect curves
  SuppressionTextes = 0x0002,
  SuppressionDiagrammes = 0x0010,
  SuppressionGraphiques = 0x0020,
  SuppressionNuances = 0x0040,
  SuppressionEffets = 0x0080,
  SuppressionActions = 0x0200,      // bar actions
  SuppressionReglages = 0x0800,     // staff settings entries
  SuppressionGrille = 0x1000,       // the score's per-measure records: chord grid cells
  SuppressionPlages0 = 0x2000,      // accompaniment ranges
  SuppressionPlages1 = 0x4000,      // rhythm ranges
  SuppressionTout = 0xFFFF,
};

// Deletes `count` measures from index `first` (cut at the last measure; nothing for a bad
// first or count): on the staves inside the score's selected staff range with `inside`, on
// the others with `outside`, the kinds of `flags`; the local metrics, jump targets and play
// order always follow, the measure table with `table`, and the bar ranges of the document's
// page setups move back. A play-start measure inside the run becomes 0, one after it moves back.
void SupprimeMesures(PartitionHandle score, int16_t first, int16_t count, bool inside, bool outside, int32_t flags,
                     bool table);
