// Transformations of the selected symbols in place: notes to rests, ghost rests,
// retrograde and inversion inside the key.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Selected notes become rests, one per measure part.
void TransformeSelectionEnSilences(PartitionHandle score);
// Ghost rests resized to their measures; `index` (may be null) receives -1, the last
// changed ghost rest or the count when the staff's end was completed.
void AjusteSilencesMesure(PorteeHandle staff, int32_t* index);
// Selected symbols in reverse order, beams and chords kept together (undo label 97).
void RetrogradeSelection(DocumentPartition* doc);
// Asks for the degree shift (alert 211) and mirrors the selected notes inside the key.
void InversionModaleSelection(DocumentPartition* doc);
// The mirror itself for the alert's answer n (2 and more; 1 or less changes nothing).
void AppliqueInversionModale(DocumentPartition* doc, int16_t n);
// Pitch mirrored around tonic T with degree shift k2, as the inversion does.
int32_t InverseHauteurModale(int32_t pitch, int32_t tonique, int32_t classeTonique, int32_t k2);
