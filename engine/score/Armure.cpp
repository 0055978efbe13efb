#include "engine/score/Armure.h"

#include <cstring>

void InitArmure(int16_t, int16_t mode, ArmureRecord* armure) {
  if (armure == nullptr) return;
  std::memset(armure->degres, 0, 7);
  armure->toniqueDegre = mode == 1 ? 0 : 5;
  armure->toniqueAlteration = 2;
  armure->mode = mode;
  armure->relativeDisplay = 2;
}

void GetArmureConcertMesure(PartitionHandle, int16_t, ArmureRecord* out) {
  if (out == nullptr) return;
  std::memset(out, 0, sizeof *out);
  InitArmure(0, 1, out);
}

void GetArmureAtTemps(PorteeHandle, int32_t, ArmureRecord* out) {
  if (out == nullptr) return;
  std::memset(out, 0, sizeof *out);
  InitArmure(0, 1, out);
}
