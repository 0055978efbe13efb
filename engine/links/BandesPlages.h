// Range bands on screen: a list of ranges (accompaniments or rhythms) drawn as a grid of
// rows against the measures above the staves, what lies under a point, the cursor, and
// the mouse actions on ranges, rows and the band's height. Points are packed with the
// horizontal position in the high 16 bits and the vertical one in the low 16 bits.
#pragma once

#include <cstdint>

#include "engine/links/Plages.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The owner's callbacks.
typedef void (*RappelAnnulationPlages)(DocumentPartition* doc, int16_t label);
typedef int16_t (*RappelEditionPlage)(PartitionHandle score, Handle list);
typedef int16_t (*RappelPopupPlage)(PartitionHandle score, int32_t point, int32_t range);
typedef void (*RappelCellulePlage)(PartitionHandle score, int16_t key, int16_t measure, const Rect* cell);

// "IsConfirmeEcraseRange": confirm before a range overwrites others.
bool GetConfirmeEcraseRange();
void SetConfirmeEcraseRange(bool on);

// Geometry (scroll view).
void GetRectCellulePlages(DocumentPartition* doc, Handle list, int16_t row, int16_t measure, Rect* out);
bool PointVersCellulePlages(DocumentPartition* doc, Handle list, int32_t point, int16_t* row, int16_t* measure,
                            Rect* cell);
// The piece of the range from `from`; the first measure after it.
int16_t GetRectMorceauPlage(DocumentPartition* doc, Handle list, int32_t range, int16_t from, Rect* out);
int32_t ChercheMorceauPlageAuPoint(DocumentPartition* doc, Handle list, int32_t point, Rect* piece);
// The marker of effect object n.
void GetRectEffetPlages(DocumentPartition* doc, Handle list, int32_t n, Rect* out);
void GetRectBoutonsPlages(Handle list, Rect* out);
void GetRectPoigneePlages(DocumentPartition* doc, Handle list, Rect* out);

// Drawing into the current port.
void DessinePlages(PartitionHandle score, Handle list, const Rect* rect, int32_t from, int32_t to, bool printing);
void DessinePlage(PartitionHandle score, Handle list, int32_t range, int16_t first, int16_t last, const Rect* piece,
                  bool printing);
void DessineBoutonsPlages(DocumentPartition* doc, Handle list, const Rect* band, const Rect* update);

// Mouse.
// The anchor of a range's popup for a window point of the band, in the screen coordinates the
// temporary popups take.
Rect AncrePopupPlage(DocumentPartition* doc, int32_t point);
bool ClicBandePlages(DocumentPartition* doc, Handle list, int32_t point, RappelCellulePlage cell,
                     RappelEditionPlage edit, RappelPopupPlage popup, RappelAnnulationPlages undo);
bool ManipulePlagesSouris(DocumentPartition* doc, Handle list, int32_t point, RappelEditionPlage edit,
                          RappelAnnulationPlages undo);
int16_t EditePlageAuPoint(DocumentPartition* doc, Handle list, int32_t point, RappelEditionPlage edit,
                          RappelAnnulationPlages undo);
bool EffaceEffetAuPoint(DocumentPartition* doc, Handle list, int32_t point, RappelAnnulationPlages undo);
bool ClicColonneRangeesPlages(DocumentPartition* doc, Handle list, int32_t point);
void BasculeRangeePlages(DocumentPartition* doc, Handle list, int32_t point);
void RedimensionneBandePlages(DocumentPartition* doc, Handle list, int32_t point);
int16_t GetCurseurBandePlages(DocumentPartition* doc, Handle list, int32_t point, int32_t* range);
// " '%s'" with the name of range n's item as the detail of the latest undo step.
void NommeEtapePlage(DocumentPartition* doc, Handle list, int32_t n);
void InvalideBandePlages(DocumentPartition* doc, Handle list);
void InvalideBoutonsPlages(DocumentPartition* doc, Handle list);
