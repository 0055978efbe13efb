// Fitting a score's layout to what its staves hold: dynamics moved clear of the notes, a staff
// group's base line, lyrics position and height from its symbols, measure widths from the
// shortest notes, and the widest staff name; the dynamics written into the velocities.
//
// Public headers of engine/tools/fit/:
//   AjustementContenu.h FigeNuances.h FinitionMidi.h Quantification.h Swing.h
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Moves the staff's dynamics off the notes they span and off each other, vertically only.
void EcarteNuancesDesNotes(PartitionHandle score, PorteeHandle staff);
// Moves dynamics mark `index` of the staff off the notes it spans and off the staff's lines:
// a mark that overlaps them goes above (its top above the base line) or below, its height kept.
void EcarteNuanceDesNotes(PartitionHandle score, PorteeHandle staff, int32_t index);
// On the first staff of a group of kind 0 or 11: one base line, lyrics position and height for
// the group from the vertical extent of its symbols (and its dynamics and stems when asked).
// A drum staff gets its fixed base line; other kinds and other staves of a group are left.
void AjusteHauteurPorteeAuContenu(PorteeHandle staff, bool withDynamics, bool withStems);
// Each measure's width from its shortest notes: 16000 / length in layout units, between the
// minimum and the maximum; then the lyric lines widen the measures they need.
void AjusteLargeursMesures(PartitionHandle score, int32_t minimum, int32_t maximum);
// The widest shown staff name of the document's current score, in tenths of a millimetre on
// the printed page (0 without a score).
int16_t CalculeLargeurNomsPortees(DocumentPartition* doc);

// The default extent above a staff of its kind, view units.
int32_t GetEspaceHautDefautPortee(PorteeHandle staff);
