// Played lengths from slurs: the selected notes under a slur get one percentage, the
// other selected notes another. The two switches and values last until the program ends.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;

constexpr int16_t kDialogueDureesLiaisons = 1146;

struct ReglagesDureesLiaisons {
  bool changeDansLiaisons;   // notes inside slurs
  int16_t dureeDansLiaisons;  // percent, 110
  bool changeAutres;         // the other notes
  int16_t dureeAutres;       // percent, 40
};

ReglagesDureesLiaisons GetReglagesDureesLiaisons();
void SetReglagesDureesLiaisons(const ReglagesDureesLiaisons& r);

// A typed percentage as stored: below 0 gives 0, above 500 gives 500.
int16_t BornePourcentLiaison(int16_t value);

// Dialog 1146 on the settings; on OK they are stored; true for OK.
bool DialogueDureesLiaisons();
// Sets the played lengths of the score's selected notes by the settings; true when a note
// changed. No dialog, no undo step.
bool AppliqueDureesLiaisonsPartition(PartitionHandle score);
// The command: the dialog, an undo step, the lengths, a redraw.
void AppliqueDureesLiaisons(DocumentPartition* doc);
