// The metronome and the count-in: a bell on the first beat and clicks on the others, played
// through the score's two hidden metronome staves, each step delayed by the score's lead
// like the music.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// One entry of the schedule (time in ticks from the start of the measure or of the count-in)
// and of the delay queue (time: the step at which it is due). Kind 1 note on, 2 note off,
// 0 nothing; accent 1 the bell, 0 a click.
struct MetronomeClick {
  int32_t time;
  int32_t kind;
  int16_t accent;
};

// The count-in measures still to play (0 ends or cancels the count-in).
void SetProgressCount(int16_t n);
bool IsCountInPending();
// The last count-in's length in milliseconds.
int32_t GetCountInDuration();

// Binds the click and bell staves (either may be null), forgets the last schedule and
// empties the delay queue.
void SetMetronomeStaves(PartitionHandle score, PorteeHandle click, PorteeHandle bell);
// Unbinds the staves, drops the queue and the schedule, switches off.
void ResetMetronome();
// Switches the metronome; switching off silences the sounding clicks.
void SetMetronomeActive(PartitionHandle score, bool on);
bool IsMetronomeActive();
// Applies the score's switch and click mode to the two staves (mode 0 keeps the click silent).
void UpdateMetronomeStaves(PartitionHandle score);
// Mutes one beat (0 to 127); a negative beat makes every beat sound again.
void SetMetronomeBeatMute(int16_t beat);
// What the schedule of a measure is built from: its beat grouping (simple and compound), its
// length, its signature's denominator and beam mask, and the score's metronome mode.
struct MesureMetronome {
  int32_t groupement = 1;
  int32_t groupementCompose = 1;
  int32_t duree = 0;
  int32_t denominateur = 0;
  uint16_t masque[8] = {};
  int16_t mode = 0;
};
void LitMesureMetronome(PartitionHandle score, int16_t measure, MesureMetronome* out);
// Builds the schedule of the measure (or of the count-in) when it changed, and finds the
// entry due at the position; from `donnees` when given (the measure as the main thread read
// it), else from the score.
void PrepareMetronomeMeasure(PartitionHandle score, int16_t measure, int32_t position, bool countIn,
                             const MesureMetronome* donnees = nullptr);
// One sequencer step at the position; false when the position lies beyond the schedule
// (or went back).
bool PlayMetronomeStep(PartitionHandle score, int32_t position, bool wrap);
// Ends the click and the bell on their staves.
void StopMetronomeNotes(PartitionHandle score);

// The schedule last built (for the tests and the diagnostics): its entries and their number.
int16_t GetMetronomeSchedule(const MetronomeClick** entries);
