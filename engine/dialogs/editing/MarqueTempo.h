// The tempo mark dialog (1110): text, beat unit, tempo, display options and the progressive
// change with its curve preview and preset shapes.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct NuanceRecord;

// Edits the mark; true on OK (the mark is unchanged otherwise). withChange shows the
// progressive change; fitExtent makes the mark's extent follow its text afterwards.
bool DialogueMarqueTempo(PartitionHandle score, NuanceRecord* mark, uint8_t withChange, uint8_t fitExtent);
// The mark's end position and end tick from its text width (the staff holding it, or the
// score's first staff for a template record).
void AjusteEtendueMarque(PartitionHandle score, NuanceRecord* mark);

// Position in the unit table of the first value not above the unit; -1 when none.
int16_t PositionUniteTempo(int32_t unit);
// The unit at a table position (0..13); 0 outside the table.
int32_t UniteTempoPosition(int16_t position);

// A change curve in the item: the start, the two control values (0..100) and the end;
// labels adds the start and end tempos and the handles.
void DessineCourbeTempo(DialogPtr dialog, int16_t item, int16_t first, int16_t second, uint8_t labels,
                        uint8_t slowing);
// Item callbacks: the presets (22..27), the current curve (21) and the unit (4).
void DessinePresetCourbe(DialogPtr dialog, int16_t item);
void DessineCourbeCourante(DialogPtr dialog, int16_t item);
void DessineUniteMetronome(DialogPtr dialog, int16_t item);
