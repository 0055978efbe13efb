// Transformations of the selected symbols in place: notes to rests, retrograde and
// inversion inside the key.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Selected notes become rests, one per measure part; symbols selected one by one become
// rests merged with the selected rest before them in the same measure.
void TransformeSelectionEnSilences(PartitionHandle score);
// Symbol n split into standard rests that respect the bar lines; the last piece's index.
int32_t DecoupeSymboleEnSilences(PorteeHandle staff, int32_t n);
// Ghost rests merged across multi-measure rests and turned into ordinary rests.
void ConvertitSilencesMesure(PorteeHandle staff);
void ConvertitSilencesMesureSelection(DocumentPartition* doc);  // undo label 30
void ConvertitSilencesMesurePartition(PartitionHandle score);
// Automatic stems and beams again on a staff, on the selected staves (undo label 68), or
// on every notation staff of the document's score.
void RefaitLigaturesPortee(PorteeHandle staff);
void LigatureAutoPorteesSelection(DocumentPartition* doc);
void RefaitLigaturesPartition(DocumentPartition* doc);
// Selected symbols in reverse order, beams and chords kept together (undo label 97).
void RetrogradeSelection(DocumentPartition* doc);
// Asks for the degree shift (alert 211) and mirrors the selected notes inside the key.
void InversionModaleSelection(DocumentPartition* doc);
// The mirror itself for the alert's answer n (2 and more; 1 or less changes nothing).
void AppliqueInversionModale(DocumentPartition* doc, int16_t n);
// Pitch mirrored around tonic T with degree shift k2, as the inversion does.
int32_t InverseHauteurModale(int32_t pitch, int32_t tonique, int32_t classeTonique, int32_t k2);
