// Key signature record.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct PaireExplicite {
  int32_t symbole;
  int16_t cents;
};

struct ArmureRecord {
  uint8_t degres[8];             // C, D, E, F, G, A, B, then an unused byte
  PaireExplicite explicites[7];
  char nom[64];
  uint8_t toniqueDegre;
  int8_t toniqueAlteration;
  int32_t mode;                  // 0 minor, 1 major, 2 microtonal
  int32_t relativeDisplay;
};
#pragma pack(pop)
static_assert(sizeof(ArmureRecord) == 124);

void InitArmure(int16_t numero, int16_t mode, ArmureRecord* armure);

#include "engine/score/PorteeOps.h"

// Concert key of measure m of the score.
void GetArmureConcertMesure(PartitionHandle score, int16_t measure, ArmureRecord* out);

// Key in force at a time on a staff; the default key for a negative time.
void GetArmureAtTemps(PorteeHandle staff, int32_t time, ArmureRecord* out);
