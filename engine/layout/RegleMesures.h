// The bar ruler above the staves: bar numbers, flag icons and handles, and its control
// surface (bar edges and handles dragged, the hit tests of the score view's mouse dispatcher).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Bar icons are drawn (document windows set it, the embedded player clears it).
void SetIconesRegleMesures(bool on);
// The ruler's text of a bar: its number, "(position)" when hidden, "number (position)" when
// the two differ.
void TexteNumeroRegle(PartitionHandle score, int32_t bar, char* out, size_t size);
// Classic colour of a bar's number: cyan outside the main page setup's print range, else black.
int16_t CouleurNumeroRegle(DocumentPartition* doc, int32_t bar);
// Window box of a bar in the score view's ruler (handle strip included); false in the page view.
bool GetRectMesureRegle(DocumentPartition* doc, int32_t bar, Rect* out);
// Draws the ruler for the bars from the bar at start to the bar at end.
void DessineRegleMesures(DocumentPartition* doc, const Rect* ruler, bool updateCounter, int32_t start, int32_t end,
                         const Rect* clip, bool aboveSystems, bool handles);
// Hit tests: near a bar box's right edge; on a handle (1 notes start, 2 end space, 0 none)
// with the score x, the distance to the handle and the bar.
bool PointSurBordMesure(DocumentPartition* doc, Point where);
int16_t TestePoigneeRegle(DocumentPartition* doc, Point where, int32_t* x, int32_t* distance, int32_t* bar);
// The width of a bar's opening part (clef, key and time) and of its closing part, in view units;
// the closing part is 0 for a bar out of the score.
int32_t LargeurDebutMesure(PartitionHandle score, int32_t bar);
int32_t LargeurFinMesure(PartitionHandle score, int32_t bar);
// A window point as an x of the score under the ruler band (its scroll, headers and icon
// strip); false without a score or in the page view, whose systems have rulers of their own.
bool PositionDansRegle(DocumentPartition* doc, Point where, int32_t* x);
bool PointSurPoigneeRegle(DocumentPartition* doc, Point where);
// Drags of a bar's right edge and of a handle, from the click point.
void GlisseBordMesure(DocumentPartition* doc, Point where);
void GlissePoigneeRegle(DocumentPartition* doc, Point where);
// Click in the strip outside the handles at the score x: selects bars (Shift extends, a drag
// follows the mouse), opens the bar popup with Command or another button. A negative bar
// takes the bar under x.
void CliqueRegleMesures(DocumentPartition* doc, Point where, int32_t x, int32_t bar);
// The popup of one bar (menu 305) and the ruler's range popup (menu 306).
void MenuMesure(DocumentPartition* doc, Point where, int32_t bar);
void MenuRegleMesures(DocumentPartition* doc, Point where);
void ResetRegleMesures();
