// Staff kinds, empty staves and the removal of staves by origin.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

bool SetTypePortee(PorteeHandle staff, int32_t kind);
void RafraichitDockSiActif();
int32_t GetTypePorteeIndex(PartitionHandle score, int16_t n);
bool AuMoinsUnePorteeVisible(PartitionHandle score);
bool EstPorteeVide(PorteeHandle staff);
int32_t GetYLigneHautePortee(PorteeHandle staff);
void SupprimePorteesParOrigine(PartitionHandle score, int32_t origin);
