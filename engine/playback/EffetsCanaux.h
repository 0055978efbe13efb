// The effect programs of a score's staves for the synthesizer's channels: each staff's
// instrument settings at the start, then its effect objects in play order.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/synth/Synthe.h"

struct ProgrammesEffetsPartition {
  int32_t nbPortees;
  ProgrammeFxPortee* programmes;  // one per staff slot (empty slots: nb 0)
  int32_t* temps;                     // every program's times, back to back
  ParamFx* reglages;
};
// The programs of every staff of the score (a staff that a live reverb level may reach, through
// its own curves or the score's, is marked so that its fallback unit is made with the table) (null: none); false when memory is short (nothing
// kept). The preview's settings stand for a staff without instrument.
bool PrepareProgrammesEffets(PartitionHandle score, ProgrammesEffetsPartition* out);
void LibereProgrammesEffets(ProgrammesEffetsPartition* p);

// After the curves were evaluated for a step (`CalculeEffets`): every channel's live effect
// values, the staff's else the score's (the master channel: the score's volume and pitch only);
// without a score every value is cleared.
void TransmetValeursEffets(PartitionHandle score);
// Level meters 0..255: with a staff, its channel's (false when it has none, without a table,
// while the mix is suspended or when its instrument is not the internal synthesizer's); without,
// the master bus at the document's volume plus the MIDI estimates of the staves without a channel.
// Left and right start at the third value and the fourth at 0.
bool GetNiveauxSortie(PartitionHandle score, PorteeHandle staff, int32_t* gauche, int32_t* droite, int32_t* troisieme,
                      int32_t* quatrieme);
// The estimated levels of a staff played through MIDI.
void GetNiveauxMidiPortee(PorteeHandle staff, int32_t* gauche, int32_t* droite);
