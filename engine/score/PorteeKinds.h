// Staff kinds, empty staves and generated staves.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

bool SetTypePortee(PorteeHandle staff, int32_t kind);
void RafraichitDockSiActif();
int32_t GetTypePorteeIndex(PartitionHandle score, int16_t n);
bool AuMoinsUnePorteeVisible(PartitionHandle score);
bool EstPorteeVide(PorteeHandle staff);
int32_t GetYLigneHautePortee(PorteeHandle staff);
bool PrepareSuppressionPortee(PartitionHandle score, int16_t n, bool ask);
void SupprimePorteesVides(PartitionHandle score, bool keepGroupHeads, bool ask);
bool SupprimePorteesVidesGroupe(PorteeHandle staff, bool testOnly);
void SupprimePorteesParOrigine(PartitionHandle score, int32_t origin);
int32_t SupprimePorteesGenerees(PartitionHandle score);
void RegenerePorteesGenerees(DocumentPartition* doc);
