// Time signatures of measures: a plain signature block, and changing them over the measures
// that share them.
#pragma once

#include <cstdint>

#include "engine/score/MesureRecord.h"
#include "engine/score/PorteeOps.h"

// The block of a plain signature: shown as given, beamed tuplets, default beaming.
void ConstruitSignature(int32_t numerateur, int32_t denominateur, SignatureMesure* out);

// Sets measure n's signature and spreads it to the following measures that shared
// the old one and do not show their own. A block whose actual numerator or
// denominator is not positive, or a measure past the table's limit, is refused.
void ChangeSignatureMesure(PartitionHandle score, int16_t n, const SignatureMesure* signature,
                           uint8_t affiche, bool recalcul);
void SetSignatureMesure(PartitionHandle score, int16_t n, int32_t numerateur,
                        int32_t denominateur);
void SetSignaturePartition(PartitionHandle score, int32_t numerateur, int32_t denominateur);
void AppliqueSignaturePartition(PartitionHandle score, const SignatureMesure* signature);
// Times, grid subdivisions of drum and piano-roll staves and measure rests after a
// change; message 29 when a subdivision changed and `message` is set. Returns 1.
int32_t RecalculeApresChangementSignature(PartitionHandle score, int16_t n,
                                          const SignatureMesure* signature, bool message);
