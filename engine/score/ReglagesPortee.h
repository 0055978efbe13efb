// Per-measure staff settings.
#pragma once

#include <cstdint>
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeOps.h"

enum : int32_t {
  ReglageClef = 1,
  ReglageArmure = 2,
  ReglageSignature = 4,
};

#pragma pack(push, 1)
struct PorteeDescription {
  int16_t measure;
  ArmureRecord key;
  ClefRecord clef;
  int32_t flags;
  int16_t option;
  int32_t parameter;
  int16_t lyricPasses[256];
  int16_t objectSlot;            // -1 none
};
#pragma pack(pop)
static_assert(sizeof(PorteeDescription) == 660);

int16_t SetReglagePorteeMesure(PorteeHandle staff, int16_t measure, const ArmureRecord* key,
                               const ClefRecord* clef, int32_t flags, int32_t parameter,
                               int16_t objectSlot);
Handle DupliqueReglagesPortee(PorteeHandle staff, int16_t keepSlots);
void LibereReglagesPortee(PorteeHandle staff);
