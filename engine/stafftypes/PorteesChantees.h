// Sung staves, and runs of linked events (chords and beamed groups).
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// True when the staff can be sung and has voice parameters afterwards.
bool CreeParamVoixPortee(PorteeHandle staff);
// Staves of the current score that carry lyrics (kind 4 and generated staves not counted);
// 1 without a current score.
int16_t NbPorteesAvecParoles(DocumentPartition* doc);
// The n-th (from 0) user-made, non-tempo staff with lyrics; null when there are fewer.
PorteeHandle GetNiemePorteeChantee(DocumentPartition* doc, int16_t n);
// Widens [first, end) to whole linked groups.
void ElargitPlageAuxGroupes(PorteeHandle staff, int32_t* first, int32_t* end);
// Re-beams every run of changed events of the staff.
void RelieLigaturesPortee(PorteeHandle staff, int32_t option);
// The staff's voices (its chords and beamed groups) brought up to date after an edit: the
// changed runs re-beamed, their stems set too when `stems` is not 0 (not on kinds 9 and 11).
void ActualiseVoixPortee(PorteeHandle staff, int32_t stems);
