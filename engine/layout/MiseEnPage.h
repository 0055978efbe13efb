// Page layout: engraved spacing, staff metrics, pagination, page frames and quiet updates.
#pragma once

#include "engine/score/PorteeOps.h"

bool IsEngraverActif(PartitionHandle score, PorteeHandle staff);
void RecalculeEspacementGraveur(DocumentPartition* doc);
void RecalculeMetriquesPortees(PartitionHandle score);
void CalculePagination(DocumentPartition* doc);
float GetEchelleDocument(DocumentPartition* doc);
float EchelonneMiseEnPage(PartitionHandle score, Handle table, float facteur);
void CalculeCadresPages(DocumentPartition* doc);
void ActualisePageVue(DocumentPartition* doc, int32_t flag);
// The document's page-format record, null when it has none.
const void* GetFormatPageDocument(DocumentPartition* doc);

// Global view-filter flag.
void BeginQuietUpdate();
void EndQuietUpdate();
bool IsQuietUpdate();
