// Key and clef changes carried over the measures that follow, the notes that
// follow a key change, and keys built from their tonic.
#pragma once

#include <cstdint>
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeOps.h"

// Sets the clef and key of the staff from measure m on, up to the next drawn
// change (null key or clef: unchanged).
void ChangeReglagesPorteeMesure(PartitionHandle score, PorteeHandle staff, int16_t m, const ArmureRecord* key,
                                const ClefRecord* clef, int32_t flags, int32_t parameter, int16_t objectSlot);
// Adapts the staff's notes to a key or clef change at m; 0.
int16_t TransposeChangementArmure(PartitionHandle score, PorteeHandle staff, int16_t m,
                               const ClefRecord* clef, const ArmureRecord* key,
                               int16_t kind);
// The same for one staff, or every kind-0 staff when none is given; 1.
int16_t TransposeArmurePortees(PartitionHandle score, PorteeHandle staff, const ArmureRecord* key,
                               const ClefRecord* clef, int16_t kind, int16_t m);
// Removes the clef and key changes inside the selected measures.
void RappliqueReglagesSelection(PartitionHandle score);
// Degree kinds of a key from its tonic, tonic sign and mode.
void CalculeArmureDeTonique(ArmureRecord* key);
// Together: the pitch an event takes when its key changes from the old key to the new.
void TransposeNoteAvantArmure(EvenementRecord* ev, const ArmureRecord* oldKey,
                              const ClefRecord* oldClef);
void TransposeNoteApresArmure(EvenementRecord* ev, const ArmureRecord* newKey);
