// Staff list of a score.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// The new staff is already last in the score's list; null means it could not be created or refused
// its kind.
PorteeHandle CreePortee(PartitionHandle score, int32_t kind);
int16_t InserePortee(PartitionHandle score, PorteeHandle staff, int16_t index);
int16_t DeplacePortee(PartitionHandle score, PorteeHandle staff, int16_t newIndex);
// Removal also frees the staff record, so handles to it must not be used afterwards.
int16_t SupprimePortee(PartitionHandle score, int16_t index, int16_t wholeGroup);
void SupprimeToutesPortees(PartitionHandle score);
void RenumerotePortees(PartitionHandle score);
PorteeHandle CreePorteeAvecClef(PartitionHandle score, int32_t kind, int16_t clefKind,
                                bool recompute);
// Unlike AjoutePorteeVisible, leaves the staff not shown.
PorteeHandle AjoutePorteeAvecClef(PartitionHandle score, int32_t kind, int16_t clefKind);
PorteeHandle AjoutePorteeVisible(PartitionHandle score, int32_t kind, int16_t clefKind);
void ActualiseApresAjoutPortee(PartitionHandle score);
void RecalculePortees(PartitionHandle score);
