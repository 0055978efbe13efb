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

void SetPorteeAffichee(PorteeHandle staff, int16_t shown);
// SetPorteeAffichee on every staff of the staff's multi-staff group.
void SetGroupePorteesAffiche(PorteeHandle staff, int16_t shown);
// A packed window point (h in the high 16 bits, v in the low) as a score position (v the
// score y, h the score x, clamped to 16 bits); `flag` takes the lower line between two in the
// page modes. False without a score or off every page system.
bool PointToScorePosition(DocumentPartition* doc, int32_t point, Point* out, int16_t flag);
// The score area of the document's window; false without a document.
bool GetRectContenuDocument(DocumentPartition* doc, Rect* out);
// A score point (v the score y, h the score x) to its window point in place; false when no
// staff or page line shows it.
bool AjustePointFenetre(DocumentPartition* doc, Point* point, Rect* r);
