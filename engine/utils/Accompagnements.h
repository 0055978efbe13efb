// Accompaniment staves and the staves' output switches.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// The generation of the accompaniment staves, installed by the layer that builds them (the
// accompaniment band's place). Until then nothing is generated, a line's staff keeps its
// events and the switches stay as they are.
struct RappelsAccompagnement {
  // One staff per active line: hidden (origin 2) unless shown, filled with its notes with fill.
  void (*genere)(PartitionHandle score, int16_t shown, int16_t fill);
  // The hidden staff of line n filled again; false when it has none or the fill failed.
  bool (*regenere)(PartitionHandle score, int16_t line);
  // The play exclusions recomputed after a staff's switch changed.
  void (*actualiseSorties)(PartitionHandle score);
  // Asked before each generated staff; false leaves the line without one.
  bool (*disponible)();
};
// Null members keep the default.
void InstalleRappelsAccompagnement(const RappelsAccompagnement& r);
// The shell's answer whether an accompaniment staff may be generated now.
bool AccompagnementGenerable();

// Refills the staff generated for accompaniment entry n; false when it cannot.
bool RemplitPorteeAccordeon(PartitionHandle score, int16_t entry);
// Refreshes the staves' output switches.
void ActualiseSortiesPortees(PartitionHandle score);
// Lines whose generated staff is a generated staff forget it; then every staff of origin 2
// goes.
void SupprimePorteesAccompagnement(PartitionHandle score);

// The user asks to stop a long generation: the stop request (Escape, Command with comma), or a
// mouse press on the transport palette's play button (its pending presses then dropped).
bool GenerationInterrompue();
// The test of the mouse over that button, installed by the shell (null: none).
void SetTestBoutonLectureGeneration(bool (*test)());

// True when an instrument of the score still needs its sound; assigns the pending sounds.
bool InstrumentsASonAttribuer(PartitionHandle score);
void AttribueSonsInstruments(DocumentPartition* doc);
