// Staff metrics in view units at the score's zoom, the stack of the staves' bands, and the
// zoomed items: rectangles kept in a zoom-free model form on a staff, to view and window
// rectangles and back.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/IxelTypes.h"

// The one note-head width of every staff metric, in the units of the size: character 207 of
// the music font measured at ten times the size, times 0.08588235. (The other rule met for it,
// (613 w + 356) x 0.0014025245 on the integer width w at the size itself, gives the same
// width to within that integer's rounding; it is not used.)
float LargeurTeteMusique(float taille);
// The staff's music size in points; one of 0 or less counts as 72 wherever it divides.
int16_t TailleDiviseurPortee(PorteeHandle staff);
// The line spacing in points: staff size / 12 (/ 9 on plainchant staves).
float EchelleModelePortee(PorteeHandle staff);

// The staff's view metrics at its score's zoom; nothing without a score.
void SetViewMusicFontSizes(PorteeHandle staff);
// Every staff's view metrics, then the bands stacked from 0: a hidden staff takes no room,
// the staves after a band lender share its band.
void RecalculeMetriquesVuePortees(PartitionHandle score);
// The zoom-dependent values of the score and its staves, saved around a layout or a drawing
// at another zoom ('prma', staff entries 'prmb'); null when memory runs out. The restore puts
// them back (also the zoom resolution) and frees the block; nothing for null.
Handle SauveMetriquesPortees(PartitionHandle score);
void RestaureMetriquesPortees(PartitionHandle score, Handle saved);
// B takes A's vertical metrics (band, reference position, heights, view scale, the tablature
// offsets); returns the view scale.
float CopieMetriquesVerticales(PorteeHandle a, PorteeHandle b);

// Model rectangles of zoomed items: left and right are ticks with offsets in points beside
// them, or with `free` 1/32 points; top and bottom are model units from the reference line.
void ModelToZoomedPoint(PorteeHandle staff, const LongRect* model, bool free, int16_t left,
                        int16_t right, LongRect* view);
// Back to the model form, never smaller than 8 by 8.
void ZoomedPointToModel(PorteeHandle staff, const LongRect* view, bool free, LongRect* model,
                        int16_t* left, int16_t* right);
// Moves the model rectangle's top-left to the view rectangle's, keeping its size.
void MoveZoomedItemTo(PorteeHandle staff, const LongRect* view, bool free, LongRect* model,
                      int16_t* left, int16_t* right);
// The window rectangle of a model rectangle on the staff; 1.
int32_t ZoomedItemWindowRect(DocumentPartition* doc, PorteeHandle staff, int32_t xOrigin,
                             const LongRect* model, int16_t left, int16_t right, bool free,
                             Rect* out);
