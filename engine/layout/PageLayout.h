// Page layout and score views: view scale and zoom, pages, the staves of the views (the
// staves groups are in GroupesPortees.h).
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/PorteeQueries.h"
#include "engine/layout/GroupesPortees.h"

void SetViewScale(PartitionHandle score, float scale);
void LibereDonneesGraveur(PartitionHandle score);
bool DupliqueListePages(PartitionHandle src, PartitionHandle dst);
void LibereListePages(PartitionHandle score);
void LibereLiensPartitionReconnue(PartitionHandle score);

bool RetirePorteeDesVues(PartitionHandle score, int16_t index);
void SupprimeVuesVides(DocumentPartition* doc);

void SetPorteeAffichee(PorteeHandle staff, int16_t shown);
// Marks the document's score for recomputation and redraws its window.
void RedessineDocument(DocumentPartition* doc);
void SetZoomFromView(PartitionHandle score);
int32_t GetZoomResolution();
void SetZoomResolution(int32_t resolution);
int32_t DocToScreen(int32_t length);
// View length to document units (72 per inch): 0 for 0, at least 1 in size otherwise.
int32_t ScreenToDoc(int32_t length);
void RecalculeVueCourante(DocumentPartition* doc, int16_t view);
// A window point (v in the high 16 bits, h in the low) as a score position; false when
// the document has no window.
bool PointToScorePosition(DocumentPartition* doc, int32_t point, Point* out, int16_t flag);
// Content rectangle of the document's window; false when it has none.
bool GetRectContenuDocument(DocumentPartition* doc, Rect* out);
// Text font, size (scaled for the zoom) and face of the port (null: the current one).
void SetTextFontSizeFace(void* port, int16_t font, int16_t size, int16_t face);
// Places a point in the document's window; false when it cannot.
bool AjustePointFenetre(DocumentPartition* doc, Point* point, Rect* r);
