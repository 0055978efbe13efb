// Transformations of the selected symbols in place: notes to rests, retrograde and
// inversion inside the key.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Selected notes become rests, one per measure part.
void TransformeSelectionEnSilences(PartitionHandle score);
// Selected symbols in reverse order, beams and chords kept together (undo label 97).
void RetrogradeSelection(DocumentPartition* doc);
// Asks for the degree shift (alert 211) and mirrors the selected notes inside the key.
void InversionModaleSelection(DocumentPartition* doc);
// The mirror itself for the alert's answer n (2 and more; 1 or less changes nothing).
void AppliqueInversionModale(DocumentPartition* doc, int16_t n);
// Pitch mirrored around tonic T with degree shift k2, as the inversion does.
int32_t InverseHauteurModale(int32_t pitch, int32_t tonique, int32_t classeTonique, int32_t k2);
