// Clipboard formats of the selected measures: time signatures ('Metr') and
// measure properties ('Fbar'), both big-endian.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// 'Metr': entry count (4), selection length (4), write version (2), then 49 bytes
// per measure: offset from the selection start (4), shown flag (1), signature (44).
void CopieSignaturesPressePapiers(PartitionHandle score);
// Selection start + copied length + 1; 0 when the clipboard holds no 'Metr' data.
int32_t ColleSignatures(PartitionHandle score);

// 'Fbar': entry count (4), version 0x9960 (2), then 14 bytes per measure: left and
// right margins, scale, and the eight measure-property bytes.
void CopiePropMesuresPressePapiers(PartitionHandle score);
void CollePropMesures(PartitionHandle score);

// Scale, margins and properties of the selected measures back to their defaults.
void RetablitPropMesuresSelection(PartitionHandle score);
