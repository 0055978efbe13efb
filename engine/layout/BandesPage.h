// The bands above the systems of the page view (ruler, chord grid, rhythm and accompaniment
// matrices): the measure under a point in a band, the matrices' offsets and the edit icons
// left of each system. Points are packed window points (h high, v low); lengths screen units.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// The measure whose strip (its tag band's rows moved down by offset, 16 more without the
// ruler, height rows high) holds the point; runs of hidden measures answer their last one.
// Outputs may be null: band gets the strip across the system, bar the strip over the bar.
bool TrouveMesureBande(DocumentPartition* doc, int32_t point, int32_t offset, int32_t height, int32_t* measure,
                       Rect* band, Rect* bar);
// The ruler's band; without the ruler, the tag rows above the system while the edit icons show.
bool TrouveMesureBandeRegle(DocumentPartition* doc, int32_t point, int32_t* measure);
bool TrouveMesureBandeGrille(DocumentPartition* doc, int32_t point, int32_t* measure, Rect* band, Rect* bar);
// which 1 the rhythm band, 0 the accompaniment band.
bool TrouveMesureBandeMatrice(DocumentPartition* doc, int32_t point, int32_t which, int32_t* measure, Rect* band,
                              Rect* bar);
// The top of the rhythm band (which 1) or accompaniment band (0) below the system's top.
int32_t DecalageBandeMatrice(DocumentPartition* doc, int32_t which);

bool PointDansIconeRegle(DocumentPartition* doc, int32_t point);
bool PointDansIconeGrille(DocumentPartition* doc, int32_t point);
bool PointDansIconeRythmes(DocumentPartition* doc, int32_t point);
bool PointDansPoigneeRythmes(DocumentPartition* doc, int32_t point);
bool PointDansIconeAccompagnements(DocumentPartition* doc, int32_t point);
bool PointDansPoigneeAccompagnements(DocumentPartition* doc, int32_t point);
