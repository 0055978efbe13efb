// Page layout and score views: view scale and zoom, pages, the staves of the views (the
// staves groups are in GroupesPortees.h).
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/PorteeQueries.h"
#include "engine/layout/GroupesPortees.h"

void LibereDonneesGraveur(PartitionHandle score);
bool DupliqueListePages(PartitionHandle src, PartitionHandle dst);
void LibereListePages(PartitionHandle score);
void LibereLiensPartitionReconnue(PartitionHandle score);

bool RetirePorteeDesVues(PartitionHandle score, int16_t index);
void SupprimeVuesVides(DocumentPartition* doc);

void SetPorteeAffichee(PorteeHandle staff, int16_t shown);
void RecalculeVueCourante(DocumentPartition* doc, int16_t view);
// A window point (v in the high 16 bits, h in the low) as a score position; false when
// the document has no window.
bool PointToScorePosition(DocumentPartition* doc, int32_t point, Point* out, int16_t flag);
// Content rectangle of the document's window; false when it has none.
bool GetRectContenuDocument(DocumentPartition* doc, Rect* out);
// Places a point in the document's window; false when it cannot.
bool AjustePointFenetre(DocumentPartition* doc, Point* point, Rect* r);
