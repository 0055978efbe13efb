// Page layout: engraved spacing, staff metrics, pagination and page frames (the quiet
// updates are in engine/score/Recalcul.h).
#pragma once

#include "engine/layout/ModesVue.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/Recalcul.h"

bool IsEngraverActif(PartitionHandle score, PorteeHandle staff);
void RecalculeEspacementGraveur(DocumentPartition* doc);
void RecalculeMetriquesPortees(PartitionHandle score);
void CalculePagination(DocumentPartition* doc);
float EchelonneMiseEnPage(PartitionHandle score, Handle table, float facteur);
void CalculeCadresPages(DocumentPartition* doc);
void ActualisePageVue(DocumentPartition* doc, int32_t flag);
// The document's page-format record, null when it has none.
const void* GetFormatPageDocument(DocumentPartition* doc);

