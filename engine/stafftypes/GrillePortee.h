// Grid of drum and kind-11 staves: each beat is split into a number of equal
// steps (the subdivision), and times snap to those steps.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"
#include "engine/score/SubdivisionGrille.h"

constexpr int16_t kSubdivisionMax = 32;

// Subdivision in force at measure n (a per-measure setting, else the staff's default).
int16_t GetSubdivisionMesure(PorteeHandle staff, int32_t n);
// Grid step in ticks of measure n, or of the measure that holds t; `reste` (may be
// null) receives the remainder of the division.
int32_t GetPasGrilleMesure(PorteeHandle staff, int32_t n, int32_t* reste);
int32_t GetPasGrillePortee(PorteeHandle staff, int32_t t, int32_t* reste);
// t snapped to the grid point at or before t + 2; `ecart` (may be null) receives
// the distance from that point.
int32_t CaleTempsGrillePortee(PorteeHandle staff, int32_t t, int32_t* ecart);
// 1 when every note lies on the grid of s; otherwise the answer to the question.
int32_t VerifieNotesSurGrille(PorteeHandle staff, int16_t s);
// Lowers *s until it fits the time signatures from measure `debut` up to the
// staff's next setting change; 1 when accepted, else the refusal.
int32_t AjusteSubdivisionValide(PorteeHandle staff, int16_t* s, int16_t debut);
// Rebuilds the event lists of the staff's multi-staff group.
void ReinsereEvenementsGroupe(PorteeHandle staff);
