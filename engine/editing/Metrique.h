// Time signatures of measures: changing them over the measures that share them,
// and the 128-bit beaming masks.
#pragma once

#include <cstdint>

#include "engine/score/MesureRecord.h"
#include "engine/score/PorteeOps.h"

// 128-bit sets of eight 16-bit words: bit n is bit (n mod 16) of word (n div 16) mod 8.
void SetBit128(int32_t n, int32_t v, uint16_t* set);
int32_t TestBit128(int32_t n, const uint16_t* set);

// Default beaming of a numerator: a group ends after every (numerator / grouping)
// units. Bits from numerator - 1 on (127 on above 128) are left as they are.
void CalculeMasqueGroupement(int32_t numerateur, uint16_t* masque);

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
